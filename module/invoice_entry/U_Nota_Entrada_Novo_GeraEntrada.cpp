// "&Gerar Nota Entrada": the one selected, authorised document of the intake
// list asked of the fiscal authority, checked and handed to the mapping form.
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"

#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Utilitarios.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/xml/Document.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QToolButton* Botao(QWidget* pai, QBoxLayout* linha, const QString& nome, const QString& texto,
                   const QString& dica)
{
    auto* b = ui::create<QToolButton>(pai, nome);
    b->setText(texto);
    b->setToolTip(dica);
    linha->addWidget(b);
    return b;
}

// A row of action buttons above the tab's grid.
QHBoxLayout* LinhaDeAcoes(QWidget* aba)
{
    auto* linha = new QHBoxLayout;
    if (auto* caixa = qobject_cast<QBoxLayout*>(aba->layout()))
        caixa->insertLayout(1, linha);
    return linha;
}

QString Campo(db::Dataset& d, const char* nome)
{
    db::Field* f = d.FindField(QString::fromUtf8(nome));
    return f ? f->AsString() : QString();
}

} // namespace

TNota_Entrada_Novo_Importacao::TNota_Entrada_Novo_Importacao(TF_Nota_Entrada_Novo& Tela)
    : QObject(&Tela)
    , F(Tela)
    , CriaFormMapeamento([](QWidget* dono) { return new TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(dono); })
    , CriaFormMapeamentoSegundaGeracao(
          [](QWidget* dono) { return new TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(dono); })
    , CriaFormMapeamentoPrimeiraGeracao([](QWidget* dono) {
        auto* form = new TF_Nota_Entrada_DE_PARA_Produtos(dono);
        F_Nota_Entrada_DE_PARA_Produtos = form;
        return form;
    })
{
    CriaBotoes();
    CriaColunasMultiCTE();
    LigaEventos();
}

void TNota_Entrada_Novo_Importacao::CriaBotoes()
{
    QHBoxLayout* xml = LinhaDeAcoes(F.tsImportacaoXML);
    b_importa_nota = Botao(F.tsImportacaoXML, xml, u"b_importa_nota"_s, u"&Gerar Nota Entrada"_s,
                           u"Importar XML e Gerar Documento de Entrada"_s);
    btnImportarManual = Botao(F.tsImportacaoXML, xml, u"btnImportarManual"_s,
                              u"Importar XML manual para base"_s, u"Importar XML manual para base"_s);
    btnForcarDownloadXML = Botao(F.tsImportacaoXML, xml, u"btnForcarDownloadXML"_s,
                                 u"Forçar importação do XML"_s, u"Forçar importação do XML"_s);
    ui::setShown(btnForcarDownloadXML, false);
    btnForcarDownloadXML->setEnabled(false);
    xml->addStretch(1);

    QHBoxLayout* multi = LinhaDeAcoes(F.tsMultiCte);
    btnImportarMultiCTE = Botao(F.tsMultiCte, multi, u"btnImportarMultiCTE"_s, u"Importar Deruv UVa"_s,
                                u"Importar Deruv UVa"_s);
    btnPosicinarInconcistencia = Botao(F.tsMultiCte, multi, u"btnPosicinarInconcistencia"_s,
                                       u"Posicionar na Inconsistência"_s, u"Posicionar na Inconsistência"_s);
    multi->addStretch(1);
    pnlAguarde = ui::create<QLabel>(&F, u"pnlAguarde"_s);
    pnlAguarde->setText(u"Aguarde, criando nota!"_s);
    pnlAguarde->setAlignment(Qt::AlignCenter);
    pnlAguarde->setFrameShape(QFrame::Panel);
    pnlAguarde->setAutoFillBackground(true);
    pnlAguarde->resize(260, 48);
    pnlAguarde->hide();
}

