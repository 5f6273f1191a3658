#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"

#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include "platform/ui/PageControl.h"

#include <QAction>
#include <QToolButton>

namespace {

const QString kFechar = QStringLiteral("&Fechar Nota");

// The five values a failed store puts back.
const char* const kSituacaoAnterior[] = {"SITUACAO", "DESCRICAO_SITUACAO", "USUARIO_BAIXA_DIVERGENCIA",
                                         "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN"};

void EmEdicao(db::Query& nota)
{
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
}

} // namespace

TNota_Entrada_Fechamento::TNota_Entrada_Fechamento(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
{
    setObjectName(QStringLiteral("Fechamento"));
    // The button and the menu entry run the same handler.
    if (Editor.b_conferir_nota)
        ui::connectGuarded(Editor.b_conferir_nota, &QToolButton::clicked, this,
                           [this](bool) { b_conferir_notaClick(this->Editor.b_conferir_nota); });
    if (Editor.FecharNota1)
        ui::connectGuarded(Editor.FecharNota1, &QAction::triggered, this,
                           [this](bool) { b_conferir_notaClick(this->Editor.FecharNota1); });
    CriaComponente = [](edoc::DocumentKind kind, int codigoEmpresa) {
        return kind == edoc::DocumentKind::Cte ? CriaComponenteCTe(codigoEmpresa)
                                               : CriaComponenteNFe(codigoEmpresa);
    };
}

db::Database& TNota_Entrada_Fechamento::Banco() const
{
    return *Nota().GetDatabase();
}

db::Query& TNota_Entrada_Fechamento::Nota() const
{
    if (Editor.MainTable)
        return *Editor.MainTable;
    return Editor.Dados()->Q_Nota_Entrada;
}

QString TNota_Entrada_Fechamento::Texto(const char* campo) const
{
    return Nota().FieldByName(QString::fromUtf8(campo)).AsString();
}

void TNota_Entrada_Fechamento::MarcaDivergencia()
{
    if (NotaGeradaPorXML)
        Editor.encontrouDivergencia = true;
}

void TNota_Entrada_Fechamento::Recusa(const QString& mensagem, int tipo, bool excecaoNaImportacao)
{
    if (NotaGeradaPorXML) {
        Editor.encontrouDivergencia = true;
        if (excecaoNaImportacao)
            throw std::runtime_error(mensagem.toStdString());
        rtl::Abort();
    }
    ui::MessageDlg(mensagem, ui::MsgDlgType(tipo), ui::mbOK);
    rtl::Abort();
}

void TNota_Entrada_Fechamento::b_conferir_notaClick(QObject* Sender)
{
    // A closing the user starts is a save of its own: it ends the memo of
    // what it posted; one run inside the editor's save leaves it to that save.
    const TF_Nota_Entrada_Detalhe_Novo::Gravacao gravacao(Editor);
    Editor.Tipo_Operacao = QStringLiteral("N");
    Editor.EnviaWebHooks = QStringLiteral("N");
    db::Query& nota = Nota();
    const double sequencial = Sequencial();
    const bool fechar = Editor.b_conferir_nota && Editor.b_conferir_nota->text() == kFechar;

    // Every check first, so that a refusal leaves nothing written behind.
    Manifesto manifesto;
    std::optional<VinculoComplemento> vinculo;
    if (fechar) {
        manifesto = VerificaSituacaoSefaz();
        vinculo = VerificaConsoleDivergencia(sequencial);
        VerificaQuebraPeso(sequencial);
    }
    VerificaCamposNota();
    const bool devolucaoCancelada = VerificaNotaDevolucao(sequencial);
    if (VerificaInventarioFinalizado(fechar ? QStringLiteral("Fechar") : QStringLiteral("Reabrir")))
        rtl::Abort();
    if (!fechar) {
        if (VerificaApuracaoFechada(sequencial))
            rtl::Abort();
        VerificaAprovacaoTitulos(sequencial);
    }
    // The fiscal authority's answer to the recipient confirmation is the
    // last refusal: once it registered the event, the closing goes on.
    if (fechar)
        EnviaManifesto(manifesto);

    Efeitos efeitos;
    std::vector<rtl::Variant> anteriores;
    try {
        if (vinculo)
            AplicaVinculo(*vinculo, sequencial, efeitos);
        if (nota.State() == db::DataSetState::Edit || nota.State() == db::DataSetState::Insert) {
            Editor.Grava();
            nota.Edit();
        }
        if (nota.FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1) {
            if (auto* b = Editor.Controle<QToolButton>(u"b_gera_tributacao"))
                b->click();
        }
        if (devolucaoCancelada) {
            EmEdicao(nota);
            nota.FieldByName(QStringLiteral("IMPORTADA")).SetAsInteger(0);
        }
        if (fechar)
            FinalizaLotes(sequencial, true, efeitos);

        for (const char* campo : kSituacaoAnterior)
            anteriores.push_back(nota.FieldByName(QString::fromUtf8(campo)).Value());

        if (!fechar) {
            FinalizaLotes(sequencial, false, efeitos);
            EmEdicao(nota);
            nota.FieldByName(QStringLiteral("SITUACAO")).SetAsString(QStringLiteral("A"));
            nota.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).SetAsString(QStringLiteral("Aberta"));
            nota.FieldByName(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).Clear();
            nota.FieldByName(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).Clear();
            nota.FieldByName(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).Clear();
            nota.FieldByName(QStringLiteral("VALOR_RESSARCIMENTO")).SetAsFloat(0);
            Editor.Tipo_Operacao = QStringLiteral("D");
            Editor.EnviaWebHooks = QStringLiteral("S");
        } else {
            // Validates the invoice on the server and sets D, V or F.
            if (Editor.Divergencia)
                Editor.Divergencia->Verifica_Divergencia();
            Editor.Tipo_Operacao = QStringLiteral("I");
        }
    } catch (...) {
        DesfazEfeitos(efeitos, sequencial);
        throw;
    }
    Grava(efeitos, sequencial, anteriores);
    AtualizaTela();
}

