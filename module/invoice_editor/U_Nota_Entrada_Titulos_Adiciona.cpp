// The add action of the invoice's payables and its routines.
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_Utilitarios.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos_Adiciona_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// The values of one run of the add action.
struct TNota_Entrada_Titulos::TAdicao {
    // Read once for the retained-tax check and again after GravaCabecalho, so the later steps use
    // the key the record holds once it is stored.
    rtl::Variant Nota;
    rtl::Variant Empenho;
    // Set by AplicaAdiantamentos, even when no advance is needed. CalculaValorPagar, the
    // contractual discount and the cost rows all work from it.
    double Total = 0;
    // The total less what is already paid, still including the retained taxes. Retido is taken off
    // only where a title's value is written.
    double ValorPagar = 0;
    double Retido = 0;
    // The company's setting, not the user's answer. Whether receivables were really taken in this
    // run is kept in InseriuCompensacao.
    bool Compensacao = false;
    rtl::Variant Favorecido;
    rtl::Variant EmpresaLocal;
    // Zero means that the run has no stored title to link. After a carrier run it holds the key of
    // the last instalment.
    double NovoTitulo = 0;
};

namespace {

void Avisa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
}

// A form created for one use of the add action, in its global reference
// while it lives; released whichever way the action ends.
template <class T> class FormDaAcao {
public:
    // The form is fully built before the global reference is set, so an exception in its
    // constructor leaves the global as it was.
    template <class... A>
    explicit FormDaAcao(T*& global, A&&... args)
        : m_form(std::make_unique<T>(std::forward<A>(args)...))
        , m_global(global)
    {
        m_global = m_form.get();
    }
    // The global is cleared only if it still points to this form, so a form put there by someone
    // else is kept. This body runs before m_form is released, so the reference is already null
    // while the form is being destroyed.
    ~FormDaAcao()
    {
        if (m_global == m_form.get())
            m_global = nullptr;
    }
    FormDaAcao(const FormDaAcao&) = delete;
    FormDaAcao& operator=(const FormDaAcao&) = delete;
    T* operator->() const { return m_form.get(); }
    T& operator*() const { return *m_form; }

private:
    std::unique_ptr<T> m_form;
    T*& m_global;
};

} // namespace

// Runs the whole add action in a fixed order: checks, header, advances, value to pay, receivables,
// title, links. Each step reads what the earlier ones left in the database or in run, so the steps
// cannot be swapped freely.
void TNota_Entrada_Titulos::b_add_vencimentoClick()
{
    Editor.verificaDivergenciaRateioItem();
    // Tested after the apportionment check, so a button that is disabled by then ends the run
    // before anything is stored.
    if (!b_add_vencimento->isEnabled())
        return;
    TAdicao run;
    run.Nota = Nota("SEQUENCIAL_NOTA_ENTRADA").Value();
    if (!Valida_GeracaoTitPagar_ImpostosRetidos(run.Nota.toFloat()))
        return;
    if (Editor.Itens)
        Editor.Itens->vNotaImportadaXML = false;
    // The header goes first because the advances, the title and the compensation rows all refer to
    // the invoice by its key.
    GravaCabecalho();
    run.Empenho = ValorSQL(Banco(),
                           u"SELECT CODIGO_EMPENHO FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = "
                           u":CODIGO_FORNECEDOR"_s,
                           {{u"CODIGO_FORNECEDOR"_s, Nota("CODIGO_FORNECEDOR").Value()}});
    run.Nota = Nota("SEQUENCIAL_NOTA_ENTRADA").Value();
    // Must come before CalculaValorPagar: it sets the total, and each advance it links changes the
    // paid sum that is subtracted there.
    AplicaAdiantamentos(run);
    if (!CalculaValorPagar(run))
        return;
    OfereceCompensacao(run);
    run.Retido = ValorSQL(Banco(), SQLValorRetido(), {{u"SEQUENCIAL_NOTA_ENTRADA"_s, run.Nota}}).toFloat();
    // Both values are rounded to the cent and the difference is taken in whole cents, so a binary
    // remainder cannot create a title. For example, 150.01 less 150.00 gives 1 and a title is
    // made; 150.00 less 150.00 gives 0 and none is.
    const double centavos = std::round((Arredonda(2, run.ValorPagar) - Arredonda(2, run.Retido)) * 100);
    if (centavos > 0) {
        run.EmpresaLocal = EmpresaLocal();
        run.Favorecido = Favorecido();
        // The plan is read again for each run, because GeraTituloFreteAuto decides from the rows
        // this query holds.
        ReabreVerificaTransportadora();
        if (GeraTituloFreteAuto()) {
            run.NovoTitulo =
                GeraParcelasTransportadora(run.ValorPagar, run.Retido, run.Favorecido, run.EmpresaLocal);
        } else {
            // Only the single title is checked here, before its row is inserted; the instalment
            // run makes its own check of the title kind.
            ValidaEspecieUsuario();
            CriaTitulo(run, SugereVencimento());
        }
    }
    // Also reached when nothing was left to pay. NovoTitulo is then zero, so no link is written
    // and only the compensation list is refreshed.
    VinculaCompensacao(run);
    FinalizaAdicao();
}