void TNota_Entrada_Novo_Importacao::LigaEventos()
{
    LigaClique(b_importa_nota, [this](QObject* s) { b_importa_notaClick(s); });
    LigaClique(btnImportarManual, [this](QObject* s) { btnImportarManualClick(s); });
    LigaClique(btnForcarDownloadXML, [this](QObject* s) { btnForcarDownloadXMLClick(s); });
    LigaClique(btnImportarMultiCTE, [this](QObject* s) { btnImportarMultiCTEClick(s); });
    LigaClique(btnPosicinarInconcistencia, [this](QObject* s) { btnPosicinarInconcistenciaClick(s); });
    F.grd_MultiCTE->OnDblClick = [this](ui::DataGrid*) { btnPosicinarInconcistenciaClick(F.grd_MultiCTE); };
}

void TNota_Entrada_Novo_Importacao::Registra(const QString& Texto, Qt::GlobalColor Cor)
{
    F.RegistraResultadoImportacao(Texto, QColor(Cor));
}

QString TNota_Entrada_Novo_Importacao::DocumentoEmitenteDaChave(const QString& Chave)
{
    return Chave.mid(6, 3) == u"000" ? Chave.mid(9, 11) : Chave.mid(6, 14);
}

QString TNota_Entrada_Novo_Importacao::UFDoOrgaoSefaz(int Codigo) const
{
    return ValorSQL(F.Data_Base,
                    u"select uf from korda_mat.estado where codigo_orgao_sefaz = :pcodigo_orgao_sefaz"_s,
                    {{u"pcodigo_orgao_sefaz"_s, rtl::Variant(Codigo)}})
        .toString();
}

QString TNota_Entrada_Novo_Importacao::ValidaSituacaoImportacao(const QString& Situacao)
{
    return Situacao.toUpper() == u"CANCELADA" ? u"Operação não permitida, a Nota está Cancelada."_s
                                              : QString();
}

QString TNota_Entrada_Novo_Importacao::DescricaoSituacaoConsulta(const QString& Letra)
{
    if (Letra == u"A")
        return u"AUTORIZADA"_s;
    if (Letra == u"C")
        return u"CANCELADA"_s;
    return u"DENEGADA"_s;
}

// Only an authorised answer (100, or 150 out of time) lets the document go on;
// 101 is the cancellation; any other status is kept to tell the user why.
void TNota_Entrada_Novo_Importacao::ConsultaSituacao(const QString& Chave, const QString& Especie,
                                                     const QString& Documento, const QString& UF, int& Codigo,
                                                     QString& Motivo, QString& CStat)
{
    const bool nfe = Especie == u"NFE";
    Registra(nfe ? u"Consultando situação da NFe na Sefaz."_s : u"Consultando situação do CTe na Sefaz."_s,
             Qt::black);
    const int empresa = int(F.Dados.EmpresaSelecionada());
    std::unique_ptr<edoc::DocumentComponent> componente =
        nfe ? CriaComponenteNFe(empresa) : CriaComponenteCTe(empresa);
    componente->cnpj = Documento;
    componente->uf = UF;
    const QString resposta = componente->queryByKey(Chave);
    const xml::OwnedNode cStat = LocalizaNoXml(u"cStat"_s, resposta, QString());
    const xml::OwnedNode motivo = LocalizaNoXml(u"xMotivo"_s, resposta, QString());
    CStat = cStat ? cStat->text() : QString();
    Motivo = motivo ? motivo->text() : QString();
    Codigo = CStat == u"101" ? 3 : (CStat == u"100" || CStat == u"150") ? 1 : 0;
}

