// The "Deruv UVa" tab: the current CT-e saved as an invoice through the
// mapping form without the user, every complaint written into the row's
// "Erro" column; and the positioning on the document or its invoice.
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"

#include "module/framework/Excecao.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool EhComplementar(db::Dataset& d)
{
    return d.FieldByName(u"TIPO"_s).AsString().toUpper() == u"MULTICTE COMPLEMENTAR";
}

// The application's error dialog comes back when the import ends, however it ends.
struct TrocaManipulador {
    ui::Application::ExceptionHook anterior;
    explicit TrocaManipulador(ui::Application::ExceptionHook novo)
        : anterior(ui::Application::setExceptionHook(std::move(novo)))
    {
    }
    ~TrocaManipulador() { ui::Application::setExceptionHook(std::move(anterior)); }
    TrocaManipulador(const TrocaManipulador&) = delete;
    TrocaManipulador& operator=(const TrocaManipulador&) = delete;
};

struct FlagImportacao {
    FlagImportacao() { ImportacaoMultiCte = true; }
    ~FlagImportacao() { ImportacaoMultiCte = false; }
    FlagImportacao(const FlagImportacao&) = delete;
    FlagImportacao& operator=(const FlagImportacao&) = delete;
};

// The save's closing of the new invoice runs the editor's item checks (the
// unit costs of an imported invoice's items are recomputed and posted):
// while the batch saves the document, the checks raise their batch text and
// a lot total that differs goes to the row's log. Once the invoice editor is
// shown to the user at the end of the save, its checks speak to the user
// again; they go back to the batch when it is hidden.
class ItensEmLote : public QObject {
public:
    ItensEmLote(std::function<void(const QString&)> log)
        : m_editor(F_Nota_Entrada_Detalhe_Novo)
        , m_itens(m_editor ? m_editor->Itens : nullptr)
    {
        if (!m_itens)
            return;
        m_flag = m_itens->vImportacaoMultiCTe;
        m_log = std::move(m_itens->LogImportacaoMultiCTe);
        m_itens->LogImportacaoMultiCTe = std::move(log);
        m_itens->vImportacaoMultiCTe = !m_editor->isVisible();
        m_editor->installEventFilter(this);
    }
    ~ItensEmLote() override
    {
        if (!m_itens || !m_editor)
            return;
        m_editor->removeEventFilter(this);
        m_itens->vImportacaoMultiCTe = m_flag;
        m_itens->LogImportacaoMultiCTe = std::move(m_log);
    }
    ItensEmLote(const ItensEmLote&) = delete;
    ItensEmLote& operator=(const ItensEmLote&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_itens->vImportacaoMultiCTe = event->type() == QEvent::Hide;
        return false;
    }

private:
    QPointer<TF_Nota_Entrada_Detalhe_Novo> m_editor;
    QPointer<TNota_Entrada_Itens> m_itens;
    bool m_flag = false;
    std::function<void(const QString&)> m_log;
};

} // namespace

void TNota_Entrada_Novo_Importacao::CriaColunasMultiCTE()
{
    ui::DataGrid* g = F.grd_MultiCTE;
    struct Coluna {
        const char* campo;
        const char16_t* titulo;
    };
    static const Coluna colunas[] = {
        {"CTE_NUMERO", u"Documento"},
        {"CTE_SERIE", u"Série"},
        {"CTE_CHAVE_ACESSO", u"Chave de Acesso"},
        {"CTE_DATA_EMISSAO", u"Data Emissão"},
        {"DESCRICAO_CTE_SITUACAO", u"Situação"},
        {"TIPO", u"Tipo"},
        {"CTE_LOG_ERROS", u"Erro"},
        {"DOCUMENTO_NOTA_ENTRADA", u"Documento"},
        {"SERIE_NOTA_ENTRADA", u"Série"},
        {"EMISSAO_NOTA_ENTRADA", u"Data Emissão"},
    };
    for (const Coluna& c : colunas) {
        ui::GridColumn col;
        col.FieldName = QString::fromUtf8(c.campo);
        col.Caption = QString::fromUtf16(c.titulo);
        col.ReadOnly = true;
        g->addColumn(col);
    }
    g->addBand({u"Deruv UVa"_s, 0, 7});
    g->addBand({u"Nota Entrada"_s, 7, 3});
}

