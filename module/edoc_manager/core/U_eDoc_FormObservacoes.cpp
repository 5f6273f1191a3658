// The manager window's observations of the selected invoices and its
// voiding entry.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDoc_ObservacoesDocumento.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/fiscal_docs/U_Inutilizacao_CTe.h"
#include "module/fiscal_docs/U_Inutilizacao_eDoc.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The observation text of a document with the tag of its family; the
// editor saves it itself, so the edits stay in memory.
constexpr char16_t SqlObservacoes[] =
    u"SELECT 'ne' TIPO, NE.OBSERVACOES_ADICIONAIS OBSERVACOES, NE.ID_NOTA_FISCAL ID_DOCUMENTO\n"
    u"  FROM KORDA_MAT.NOTA_ENTRADA NE WHERE NE.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
    u"UNION\n"
    u"SELECT 'ns' TIPO, NS.OBSERVACOES_CORPO OBSERVACOES, NS.ID_NOTA_FISCAL ID_DOCUMENTO\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
    u"UNION\n"
    u"SELECT 'ct' TIPO, C.OBSERVACOES_GERAIS OBSERVACOES, C.ID_CTE ID_DOCUMENTO\n"
    u"  FROM KORDA_FIS.CTE C WHERE C.ID_CTE = :ID_CTE\n"
    u"UNION\n"
    u"SELECT 'mdf' TIPO, M.INFORMACAO_COMPLEMENTAR OBSERVACOES, M.ID_MDFE ID_DOCUMENTO\n"
    u"  FROM KORDA_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE";

// Puts the button at the end of the tab's layout; a tab without a layout gets a vertical one
// first, since addWidget needs it.
QPushButton* botaoObservacoes(QWidget* aba, const QString& nome)
{
    auto* b = ui::create<QPushButton>(aba, nome);
    b->setText(QStringLiteral("Observações"));
    QLayout* caixa = aba->layout();
    if (!caixa)
        caixa = new QVBoxLayout(aba);
    caixa->addWidget(b);
    return b;
}

} // namespace

// Creates the query and data source that the observation methods use, then the buttons and the
// voiding entries. It must run before any of those methods, which dereference the query without a
// test.
void TF_eDoc::criaObservacoesInutilizacao()
{
    m_Q_Observacoes = std::make_unique<db::Query>(m_nucleo->banco());
    m_Q_Observacoes->SQL.SetText(QString::fromUtf16(SqlObservacoes));
    m_Q_Observacoes->SetCachedUpdates(true);
    m_DS_Observacoes = std::make_unique<db::DataSource>();
    m_DS_Observacoes->SetDataSet(m_Q_Observacoes.get());

    btnObservacoesRomaneio = botaoObservacoes(TabSheetRomaneio, QStringLiteral("btnObservacoesRomaneio"));
    btnObservacoesCompraGado =
        botaoObservacoes(TabSheetOrdemCompra, QStringLiteral("btnObservacoesCompraGado"));
    LigaClique(btnObservacoesRomaneio, [this](QObject* s) { btnObservacoesRomaneioClick(s); });
    LigaClique(btnObservacoesCompraGado, [this](QObject* s) { btnObservacoesCompraGadoClick(s); });

    // Every kind offers the voiding entry: the dialog follows the tab shown.
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio, TAbaEdoc::OrdemCompra, TAbaEdoc::CTe,
                         TAbaEdoc::Viagem, TAbaEdoc::NFSe, TAbaEdoc::MDFe})
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Inutiliza, [this] { inutilizarFacade(); });
    // The button only names the operation; the handlers registered above lead from each listed tab
    // to inutilizarFacade().
    LigaClique(btnInutiliza, [this](QObject*) { operacao(TOperacaoEdoc::Inutiliza); });
}

// Valid only after criaObservacoesInutilizacao() has created the query.
db::Query& TF_eDoc::Q_Observacoes()
{
    return *m_Q_Observacoes;
}

// Both observation buttons end in observacoes(), which takes its document from selecionarNFe() and
// not from the button that was clicked.
void TF_eDoc::btnObservacoesRomaneioClick(QObject*)
{
    observacoes();
}

void TF_eDoc::btnObservacoesCompraGadoClick(QObject*)
{
    observacoes();
}

// Checks the selection, loads the observation text of the selected invoice and opens the editor on
// it. The check comes first because the steps after it read the id and the situation from the
// selection's current row.
void TF_eDoc::observacoes()
{
    verificaSelecaoObservacoes(selecionarNFe());
    db::Query& selecao = selecionarNFe();
    db::Query& q = *m_Q_Observacoes;
    // The id is given as ID_NOTA_FISCAL, the parameter that both the 'ne' and the 'ns' branch of
    // the union filter by; the TIPO of the row found tells which table the text came from.
    abreObservacoesDocumento(q, QStringLiteral("ID_NOTA_FISCAL"),
                             selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
    abreEditorObservacoes(selecao.FieldByName(QStringLiteral("SITUACAO")).AsString());
}

// Shows the editor on whatever m_Q_Observacoes holds, so the caller must have opened that query
// for its document. The setters all run before ShowModal(), which keeps this method waiting until
// the dialog closes.
void TF_eDoc::abreEditorObservacoes(const QString& situacaoDocumento)
{
    db::Query& q = *m_Q_Observacoes;
    TF_eDocObservacao editor(this);
    editor.prc_set_situacaoDocumento(situacaoDocumento);
    // Without a row there is no tag to read, and the editor gets an empty type.
    editor.prc_set_tipoObservacao(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TIPO")).AsString());
    // Taken from the query itself, so the editor works on the same connection that loaded the
    // text.
    editor.prc_set_database(q.GetDatabase());
    editor.prc_set_dsObservacoes(m_DS_Observacoes.get());
    // The editor calls back into this window, which outlives it.
    editor.prc_set_telaEdoc(std::shared_ptr<IImplementsEdoc>(std::shared_ptr<void>(), this));
    editor.ShowModal();
}

// Picks the voiding dialog by the active tab: MDF-e only shows a warning, CT-e has a dialog of its
// own and the remaining tabs share the last one. The first two cases return early so that the
// shared dialog is never built for them.
void TF_eDoc::inutilizarFacade()
{
    if (abaMDFeAtiva()) {
        ui::MessageDlg(QStringLiteral("Falta Desenvolver!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        TF_Inutilizacao_CTe dialogo(this);
        dialogo.ShowModal();
        return;
    }
    TF_Inutilizacao_eDoc dialogo(this);
    // The type is 1 only if the NFS-e tab is both visible and the one shown, otherwise 0; it is
    // set before ShowModal() so that it is in place when the dialog opens.
    setarTipoInutilizacao(m_nucleo->abaVisivel(TAbaEdoc::NFSe) && abaMostrada() == TAbaEdoc::NFSe ? 1 : 0);
    dialogo.ShowModal();
}