void TNota_Entrada_Novo_Importacao::b_importa_notaClick(QObject* Sender)
{
    const int autorizadas = F.ContaSelecionadasAutorizadas();
    if (autorizadas == 0) {
        Registra(u"Nenhuma nota foi selecionada para gerar a entrada!"_s, Qt::red);
        rtl::Abort();
    }
    if (autorizadas > 1) {
        const QString texto = u"Não é permitido selecionar mais que 1 nota simultaneamente!"_s;
        Registra(texto, Qt::red);
        ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    if (F.Data_Base.InTransaction())
        F.Data_Base.Commit();
    F.redtResultado->clear();

    db::Query& q = F.Q_ImportaXML;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(u"CHECK"_s).AsInteger() == 1 && Campo(q, "SITUACAO").toUpper() == u"AUTORIZADA")
            break;
    vAborta = false;
    const QString chave = Campo(q, "CHAVE").trimmed();
    const QString xmlBaixado = Campo(q, "XML");
    const QString evento = Campo(q, "EVENTO");
    const QString numero = Campo(q, "NNF");
    const QString especie = Campo(q, "ESPECIE").toUpper();
    const QString situacaoListada = Campo(q, "SITUACAO");
    const rtl::Variant idRetorno = q.FieldByName(u"ID_MDECONSULTARETORNO"_s).Value();
    const QString documento = DocumentoEmitenteDaChave(chave);
    const QString uf = UFDoOrgaoSefaz(chave.left(2).toInt());
    const bool nfe = especie == u"NFE";

    int codigo = 0;
    QString situacao, motivo, cStat;
    if (nfe || especie == u"CTE") {
        ConsultaSituacao(chave, especie, documento, uf, codigo, motivo, cStat);
        situacao = DescricaoSituacaoConsulta(ConverteCStatSituacao(codigo));
    }
    if (situacao.contains(u"CANCELADA")) {
        db::Params p;
        p.CreateParam(u"ID_MDECONSULTARETORNO"_s).SetValue(idRetorno);
        F.Data_Base.Execute(u"update korda_fis.mde_consultaretorno set situacao_nfe = 'CANCELADA' where "
                            u"ID_MDECONSULTARETORNO = :ID_MDECONSULTARETORNO"_s,
                            p);
        Registra((nfe ? u"Essa NFe foi cancelada na SEFAZ! Chave de acesso: "_s
                      : u"Esse CTe foi cancelado na SEFAZ! Chave de acesso: "_s) +
                     chave,
                 Qt::red);
        vAborta = true;
    }
    if (!vAborta && xmlBaixado == u"Não" && codigo == 1) {
        Registra(u"Buscando xml pendente de importação."_s, Qt::black);
        btnForcarDownloadXMLClick(Sender);
    }
    if (!vAborta && !situacao.contains(u"AUTORIZADA")) {
        if (nfe || especie == u"CTE")
            Registra(u"Documento não autorizado na SEFAZ ("_s + cStat + u" - "_s + motivo +
                         u")! Chave de acesso: "_s + chave,
                     Qt::red);
        vAborta = true;
    }
    if (!vAborta) {
        const QString mensagem = ValidaSituacaoImportacao(situacaoListada);
        if (!mensagem.isEmpty()) {
            Registra(mensagem + u" Chave de acesso: "_s + chave, Qt::red);
            vAborta = true;
        }
    }
    if (!vAborta && QStringList{u"3"_s, u"4"_s, u"DO"_s, u"OR"_s, u"X"_s}.contains(evento)) {
        Registra(u"Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da "
                 u"Operação\", \"Operação não realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: "_s +
                     chave,
                 Qt::red);
        vAborta = true;
    }
    if (!vAborta) {
        ImportaXmlNFe(rtl::Variant(F.Dados.EmpresaSelecionada()), chave, especie, numero);
        vAborta = false;
    }
    F.vLimpaMemo = !vAborta;
    F.btnLocalizaClick(Sender);
    F.vLimpaMemo = true;
}

void TNota_Entrada_Novo_Importacao::AbreParametrosEDoc(const rtl::Variant& Empresa)
{
    codEmpresa = Empresa;
    db::Query q(&F.Data_Base);
    q.SQL.SetText(u"SELECT E.UF, E.CGC, P.IDENTIFICACAO_AMBIENTE_NFE\n"
                  u"  FROM KORDA_FIS.EMPRESA E\n"
                  u"  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
                  u" WHERE E.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, KORDA.PKG_KORDA.GET_EMPRESA, "
                  u":CODIGO_EMPRESA)"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Empresa);
    q.Open();
    UfEmpresa = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    CnpjEmpresa = q.IsEmpty() ? QString() : SoNumeros(q.Fields(1).AsString());
    AmbienteEmpresa = q.IsEmpty() ? QString() : q.Fields(2).AsString().trimmed();
}