void TNota_Entrada_Novo_Importacao::GravaLogErroMultiCTE(int FProtocoloIntegracao, const QString& FMessage)
{
    const bool complementar =
        F.Q_MultiCTE.Active() && !F.Q_MultiCTE.IsEmpty() && EhComplementar(F.Q_MultiCTE);
    db::Params p;
    p.CreateParam(u"CTE_LOG_ERROS"_s).SetValue(FMessage.isEmpty() ? rtl::Variant() : rtl::Variant(FMessage));
    p.CreateParam(u"PROTOCOLO_INTEGRACAO"_s).SetAsInteger(FProtocoloIntegracao);
    F.Data_Base.Execute(
        (complementar ? u"UPDATE korda_ven.MULTICTE_COMPLEMENTAR "_s : u"UPDATE korda_ven.ITEM_MULTICTE "_s) +
            u"   SET CTE_LOG_ERROS = :CTE_LOG_ERROS "_s +
            u" WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO "_s,
        p);
}

void TNota_Entrada_Novo_Importacao::NotificarErroMultiCTE(std::exception_ptr E)
{
    try {
        std::rethrow_exception(E);
    } catch (const rtl::AbortException&) {
        return;
    } catch (...) {
    }
    GravaLogErroMultiCTE(int(F.Q_MultiCTE.FieldByName(u"PROTOCOLO_INTEGRACAO"_s).AsInteger()),
                         ui::exceptionText(E));
}