// ---------------------------------------------------------------------------
// Steps before the title

bool TNota_Entrada_Titulos::Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada)
{
    // The query returns the tax types that block the title, so an empty result means the run may
    // go on.
    db::Query q(&Banco());
    q.SQL.SetText(SQLImpostosRetidosSemParametro());
    q.ParamByName(u"Sequencial_Nota_Entrada"_s).SetAsFloat(Sequencial_Nota_Entrada);
    q.Open();
    if (q.IsEmpty())
        return true;
    QString texto =
        u"Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!"
        u"\rTipo Imposto: "_s;
    // Adds one line per tax type, its code and description joined by a hyphen, so the user sees
    // all of them in a single message.
    for (q.First(); !q.Eof(); q.Next())
        texto += u"\r"_s + q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).AsString() + u"-"_s +
                 q.FieldByName(u"DESCRICAO"_s).AsString();
    ui::MessageBox(texto, u"Atenção"_s, ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

double TNota_Entrada_Titulos::ValorNotaTransferenciaICMS(double SequencialNotaEntrada)
{
    // A key of zero or less belongs to no stored invoice, so the answer is zero without a query.
    if (SequencialNotaEntrada <= 0)
        return 0;
    const rtl::Variant v = ValorSQL(Banco(), SQLValorNotaTransferenciaICMS(),
                                    {{u"SEQUENCIAL_NOTA_ENTRADA"_s, rtl::Variant(SequencialNotaEntrada)}});
    return v.isNull() ? 0 : v.toFloat();
}

// The argument selects the SQL text. AplicaAdiantamentos and the advance loop ask with false to
// see whether the invoice is covered; CalculaValorPagar asks with true to find what is left. A
// null sum counts as zero.
double TNota_Entrada_Titulos::ValorPago(bool SemImpostos) const
{
    const rtl::Variant v =
        ValorSQL(Banco(), SQLValorPago(SemImpostos),
                 {{u"SEQUENCIAL_NOTA_ENTRADA"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    return v.isNull() ? 0 : v.toFloat();
}

double TNota_Entrada_Titulos::TotalNota() const
{
    const double total = Nota("VALOR_TOTAL").AsFloat();
    // An invoice with a zero total takes its value from the ICMS transfer query when the editor
    // marks it as such. The cast is needed only because that routine is not declared const; it
    // changes no member.
    if (total == 0 && Editor.NFE_transferenciaICMS == 1)
        return const_cast<TNota_Entrada_Titulos*>(this)->ValorNotaTransferenciaICMS(
            Nota("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
    return total;
}

void TNota_Entrada_Titulos::GravaCabecalho()
{
    flag = u"Adiciona"_s;
    db::Query& nota = *Editor.MainTable;
    // An inserted record stays in insert state; any other is put in edit before it is stored.
    // After Grava the state is tested again, so the rest of the run finds the invoice in edit.
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
    Editor.Grava();
    if (nota.State() != db::DataSetState::Edit)
        nota.Edit();
}

void TNota_Entrada_Titulos::AplicaAdiantamentos(TAdicao& Run)
{
    // Set before the early return below, since CalculaValorPagar needs the total even when no
    // advance is looked for.
    Run.Total = TotalNota();
    if (ValorPago(false) >= Run.Total)
        return;
    // Created even if it is never shown: its query supplies the advances that are linked
    // automatically.
    FormDaAcao<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento> form(F_Nota_Entrada_Detalhe_Titulo_Adiantamento,
                                                                 Editor);
    form->AbreAdiantamentos();
    db::Query& ordens = Editor.Q_Ordem_Compra_Entregue;
    // An already open query keeps its rows; the parameter is bound only when it has to be opened
    // here.
    if (!ordens.Active()) {
        ordens.SetDatabase(&Banco());
        ordens.ParamByName(u"sequencial_nota_entrada"_s).SetValue(Run.Nota);
        ordens.Open();
    }
    VinculaAdiantamentosOrdemCompra(form->Q_Titulo_Adiantamento, ordens, Nota("VALOR_TOTAL").AsFloat(),
                                    Run.Nota.toFloat());
    // The paid sum is asked again because the automatic links may have changed it. The user
    // chooses by hand only if value is still uncovered and advances remain.
    if (ValorPago(false) < Run.Total && !form->Q_Titulo_Adiantamento.IsEmpty())
        form->ShowModal();
}

// For each purchase order, links at most one advance to the invoice and tells the user. It stops
// linking as soon as the paid sum reaches the total.
void TNota_Entrada_Titulos::VinculaAdiantamentosOrdemCompra(db::Query& Adiantamentos, db::Query& Ordens,
                                                            double TotalNota, double Nota)
{
    if (!Ordens.Active())
        return;
    for (Ordens.First(); !Ordens.Eof(); Ordens.Next()) {
        // Queried on each pass so that an advance just linked counts. With a total of 1000 and
        // advances of 600 and 400 on the first two orders, the third order is passed over.
        if (ValorPago(false) >= TotalNota)
            continue;
        const QString ano = Ordens.FieldByName(u"ANO_ORDEM_COMPRA"_s).AsString();
        const QString numero = Ordens.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).AsString();
        Adiantamentos.SetFilter(u"ano_ordem_compra = "_s + ano + u" and numero_ordem_compra = "_s + numero);
        Adiantamentos.SetFiltered(true);
        Adiantamentos.First();
        // Only the first row left by the filter is considered, and it is linked only when its
        // data_baixa is filled.
        if (!Adiantamentos.IsEmpty() && !Adiantamentos.FieldByName(u"data_baixa"_s).IsNull()) {
            const rtl::Variant titulo = Adiantamentos.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value();
            const QString numeroTitulo = Adiantamentos.FieldByName(u"NUMERO_TITULO"_s).AsString();
            db::Query vincula(&Banco());
            vincula.SQL.SetText(u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                                u" WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"_s);
            vincula.ParamByName(u"NOTA"_s).SetAsFloat(Nota);
            vincula.ParamByName(u"TITULO"_s).SetValue(titulo);
            vincula.ExecSQL();
            // Read after the update, so the message shows the value the invoice now gets from this
            // title. A sum over no rows is null and is shown as 0.00.
            const rtl::Variant valor =
                ValorSQL(Banco(),
                         u"SELECT SUM(VALOR_PAGO) valor_adiantamento FROM KORDA_MAT.VENCIMENTOS_NOTA\n"
                         u" WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND SEQUENCIAL_TITULO_PAGAR = :TITULO"_s,
                         {{u"NOTA"_s, rtl::Variant(Nota)}, {u"TITULO"_s, titulo}});
            ui::MessageDlg(u"Atenção! Adiantamento gerado a partir da Ordem de Compra "_s + ano + u"/"_s +
                               numero + u" incluído automaticamente.\rTítulo: "_s + numeroTitulo +
                               u" Valor Compensado: "_s +
                               rtl::FormatFloat(u"0.00", valor.isNull() ? 0 : valor.toFloat()),
                           ui::mtInformation, ui::mbOK);
        }
        // The filter must go before the next order, and the form must not inherit it. Reopening
        // the query shows the advances as they stand after the update.
        Adiantamentos.SetFiltered(false);
        Adiantamentos.SetFilter(QString());
        Adiantamentos.Close();
        Adiantamentos.Open();
    }
}

bool TNota_Entrada_Titulos::CalculaValorPagar(TAdicao& Run)
{
    const double pago = ValorPago(true);
    // Nothing paid on a zero total is refused here; a paid sum above the total is refused below
    // with its own message.
    if (pago == 0 && Run.Total == 0) {
        Avisa(u"Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"_s);
        return false;
    }
    if (pago > Run.Total) {
        Avisa(u"Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor "
              u"total "
              u"da nota!"_s);
        return false;
    }
    // A total of 1000 with 400 paid leaves 600. A fully paid invoice leaves 0 and still returns
    // true, so receivables may be offered although no title follows.
    Run.ValorPagar = Run.Total - pago;
    return true;
}

// The setting is the invoice company's, the one by which the editor shows
// the compensated receivables.
void TNota_Entrada_Titulos::OfereceCompensacao(TAdicao& Run)
{
    Run.Compensacao = ValorSQL(Banco(),
                               u"SELECT NVL(UTILIZA_COMPENSACAO_FINANCEIRA, 0) FROM KORDA_VEN.PARAMETROS\n"
                               u" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
                               {{u"CODIGO_EMPRESA"_s, Nota("CODIGO_EMPRESA").Value()}})
                          .toInt() == 1;
    // Reset before any return, so that the answer of an earlier run never reaches
    // VinculaCompensacao.
    InseriuCompensacao = false;
    if (Nota("DEVOLUCAO").AsInteger() != 0)
        return;
    // List 3 is the one VinculaCompensacao reads to find the chosen receivables; keys left from an
    // earlier run would be linked to the new title.
    LimpaClausulaIn(3);
    if (!Run.Compensacao)
        return;
    const rtl::Variant cliente = Nota("CODIGO_CLIENTE_FORNECEDOR").Value();
    // The question is asked only when the customer has an open balance above zero.
    if (ValorSQL(Banco(), SQLValorAbertoCliente(), {{u"CODIGO_CLIENTE"_s, cliente}}).toFloat() <= 0)
        return;
    if (ui::MessageDlg(u"Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?"_s,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    FormDaAcao<TF_Nota_Entrada_Detalhe_Titulos_Compensacao> form(F_Nota_Entrada_Detalhe_Titulos_Compensacao);
    form->setWindowTitle(u"Adicionar Títulos a Receber"_s);
    form->vSequencialNotaEntrada = Run.Nota.toFloat();
    form->Q_Titulo_Compensacao.SetDatabase(&Banco());
    form->AbreTitulos(cliente, Nota("CODIGO_EMPRESA").Value(), Nota("CODIGO_INDICE").Value());
    // The list is also opened by company and index, so it can be empty although the customer has
    // an open balance. No form is shown then and InseriuCompensacao stays false.
    if (!form->Q_Titulo_Compensacao.IsEmpty()) {
        form->ShowModal();
        InseriuCompensacao = form->InseriuCompensacao;
    }
}

rtl::Variant TNota_Entrada_Titulos::EmpresaLocal() const
{
    // Three sources in order: the parameter of the current company, the user's own row for the
    // invoice's company, and finally the current company itself.
    const rtl::Variant local = BuscaValorCampo(u"KORDA_FIN.PARAMETROS"_s, u"CODIGO_EMPRESA_LOCAL_TIT_PAGAR"_s,
                                               u"CODIGO_EMPRESA"_s, QString(), EmpresaAtual());
    if (!local.isNull())
        return local;
    const rtl::Variant cobranca =
        ValorSQL(Banco(),
                 u"SELECT CODIGO_EMPRESA_LOCAL FROM KORDA_FIN.PARAMETRO_LOCAL_COBRANCA\n"
                 u" WHERE USUARIO = :USUARIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
                 {{u"USUARIO"_s, rtl::Variant(UsuarioBanco().trimmed())},
                  {u"CODIGO_EMPRESA"_s, Nota("CODIGO_EMPRESA").Value()}});
    return cobranca.isNull() ? EmpresaAtual() : cobranca;
}

rtl::Variant TNota_Entrada_Titulos::Favorecido() const
{
    // A supplier code of zero counts as missing, like null, and the invoice's customer is tried
    // instead.
    const db::Field& fornecedor = Nota("CODIGO_FORNECEDOR");
    if (!fornecedor.IsNull() && fornecedor.AsFloat() != 0)
        return fornecedor.Value();
    const rtl::Variant cliente = Nota("CODIGO_CLIENTE").Value();
    // A customer's code may stand in the title's supplier field only if the customer is also a
    // supplier. Otherwise the abort ends the action before a title is inserted.
    if (!ExisteSQL(Banco(), SQLClienteFornecedor(), {{u"CODIGO_CLIENTE"_s, cliente}})) {
        Avisa(u"Atenção! Este cliente não é um fornecedor!"_s);
        rtl::Abort();
    }
    return cliente;
}

void TNota_Entrada_Titulos::ValidaEspecieUsuario() const
{
    // The name is upper-cased as well as trimmed, and both checks below use this same form of it.
    const rtl::Variant usuario(UsuarioBanco().trimmed().toUpper());
    const rtl::Variant especie =
        ValorSQL(Banco(), SQLEspecieCategoriaUsuario(),
                 {{u"USUARIO"_s, usuario}, {u"CATEGORIA"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
    // A kind found through the invoice's category is enough. Only when there is none, or it is
    // zero, does the user's default for the invoice's company decide.
    if (!especie.isNull() && especie.toFloat() != 0)
        return;
    if (ExisteSQL(Banco(), SQLEspeciePadraoUsuario(),
                  {{u"EMPRESA"_s, Nota("CODIGO_EMPRESA").Value()}, {u"USUARIO"_s, usuario}}))
        return;
    ui::MessageDlg(u"Espécie de Título não permitida para o usuário! Verifique!"_s, ui::mtError, ui::mbOK);
    rtl::Abort();
}

QString TNota_Entrada_Titulos::SugereVencimento()
{
    // Keys of an earlier run must not remain in list 70, which is filled below with this invoice's
    // orders before the date is asked for.
    LimpaClausulaIn(70);
    QString data;
    // The editor may have no BO object; the purchase orders are then the only source of a date.
    db::Query* bo = Editor.BO ? &Editor.BO->Q_BO : nullptr;
    if (bo && !bo->Active()) {
        bo->SetDatabase(&Banco());
        bo->ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
        bo->Open();
    }
    // Sales orders take precedence: once there is one, the purchase orders are not consulted, even
    // if no date is found.
    if (bo && !bo->IsEmpty()) {
        for (bo->First(); !bo->Eof(); bo->Next())
            InsereClausulaIn(70, bo->FieldByName(u"SEQUENCIAL_PEDIDO"_s).Value());
        VencimentoSugerido(0, data);
    } else if (Editor.Q_Ordem_Compra_Entregue.Active() && !Editor.Q_Ordem_Compra_Entregue.IsEmpty()) {
        VencimentoSugerido(1, data);
    }
    return data;
}

void TNota_Entrada_Titulos::VencimentoSugerido(int Origem, QString& Data)
{
    // An empty text is the sign for no suggestion, so whatever the caller passed in is dropped
    // first.
    Data.clear();
    const rtl::Variant emissao = Nota("DATA_EMISSAO").Value();
    // Gives the first column of the first row as date text, or an empty text when there is no row
    // or the value is null. PreencheTitulo turns the text back into a date.
    const auto primeira = [&](const QString& sql, TParametrosSQL params) {
        db::Query q(&Banco());
        q.SQL.SetText(sql);
        for (const auto& [nome, valor] : params)
            q.ParamByName(nome).SetValue(valor);
        q.Open();
        if (q.IsEmpty() || q.Fields(0).IsNull())
            return QString();
        return rtl::DateToStr(q.Fields(0).AsDateTime());
    };
    if (Origem == 0) {
        Data = primeira(SQLVencimentoPedidoVenda(), {{u"EMISSAO"_s, emissao}});
        return;
    }
    Data = primeira(SQLVencimentoOrdemCompra(),
                    {{u"EMISSAO"_s, emissao}, {u"NOTA"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    if (!Data.isEmpty())
        return;
    // Last resort for purchase orders only: issue date plus the company's minimum days. An issue
    // on the 10th with 15 days suggests the 25th; without a positive number of days there is no
    // suggestion.
    const rtl::Variant dias = BuscaValorCampo(u"KORDA_FIN.PARAMETROS"_s, u"DIAS_MINIMO_VENCIMENTO"_s,
                                              u"CODIGO_EMPRESA"_s, QString(), Nota("CODIGO_EMPRESA").Value());
    if (!dias.isNull() && dias.toFloat() > 0 && !emissao.isNull())
        Data = rtl::DateToStr(Nota("DATA_EMISSAO").AsDateTime() + dias.toFloat());
}

// ---------------------------------------------------------------------------
// The title

void TNota_Entrada_Titulos::CriaTitulo(TAdicao& Run, const QString& Sugestao)
{
    FormDaAcao<TF_Titulo_Pagar> lista(F_Titulo_Pagar);
    db::Query& q = lista->Q_TituloPagar;
    lista->sql_titulo_pagar = q.SQL.Text();
    // The result is not used: the list is opened only so that a row can be inserted, whatever it
    // shows.
    AbreListaTitulo(*lista, rtl::Variant(1), false);
    lista->titulo = true;
    q.Insert();
    // Taken right after Insert and kept for the rest of the run: the automatic store reopens the
    // list on this key, and VinculaCompensacao looks the title up by it.
    Run.NovoTitulo = q.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).AsFloat();
    PreencheTitulo(Run, q, Sugestao);
    TF_Titulo_Pagar_Detalhe& detalhe = *lista->Detalhe();
    // With the shortcut removed here and the button and menu entry hidden below, the form cannot
    // start a second title whose key the run would not know.
    detalhe.Novo1->setShortcut(QKeySequence());
    // With this setting the title is stored before the form opens; otherwise the row is still
    // unposted when the user sees it. A false result means the row was cancelled, so there is
    // nothing to show.
    if (BuscaConfiguracao(u"insere_titulo_automatico_nf"_s).toFloat() == 1 &&
        !GravaTituloAutomatico(Run, *lista))
        return;
    detalhe.AtivaOuDesativa = true;
    MostraBotao(detalhe.B_Novo, false);
    detalhe.Novo1->setVisible(false);
    detalhe.Novo1->setEnabled(false);
    detalhe.RG_Origem->dataLink().ReadOnly = true;
    detalhe.RG_Origem->setEnabled(false);
    detalhe.ShowModal();
}

void TNota_Entrada_Titulos::PreencheTitulo(TAdicao& Run, db::Query& T, const QString& Sugestao)
{
    const auto f = [&T](const char* nome) -> db::Field& { return T.FieldByName(QString::fromUtf8(nome)); };
    // Due date: the company's minimum days after the entry, or a later suggestion.
    db::Query parametros(&Banco());
    parametros.SQL.SetText(SQLParametrosFinanceiro());
    parametros.ParamByName(u"codigo_empresa"_s).SetValue(f("CODIGO_EMPRESA").Value());
    parametros.ParamByName(u"data_entrada"_s).SetValue(Nota("DATA_ENTRADA").Value());
    parametros.Open();
    // The entry date is the starting point, replaced below only if the company has a positive
    // minimum of days.
    double vencimento = Nota("DATA_ENTRADA").AsDateTime();
    if (!parametros.IsEmpty() && parametros.FieldByName(u"dias_minimo_vencimento"_s).AsFloat() > 0)
        vencimento = parametros.FieldByName(u"data_vencimento"_s).AsDateTime();
    // Marks that a suggestion was found, even when it is not later than the minimum and so does
    // not change the due date.
    InsereDataVencimentoTitulo = Sugestao.isEmpty() ? QString() : u"S"_s;
    if (!Sugestao.isEmpty()) {
        // Text that cannot be read as a date counts as today. The later date wins: with a minimum
        // on the 11th, a suggestion for the 8th changes nothing and one for the 20th is taken.
        const double sugerida = rtl::StrToDateDef(Sugestao, std::floor(rtl::Now()));
        if (sugerida > vencimento)
            vencimento = sugerida;
    }
    // Contractual discount of the return bulletins' orders.
    double taxa = 0, desconto = 0;
    const rtl::Variant acordo = ValorSQL(
        Banco(),
        u"SELECT GERA_DESC_TIT_ACORDO_COMERCIAL FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"_s,
        {{u"E"_s, Nota("CODIGO_EMPRESA").Value()}});
    if (!acordo.isNull() && acordo.toFloat() == 1) {
        taxa = ValorSQL(Banco(), SQLTaxaDescontoContratual(), {{u"SEQUENCIAL_NOTA_ENTRADA"_s, Run.Nota}})
                   .toFloat();
        // This amount only decides whether there is a discount; the title stores the rate. A rate
        // of 2 on 1500 gives 30.00, so DESCONTO receives 2 with the type "%". An amount that
        // rounds to zero gives no discount.
        desconto = Arredonda(2, taxa * Run.Total / 100);
    }

    f("SEQUENCIAL_NOTA_ENTRADA").SetValue(Run.Nota);
    f("CODIGO_EMPRESA").SetValue(Nota("CODIGO_EMPRESA").Value());
    f("CODIGO_EMPRESA_LOCAL").SetValue(Run.EmpresaLocal);
    f("CODIGO_FORNECEDOR").SetValue(Run.Favorecido);
    f("DATA_EMISSAO").SetValue(Nota("DATA_ENTRADA").Value());
    f("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(vencimento);
    f("DATA_VENCIMENTO").SetAsDateTime(vencimento);
    f("CODIGO_INDICE").SetAsInteger(1);
    f("CODIGO_INDICE").SetValue(Nota("CODIGO_INDICE").Value());
    f("ORIGEM").SetAsString(u"M"_s);
    // The retained taxes come off here: 600 to pay with 50 retained makes a title of 550.
    f("VALOR").SetAsFloat(Run.ValorPagar - Run.Retido);
    f("NUMERO_TITULO_BANCO").SetAsString(u"."_s);
    f("CODIGO_EMPENHO").SetValue(Run.Empenho);
    if (desconto > 0) {
        f("DESCONTO").SetAsFloat(taxa);
        const double hoje = std::floor(DataHoraServidor());
        // The discount holds until the due date, or until the server's current day if the due date
        // has already passed.
        f("DATA_DESCONTO").SetAsDateTime(hoje > vencimento ? hoje : vencimento);
        f("DESC_TIPO_DESCONTO").SetAsString(u"%"_s);
    }
    f("DESCRICAO_INDICE").SetValue(Nota("DESCRICAO_INDICE").Value());
    f("NUMERO_TITULO").SetAsString(NumeroComplemento());
    // Looked up by the supplier code written above, so it must stay after that assignment.
    f("RAZAO_SOCIAL_FORNECEDOR")
        .SetValue(BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_FORNECEDOR"_s,
                                  QString(), f("CODIGO_FORNECEDOR").Value()));
}

// The title stored before its form opens; false when there is nothing to store.
bool TNota_Entrada_Titulos::GravaTituloAutomatico(TAdicao& Run, TF_Titulo_Pagar& Lista)
{
    db::Query& q = Lista.Q_TituloPagar;
    // A row without a positive value is dropped, and the key is zeroed so that VinculaCompensacao
    // does not look for a title that was never stored.
    if (q.FieldByName(u"VALOR"_s).AsFloat() <= 0) {
        q.Cancel();
        Run.NovoTitulo = 0;
        return false;
    }
    // Post only places the row among the cached updates; ApplyUpdates writes it to the database
    // inside the transaction.
    q.Post();
    db::Database& banco = *q.GetDatabase();
    banco.StartTransaction();
    try {
        q.ApplyUpdates();
        banco.Commit();
    } catch (...) {
        // The rollback is made only if the transaction is still open; the error then goes on to
        // the caller, so no form opens on a title that failed.
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
    // The cached changes are released only after the commit. On an error this line is not reached
    // and they stay pending.
    q.CommitUpdates();
    q.Close();
    // The list was opened on another key, so it is reopened on the new title and put in edit,
    // ready for the form.
    q.ParamByName(u"CHAVE"_s).SetAsFloat(Run.NovoTitulo);
    AtivaBlocosSQL(q, {u"CRITERIO-01"_s}, true);
    q.Open();
    q.Edit();
    // The cost rows refer to the title's key, so they are written only once the title is stored.
    InsereCustoTitulo(Run);
    return true;
}

void TNota_Entrada_Titulos::InsereCustoTitulo(TAdicao& Run)
{
    const rtl::Variant desde = BuscaConfiguracao(u"Data_Sistema_Custo_NE"_s);
    const db::Field& entrada = Nota("DATA_ENTRADA");
    // Costs are written only for entries from the configured day on, the day itself included,
    // since times are cut off on both sides. The statement also receives the total, which must be
    // above zero.
    if (desde.isNull() || entrada.IsNull() ||
        std::floor(desde.toDateTime()) > std::floor(entrada.AsDateTime()) || Run.Total <= 0)
        return;
    db::Query custo(&Banco());
    custo.SQL.SetText(SQLCustoTituloNota());
    custo.ParamByName(u"TITULO"_s).SetAsFloat(Run.NovoTitulo);
    custo.ParamByName(u"TOTAL"_s).SetAsFloat(Run.Total);
    custo.ExecSQL();
}

// ---------------------------------------------------------------------------
// After the title

// The receivables go only to a title of this run that was stored: without
// one they keep no payable until a later run stores it.
void TNota_Entrada_Titulos::VinculaCompensacao(TAdicao& Run)
{
    if (!Run.Compensacao)
        return;
    // The user may close the form without storing, so a key alone does not prove that the title
    // exists. It must be found in the table and belong to this invoice.
    const bool existe =
        Run.NovoTitulo != 0 &&
        ExisteSQL(Banco(),
                  u"SELECT 1 FROM KORDA_FIN.TITULO_PAGAR\n"
                  u" WHERE SEQUENCIAL_TITULO_PAGAR = :T AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s,
                  {{u"T"_s, rtl::Variant(Run.NovoTitulo)}, {u"NOTA"_s, Run.Nota}});
    if (existe) {
        db::Query q(&Banco());
        // Receivables chosen in this run are linked by the keys in list 3, so the invoice's other
        // compensation rows keep their title.
        if (InseriuCompensacao) {
            q.SQL.SetText(
                u"UPDATE KORDA_MAT.NOTA_ENTRADA_COMPENSACAO SET SEQUENCIAL_TITULO_PAGAR = :TITULO\n"
                u" WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                u"   AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 3)"_s);
            q.ParamByName(u"TITULO"_s).SetAsFloat(Run.NovoTitulo);
            q.ParamByName(u"NOTA"_s).SetValue(Run.Nota);
            q.ExecSQL();
        } else if (!ExisteSQL(
                       Banco(),
                       u"SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_COMPENSACAO\n"
                       u" WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s,
                       {{u"TITULO"_s, rtl::Variant(Run.NovoTitulo)}, {u"NOTA"_s, Run.Nota}})) {
            // With nothing chosen now, and no row yet for this title, it first takes the invoice's
            // rows that still have no payable.
            q.SQL.SetText(u"UPDATE KORDA_MAT.NOTA_ENTRADA_COMPENSACAO SET SEQUENCIAL_TITULO_PAGAR = :TITULO\n"
                          u" WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND SEQUENCIAL_TITULO_PAGAR IS NULL"_s);
            q.ParamByName(u"TITULO"_s).SetAsFloat(Run.NovoTitulo);
            q.ParamByName(u"NOTA"_s).SetValue(Run.Nota);
            q.ExecSQL();
            // No free row means every receivable already has a payable, so each is repeated once
            // for the new title. Receivables 10 and 11 linked to an earlier title get two more
            // rows; DISTINCT prevents further copies when several titles share them.
            if (q.RowsAffected() == 0) {
                q.SQL.SetText(
                    u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_COMPENSACAO (ID_NOTA_ENTRADA_COMPENSACAO,\n"
                    u"       SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR)\n"
                    u"SELECT NULL, :NOTA, X.SEQUENCIAL_TITULO_RECEBER, :TITULO\n"
                    u"  FROM (SELECT DISTINCT SEQUENCIAL_TITULO_RECEBER FROM "
                    u"KORDA_MAT.NOTA_ENTRADA_COMPENSACAO\n"
                    u"         WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA) X"_s);
                q.ParamByName(u"TITULO"_s).SetAsFloat(Run.NovoTitulo);
                q.ParamByName(u"NOTA"_s).SetValue(Run.Nota);
                q.ExecSQL();
            }
        }
    }
    // Reloaded whether or not a link was written, as the compensation form may have changed the
    // rows.
    if (Editor.Compensacao)
        Editor.Compensacao->ReabreCompensados();
}

// Closes a run that reached its end: the list is reopened to show the new titles before the editor
// sets its fields again. Runs stopped by a check or an abort do not come here.
void TNota_Entrada_Titulos::FinalizaAdicao()
{
    DevolveMainTable();
    ReabreTitulos();
    Editor.nao_gravou_detalhe = false;
    Editor.habilitaDesabilitaCampos();
}