QString TNota_Entrada_Novo_Importacao::RecusaDuplicada(const rtl::Variant& Empresa,
                                                       const QString& Chave) const
{
    db::Query Q_ConsultaNota(&F.Data_Base);
    Q_ConsultaNota.SQL.SetText(u"Select *\n"
                               u"from korda_mat.nota_entrada\n"
                               u"where codigo_empresa = :codigo_empresa\n"
                               u"and chave_acesso_nfe = :chave_acesso"_s);
    Q_ConsultaNota.ParamByName(u"codigo_empresa"_s).SetValue(Empresa);
    Q_ConsultaNota.ParamByName(u"chave_acesso"_s).SetAsString(Chave);
    Q_ConsultaNota.Open();
    if (Q_ConsultaNota.IsEmpty())
        return {};
    return u"Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: "_s +
           Q_ConsultaNota.FieldByName(u"NOTA_ENTRADA"_s).AsString() + u"\rData de Entrada: "_s +
           Q_ConsultaNota.FieldByName(u"DATA_ENTRADA"_s).AsString() + u"\rChave de Acesso: "_s + Chave;
}

void TNota_Entrada_Novo_Importacao::ImportaXmlNFe(const rtl::Variant& Empresa, const QString& Chave,
                                                  const QString& Especie, const QString&)
{
    AbreParametrosEDoc(Empresa);
    const rtl::Variant idRetorno = F.Q_ImportaXML.Active()
                                       ? F.Q_ImportaXML.FieldByName(u"ID_MDECONSULTARETORNO"_s).Value()
                                       : rtl::Variant();
    const auto falha = [&](std::exception_ptr e) {
        Registra(u"Erro ao importar XML: "_s + ui::exceptionText(e) + u" - Chave de Acesso: "_s + Chave,
                 Qt::red);
        rtl::Abort();
    };
    QStringList texto;
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;
    try {
        const rtl::Variant xml = ValorSQL(F.Data_Base,
                                          u"SELECT n.arquivo_xml\n"
                                          u"FROM korda_fis.mde_xmlnfe n\n"
                                          u"WHERE n.chave = :chave"_s,
                                          {{u"chave"_s, rtl::Variant(Chave.trimmed())}});
        if (xml.isNull())
            rtl::Abort();
        texto = xml.toString().split(u'\n');
        if (Especie == u"CTE")
            form.reset(ImportaXmlNFeV3(texto, u"CTE"_s, idRetorno));
    } catch (...) {
        falha(std::current_exception());
    }
    if (Especie == u"NFE") {
        try {
            if (ObtemVersaoXml(texto, Especie, idRetorno) != u"4.00") {
                Registra(
                    u"Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de "
                    u"Acesso: "_s +
                        Chave,
                    Qt::red);
                rtl::Abort();
            }
            form.reset(CriaFormMapeamento(&F));
            F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = form.get();
            TDeParaMotor& m = form->Motor;
            m.CodigoEmpresa = Empresa.toFloat();
            m.UfEmpresa = UfEmpresa;
            m.nChaveAcesso = Chave;
            m.XMLDocument1 = QString::fromUtf8(texto.join(u'\n').toUtf8());
            form->ExecutaWS(u"NFE"_s);
        } catch (...) {
            falha(std::current_exception());
        }
        // The document must be addressed to the company in production, as the
        // import dialog requires.
        if (AmbienteEmpresa == u"1" && SoNumeros(form->Motor.CNPJDestinatario) != CnpjEmpresa) {
            Registra(
                u"CNPJ do Destinatário da Nota não confere com a Empresa selecionada. Chave de Acesso: "_s +
                    Chave,
                Qt::red);
            rtl::Abort();
        }
        const QString duplicada = RecusaDuplicada(codEmpresa, Chave);
        if (!duplicada.isEmpty()) {
            Registra(duplicada, Qt::red);
            rtl::Abort();
        }
        db::Query fornecedor(&F.Data_Base);
        fornecedor.SQL.SetText(u"SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, E.UF\n"
                               u"  FROM KORDA_MAT.FORNECEDOR F, KORDA_VEN.ENTIDADE E\n"
                               u" WHERE F.ID_ENTIDADE = E.ID_ENTIDADE\n"
                               u"   AND E.CPF_CNPJ = :CGC"_s);
        fornecedor.ParamByName(u"CGC"_s).SetAsString(form->Motor.CNPJEmitente);
        fornecedor.Open();
        if (fornecedor.IsEmpty()) {
            Registra(u"Fornecedor não cadastrado! Chave de Acesso: "_s + Chave, Qt::red);
            rtl::Abort();
        }
        form->Motor.codigo_fornecedor = fornecedor.FieldByName(u"CODIGO_FORNECEDOR"_s).AsFloat();
    }
    const QString versao = ObtemVersaoXml(texto, Especie, idRetorno);
    const bool permitida =
        Especie == u"NFE" ? versao == u"4.00" : Especie == u"CTE" && (versao == u"3.00" || versao == u"4.00");
    if (!permitida || !form) {
        Registra(
            u"Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de Acesso: "_s +
                Chave,
            Qt::red);
        rtl::Abort();
    }
    form->Motor.CodigoEmpresa = Empresa.toFloat();
    form->Motor.nChaveAcesso = Chave;
    form->Motor.nEspecie = Especie;
    form->ShowModal();
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*
TNota_Entrada_Novo_Importacao::ImportaXmlNFeV3(const QStringList& Texto, const QString& Especie,
                                               const rtl::Variant& IdRetorno)
{
    const QString versao = ObtemVersaoXml(Texto, Especie, IdRetorno);
    // A CT-e of the earlier layouts has the second-generation form (2.00)
    // or the first (1.04 and 2.0).
    const bool segunda = Especie == u"CTE" && versao == u"2.00";
    const bool primeira = Especie == u"CTE" && (versao == u"1.04" || versao == u"2.0");
    if (versao != u"4.00" && versao != u"3.00" && !segunda && !primeira) {
        Registra(u"Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!"_s, Qt::red);
        rtl::Abort();
    }
    // The first generation reads the kind and the company from the import
    // dialog: it is put on this document before the form binds it.
    if (primeira)
        TF_Nota_Entrada_DE_PARA_Produtos::PreparaDialogo(1, codEmpresa);
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form(
        primeira  ? CriaFormMapeamentoPrimeiraGeracao(&F)
        : segunda ? CriaFormMapeamentoSegundaGeracao(&F)
                  : CriaFormMapeamento(&F));
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = form.get();
    form->Motor.XMLDocument1 = QString::fromUtf8(Texto.join(u'\n').toUtf8());
    form->ExecutaWS(Especie);
    return form.release();
}

QString TNota_Entrada_Novo_Importacao::ObtemVersaoXml(const QStringList& Texto, const QString& Especie,
                                                      const rtl::Variant& IdRetorno)
{
    const QString texto = Texto.join(u'\n');
    if (Especie == u"NFE") {
        if (texto.contains(u"versao=\"2.00\""))
            return u"2.00"_s;
        QString versao;
        if (texto.contains(u"versao=\"3.10\""))
            versao = u"3.10"_s;
        if (texto.contains(u"versao=\"4.00\""))
            versao = u"4.00"_s;
        return versao;
    }
    const xml::Document documento = xml::Document::parse(texto);
    if (documento.hasRoot() && documento.root().is("GTVeProc")) {
        Registra(u"Erro ao importar XML - Tipo GTVe!"_s, Qt::red);
        db::Params p;
        p.CreateParam(u"ID_MDECONSULTARETORNO"_s).SetValue(IdRetorno);
        F.Data_Base.Execute(u"UPDATE korda_fis.mde_consultaretorno\n"
                            u"SET SITUACAO_NFE         = 'GTVe' \n"
                            u"  , ARQUIVO_XML_INVALIDO = 'S'    \n"
                            u"  , IGNORAR_IMPORTACAO   = 1        \n"
                            u"WHERE ID_MDECONSULTARETORNO = :ID_MDECONSULTARETORNO"_s,
                            p);
        Registra(u"Chave de Acesso Removida da Listagem, Clique no botão Localizar para atualizar!"_s,
                 Qt::black);
        rtl::Abort();
    }
    if (!documento.hasRoot() || !documento.root().is("cteProc"))
        throw Excecao(u"O XML informado não é um documento de distribuição do CTe (cteProc)."_s);
    DocXMLCTe = texto;
    return documento.root().attribute("versao");
}