// The two-line texts of a configuration the automatic import lacks; empty
// when the category, account and cost object are all there.
QString TNota_Entrada_Novo_Importacao::ChecaConfiguracaoMultiCte()
{
    db::Query q(&F.Data_Base);
    q.SQL.SetText(u"SELECT P.CODIGO_EMPRESA,\n"
                  u"       NVL(P.MULTICTE_CATEGORIA, 0) MULTICTE_CATEGORIA,\n"
                  u"       NVL(P.MULTICTE_COMP_CATEGORIA, 0) MULTICTE_COMP_CATEGORIA,\n"
                  u"       NVL(P.MULTICTE_CONTA_CONTABIL, 0) MULTICTE_CONTA_CONTABIL,\n"
                  u"       NVL(P.MULTICTE_OBJETO_CUSTO, 0) MULTICTE_OBJETO_CUSTO,\n"
                  u"       CC_MC.DESCRICAO DESCR_CONTA_CONTABIL_MC, OC_MC.DESCRICAO DESCR_OBJETO_CUSTO_MC,\n"
                  u"       NVL(CC_MC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO, CC_MC.CONTA\n"
                  u"  FROM KORDA_VEN.PARAMETROS P\n"
                  u"  LEFT JOIN KORDA_FIS.CONTA_CONTABIL CC_MC ON CC_MC.CONTA = P.MULTICTE_CONTA_CONTABIL\n"
                  u"       AND (CC_MC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC_MC.CODIGO_EMPRESA IN\n"
                  u"            (SELECT FI.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL FI\n"
                  u"              WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
                  u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO OC_MC ON OC_MC.CODIGO_OBJETO_CUSTO = "
                  u"P.MULTICTE_OBJETO_CUSTO\n"
                  u" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA OR P.CODIGO_EMPRESA IN\n"
                  u"       (SELECT FI.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL FI\n"
                  u"         WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)\n"
                  u" ORDER BY DECODE(P.CODIGO_EMPRESA, :CODIGO_EMPRESA, 0, 1)"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(F.Dados.EmpresaSelecionada());
    q.Open();
    const auto numero = [&q](const char* campo) {
        return q.IsEmpty() ? 0.0 : q.FieldByName(QString::fromUtf8(campo)).AsFloat();
    };
    id_categoria_MultiCTe =
        int(numero(EhComplementar(F.Q_MultiCTE) ? "MULTICTE_COMP_CATEGORIA" : "MULTICTE_CATEGORIA"));
    const QString onde = u"Verifique em: Parâmetros Módulo de Vendas -> Aba \"Deruv UVa\" -> "_s;
    if (id_categoria_MultiCTe == 0)
        return u"Não foi configurado uma \"Categoria de Entrada\" para a importação do Deruv Uva!\r"_s +
               onde + u"\"Categoria CTe\"."_s;
    const QString conta = q.FieldByName(u"CONTA"_s).AsString();
    if (numero("MULTICTE_CONTA_CONTABIL") == 0 || conta.isEmpty())
        return u"Não foi configurado uma \"Conta Contábil\" para a importação do Deruv Uva!\r"_s + onde +
               u"Distribuição Financeira -> \"Conta Contábil\"."_s;
    if (numero("POSSUI_CENTRO_CUSTO") == 1 && numero("MULTICTE_OBJETO_CUSTO") == 0)
        return u"Não foi configurado um \"Objeto de Custo\" para a importação do Deruv Uva!\r"_s + onde +
               u"Distribuição Financeira -> \"Objeto de Custo\"."_s;
    MultiCteConta = q.FieldByName(u"CONTA"_s).AsFloat();
    MultiCteObjetoCusto = numero("MULTICTE_OBJETO_CUSTO");
    MultiCteDescrConta = q.FieldByName(u"DESCR_CONTA_CONTABIL_MC"_s).AsString();
    MultiCteDescrObjetoCusto = q.FieldByName(u"DESCR_OBJETO_CUSTO_MC"_s).AsString();
    return {};
}

void TNota_Entrada_Novo_Importacao::btnImportarMultiCTEClick(QObject*)
{
    db::Query& q = F.Q_MultiCTE;
    if (!q.Active() || q.IsEmpty())
        return;
    const int protocolo = int(q.FieldByName(u"PROTOCOLO_INTEGRACAO"_s).AsInteger());
    try {
        GravaLogErroMultiCTE(protocolo, QString());
        QString recusa;
        if (!ImpostoEntradaAutoAtivo())
            recusa =
                u"É necessário ativar as Regras de Imposto Automático para realizar a importação do Deruv Uva"_s;
        if (recusa.isEmpty() && std::floor(q.FieldByName(u"CTE_DATA_EMISSAO"_s).AsDateTime()) <
                                    std::floor(InicioImpostoEntradaAuto().toDateTime()))
            recusa = u"Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"_s;
        if (recusa.isEmpty())
            recusa = ChecaConfiguracaoMultiCte();
        if (!recusa.isEmpty()) {
            GravaLogErroMultiCTE(protocolo, recusa);
        } else {
            const QRect area = F.rect();
            pnlAguarde->move(area.width() / 2 - pnlAguarde->width() / 2,
                             area.height() / 2 - pnlAguarde->height() / 2);
            pnlAguarde->show();
            pnlAguarde->raise();
            pnlAguarde->repaint();
            try {
                ImportaXmlCTe(rtl::Variant(F.Dados.EmpresaSelecionada()),
                              q.FieldByName(u"CTE_CHAVE_ACESSO"_s).AsString(),
                              q.FieldByName(u"NNF"_s).AsString());
            } catch (...) {
                pnlAguarde->hide();
                throw;
            }
            pnlAguarde->hide();
        }
    } catch (const rtl::AbortException&) {
    } catch (...) {
        GravaLogErroMultiCTE(protocolo, ui::exceptionText(std::current_exception()));
    }
    F.btnLocalizaClick(nullptr);
}

void TNota_Entrada_Novo_Importacao::ImportaXmlCTe(const rtl::Variant& Empresa, const QString& Chave,
                                                  const QString&)
{
    db::Query& q = F.Q_MultiCTE;
    const int protocolo = int(q.FieldByName(u"PROTOCOLO_INTEGRACAO"_s).AsInteger());
    AbreParametrosEDoc(Empresa);
    // A key that already has an invoice of the company is not entered twice,
    // and a document retrieved for another company is not this company's.
    const QString duplicada = RecusaDuplicada(codEmpresa, Chave);
    if (!duplicada.isEmpty())
        throw Excecao(duplicada);
    const rtl::Variant idRetorno = q.FieldByName(u"ID_MDECONSULTARETORNO"_s).Value();
    if (!idRetorno.isNull()) {
        const rtl::Variant dona = ValorSQL(
            F.Data_Base,
            u"SELECT CODIGO_EMPRESA FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = :ID"_s,
            {{u"ID"_s, idRetorno}});
        if (!dona.isNull() && dona.toFloat() != codEmpresa.toFloat())
            throw Excecao(u"O CTe da Chave de Acesso "_s + Chave + u" pertence à empresa "_s +
                          dona.toString() + u", não à empresa selecionada."_s);
    }
    const QString texto = q.FieldByName(u"CTE_XML"_s).AsString();
    if (texto.trimmed().isEmpty()) {
        GravaLogErroMultiCTE(protocolo, u"Erro ao importar XML do CTe: Chave de Acesso: "_s + Chave +
                                            u" não encontrada!"_s);
        return;
    }
    const QStringList lista = texto.split(u'\n');
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;
    try {
        form.reset(ImportaXmlNFeV3(lista, u"CTE"_s, idRetorno));
    } catch (...) {
        GravaLogErroMultiCTE(protocolo, u"Erro ao importar XML: "_s +
                                            ui::exceptionText(std::current_exception()) +
                                            u" - Chave de Acesso: "_s + Chave);
        return;
    }
    const QString versao = ObtemVersaoXml(lista, u"CTE"_s, idRetorno);
    const TrocaManipulador manipulador([this](std::exception_ptr e) { NotificarErroMultiCTE(e); });
    // A CT-e 4.00 takes the same road as 3.00 (the current mapping form reads
    // both), a CT-e 2.00 the same steps on the second-generation form, a
    // CT-e 1.04 or 2.0 on the first.
    if (versao == u"1.04" || versao == u"2.0" || versao == u"2.00" || versao == u"3.00" || versao == u"4.00")
        PreparaAutomatico(*form, Empresa, Chave, texto);
}

void TNota_Entrada_Novo_Importacao::PreparaAutomatico(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form,
                                                      const rtl::Variant& Empresa, const QString& Chave,
                                                      const QString& Texto)
{
    TDeParaMotor& m = Form.Motor;
    m.CodigoEmpresa = Empresa.toFloat();
    m.UfEmpresa = UfEmpresa;
    m.nChaveAcesso = Chave;
    m.nEspecie = u"CTE"_s;
    const FlagImportacao flag;
    const int protocolo = int(F.Q_MultiCTE.FieldByName(u"PROTOCOLO_INTEGRACAO"_s).AsInteger());
    const ItensEmLote itens(
        [this, protocolo](const QString& texto) { GravaLogErroMultiCTE(protocolo, texto); });
    m.XMLDocument1 = QString::fromUtf8(Texto.toUtf8());
    if (qobject_cast<TF_Nota_Entrada_DE_PARA_Produtos*>(&Form))
        TF_Nota_Entrada_DE_PARA_Produtos::PreparaDialogo(1, Empresa);
    Form.ExecutaWS(u"CTE"_s);
    m.HabilitaDesabilitaImpostoEntradaAutomatico();
    m.CarregaDadosNotaFiscal();
    const QString emissao =
        rtl::FormatDateTime(u"dd/mm/yyyy"_s, F.Q_MultiCTE.FieldByName(u"CTE_DATA_EMISSAO"_s).AsDateTime());
    Form.edt_DataEmissao->setText(emissao);
    m.DataEmissaoEdit = emissao;
    Form.edt_Data->setText(emissao);
    Form.edt_DataExit(&Form);
    Form.edt_CategoriaEntrada->setText(QString::number(id_categoria_MultiCTe));
    Form.edt_CategoriaEntradaExit(&Form);
    m.MultiCte_CONTA = MultiCteConta;
    m.MultiCte_OBJETO_CUSTO = MultiCteObjetoCusto;
    m.MultiCte_DESCR_CONTA_CONTABIL_MC = MultiCteDescrConta;
    m.MultiCte_DESCR_OBJETO_CUSTO_MC = MultiCteDescrObjetoCusto;
    Form.B_GravaClick(&Form);
}

void TNota_Entrada_Novo_Importacao::btnPosicinarInconcistenciaClick(QObject*)
{
    db::Query& q = F.Q_MultiCTE;
    if (!q.Active() || q.IsEmpty())
        return;
    const int campo = F.ComboCampo->currentIndex();
    const QString operador = F.ComboOperador->currentText();
    const QString conteudo = F.Word_Search->text();
    const QString chave = q.FieldByName(u"CTE_CHAVE_ACESSO"_s).AsString();
    const bool temNota = !q.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).IsNull();
    const QString situacao = q.FieldByName(u"SITUACAO_NOTA_ENTRADA"_s).AsString();
    struct Volta {
        TF_Nota_Entrada_Novo& F;
        int campo;
        QString operador, conteudo;
        ~Volta()
        {
            F.ComboCampo->setCurrentIndex(campo);
            F.ComboOperador->setCurrentText(operador);
            F.Word_Search->setText(conteudo);
        }
    } volta{F, campo, operador, conteudo};
    F.ComboCampo->setCurrentIndex(cpChaveAcesso);
    F.ComboOperador->setCurrentText(u"="_s);
    F.Word_Search->setText(chave);
    if (!temNota) {
        F.pgPrincipal->setActivePage(F.tsImportacaoXML);
        F.btnLocalizaClick(nullptr);
        return;
    }
    F.pgPrincipal->setActivePage(F.tsNotasEntrada);
    F.btnLocalizaClick(nullptr);
    if ((situacao == u"A" || situacao == u"D") && !F.Q_Nota_Entrada.IsEmpty())
        F.B_AlteraClick(F.B_Altera);
}