void TNota_Entrada_Fechamento::Grava(Efeitos& efeitos, double sequencial,
                                     const std::vector<rtl::Variant>& anteriores)
{
    db::Query& nota = Nota();
    try {
        EmEdicao(nota);
        Editor.Grava();
        nota.Edit();
    } catch (...) {
        EmEdicao(nota);
        MarcaDivergencia();
        if (!anteriores.empty() && !anteriores[0].toString().isEmpty())
            for (std::size_t i = 0; i < anteriores.size(); ++i)
                nota.FieldByName(QString::fromUtf8(kSituacaoAnterior[i])).SetValue(anteriores[i]);
        Editor.EnviaWebHooks = QStringLiteral("N");
        DesfazEfeitos(efeitos, sequencial);
        Editor.Grava();
        nota.Edit();
        throw;
    }
}

void TNota_Entrada_Fechamento::AtualizaTela()
{
    if (Editor.Divergencia)
        Editor.Divergencia->ReabreRecepcaoFisica();
    const QString situacao = Texto("SITUACAO");
    const bool editavel = situacao != u"F" && situacao != u"C" && situacao != u"R" && situacao != u"O";
    Editor.ativaDesativaTela(editavel);
    if (editavel && Editor.Partes)
        Editor.Partes->VerificaPropriedadeRural();
    // The tab change applies the payables buttons' rule (controlaBotoesTitulosPagar).
    if (Editor.PageControl1 && Editor.TabSheetCusto &&
        Editor.PageControl1->currentWidget() == Editor.TabSheetCusto) {
        if (Editor.Q_Titulo_Pagar.Active()) {
            Editor.Q_Titulo_Pagar.Close();
            Editor.Q_Titulo_Pagar.Open();
        }
        if (Editor.Compensacao)
            Editor.Compensacao->ReabreSeVisivel();
        Editor.PageControl1Change(nullptr);
    }
    if (Editor.Divergencia && Editor.PageControl1 && Editor.TabSheetConferencia &&
        Editor.PageControl1->currentWidget() == Editor.TabSheetConferencia)
        Editor.Divergencia->pgcConferenciaChange();
    if (auto* b_baixar = Editor.Controle<QWidget>(u"b_baixar"))
        b_baixar->setEnabled(situacao == u"D" || situacao == u"V");
    if (Editor.Categoria)
        Editor.Categoria->ExibeConsultaChaveSefaz();
    if (Editor.Transporte)
        Editor.Transporte->ConfiguraTransportePorModelo();
}
