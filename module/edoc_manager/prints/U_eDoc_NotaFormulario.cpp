// The print panel of companies without NF-e: invoices printed on
// pre-printed forms with the layout of their category, marked printed.
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"
#include "module/fiscal_docs/U_eDocValidaNumeroNota.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Preview.h"
#include "module/printing/U_LayoutNotaFiscal.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Designer.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QPushButton>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The items follow the invoice the layout stands on, however the report
// walks the invoices.
void Q_NotaFiscalAfterScroll(db::Dataset& Q_NotaFiscal, db::Query& Q_ItemNota)
{
    // The query is closed before its key changes and opened again afterwards; without that the
    // item pipeline would go on giving the rows of the invoice read before.
    Q_ItemNota.Close();
    Q_ItemNota.ParamByName(u"ID_NOTA_FISCAL"_s)
        .SetValue(Q_NotaFiscal.FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_ItemNota.Open();
}

} // namespace

void TF_eDoc::btnImprimeNotaClick(QObject*)
{
    // The validation inside reads the manager's Q_NFeSelecionada() while the print loop walks the
    // query passed here, so both must stand for the same selection.
    imprimirNotasFormulario(selecionarNFe());
}

bool TF_eDoc::validarSelecaoImpressaoNotas()
{
    db::Query& selecao = m_nucleo->Q_NFeSelecionada();
    bool valida = true;
    if (!selecao.Active() || selecao.IsEmpty()) {
        ui::MessageDlg(u"Atenção! Selecione uma nota para prosseguir! "_s, ui::mtWarning, ui::mbOK);
        valida = false;
    }
    // 50 rows pass and 51 stop here, before the status of any row is read.
    if (selecao.Active() && selecao.RecordCount() >= 51) {
        ui::MessageDlg(u"Atenção! Envio não permitido, selecione no máximo 50 Notas"_s, ui::mtWarning,
                       ui::mbOK);
        return false;
    }
    // One flag for the whole walk gives a single warning however many rows fail: with statuses D,
    // A, A it turns true on the second row and the message shows once. The walk moves the cursor,
    // so callers have to position the selection again themselves.
    bool foraDigitacao = false;
    if (selecao.Active())
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            foraDigitacao = foraDigitacao || selecao.FieldByName(u"SITUACAO"_s).AsString() != u"D";
    selecao.First();
    if (foraDigitacao) {
        ui::MessageDlg(u"Atenção! Somente é permitido imprimir Notas em Digitação!"_s, ui::mtWarning,
                       ui::mbOK);
        valida = false;
    }
    return valida;
}

void TF_eDoc::AtribuiPropriedadesImpressora()
{
    TF_LayoutNotaFiscal layout(this);
    layout.SetCustomForm(u"Custom"_s, 18, 18);
}

// Runs in a fixed order: validation, printer form, confirmation of the number, then one report per
// invoice. An abort or exception midway ends the loop, yet the invoices printed before it keep
// their new status, because setarSituacaoNotaImpressa commits each one separately.
void TF_eDoc::imprimirNotasFormulario(db::Query& selecao)
{
    if (!validarSelecaoImpressaoNotas())
        return;
    // Created after the validation and before the first step that can leave, so a cancelled
    // confirmation, an abort and an error re-mark the selection, while a refused selection does
    // not. The destructor may run while another exception unwinds, and a second one escaping from
    // it would terminate the program; hence the empty catch.
    struct Remarca {
        TF_eDoc& tela;
        db::Query& selecao;
        ~Remarca()
        {
            try {
                tela.atualizarListaImpressao(selecao);
            } catch (...) {
            }
        }
    } remarca{*this, selecao};

    AtribuiPropriedadesImpressora();
    selecao.First();
    TF_eDocValidaNumeroNota confirmacao(this);
    // Just the first row's number is put up for confirmation, whatever the size of the selection.
    // An answer other than mrOk leaves before any invoice is opened or printed.
    confirmacao.v_numero_nota = selecao.FieldByName(u"NUMERO_DOCUMENTO"_s).AsFloat();
    if (confirmacao.ShowModal() != ui::mrOk)
        return;

    db::Database* banco = m_nucleo->banco();
    db::Query Q_NotaFiscal(banco), Q_ItemNota(banco), ppQ_Reports(banco);
    PreparaConsultaNotaFormulario(Q_NotaFiscal, SQL_Q_NotaFiscal());
    PreparaConsultaNotaFormulario(Q_ItemNota, SQL_Q_ItemNota());
    ppQ_Reports.SQL.SetText(
        u"SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT FROM KORDA_FIS.LAYOUT_NOTA_FISCAL\n"
        u" WHERE ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"_s);
    // The handler holds a reference to the local Q_ItemNota, so the two queries and the row
    // sources built on them must stay within this call.
    Q_NotaFiscal.AfterScroll = [&Q_ItemNota](db::Dataset& notas) {
        Q_NotaFiscalAfterScroll(notas, Q_ItemNota);
    };
    report::DatasetRowSource RBpp_NotaFiscal(Q_NotaFiscal), RBpp_ItemNota(Q_ItemNota);

    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double id = selecao.FieldByName(u"ID_NOTA_FISCAL"_s).AsFloat();
        Q_ItemNota.Close();
        Q_NotaFiscal.Close();
        Q_NotaFiscal.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsFloat(id);
        Q_NotaFiscal.Open();
        const double layout = Q_NotaFiscal.FieldByName(u"ID_LAYOUT_NOTA_FISCAL"_s).AsFloat();
        // The category is outer-joined in the invoice query, so an invoice without a category ends
        // here just like one whose category names no layout. The abort stops the whole run, not
        // just this invoice.
        if (!(layout > 0)) {
            ui::MessageDlg(u"Layout não cadastrado na Categoria "_s +
                               Q_NotaFiscal.FieldByName(u"DESC_CATEGORIA"_s).AsString() +
                               u"! Por favor, verifique!"_s,
                           ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        ppQ_Reports.Close();
        ppQ_Reports.ParamByName(u"ID_LAYOUT_NOTA_FISCAL"_s).SetAsFloat(layout);
        ppQ_Reports.Open();
        // Covers both a layout id that finds no row and a row whose model was never stored.
        if (ppQ_Reports.IsEmpty() || ppQ_Reports.FieldByName(u"LAYOUT"_s).IsNull())
            throw Excecao(u"O Layout "_s + ppQ_Reports.FieldByName(u"DESCRICAO"_s).AsString() +
                          u" não possui modelo de impressão."_s);
        std::unique_ptr<report::Report> CurrentReport =
            report::loadTemplate(ppQ_Reports.FieldByName(u"LAYOUT"_s).AsBytes());
        CurrentReport->name = ppQ_Reports.FieldByName(u"DESCRICAO"_s).AsString();
        // The names must match the pipelines inside the stored layout, and the binding has to come
        // before generate, which reads the rows through them.
        report::bindSources(*CurrentReport,
                            {{u"RBpp_NotaFiscal"_s, &RBpp_NotaFiscal}, {u"RBpp_ItemNota"_s, &RBpp_ItemNota}});
        const report::Document documento = report::generate(*CurrentReport);
        // A print the user cancels leaves the invoice in typing. The user's
        // preferred printer is proposed; without one the default printer.
        if (ImprimeDocumento(documento, this, m_preferencia.impressora.trimmed()))
            setarSituacaoNotaImpressa(id);
    }
}

void TF_eDoc::atualizarListaImpressao(db::Query& selecao)
{
    m_nucleo->remarcarSelecionados(selecao);
}

// Moves the invoice out of status "D", so a selection that reads it again is refused by
// validarSelecaoImpressaoNotas. It runs after the printing: if the update fails, the paper is
// already out and the exception ends the run.
void TF_eDoc::setarSituacaoNotaImpressa(double id_nota_fiscal)
{
    try {
        db::WorkUnit unidade(*m_nucleo->banco(), u"NOTA_IMPRESSA"_s);
        db::Query q(m_nucleo->banco());
        q.SQL.SetText(
            u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"_s);
        q.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsFloat(id_nota_fiscal);
        q.ExecSQL();
        unidade.commit();
    } catch (const std::exception& e) {
        throw Excecao(u"Problemas ao setar a situação da Nota para Impressa! "_s + u'\r' + MensagemDe(e));
    }
}

// `manterExtras` keeps the two Py buttons usable while the rest is locked: with (false, true) they
// stay enabled and both cancel buttons go off.
void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool manterExtras)
{
    BtnCancelaIntegral->setEnabled(habilitar);
    btnComprovantePy->setEnabled(habilitar || manterExtras);
    btnDocumentosPy->setEnabled(habilitar || manterExtras);
    // The form's own cancellation belongs to the load list's invoices.
    BtnCancelaFormulario->setEnabled(habilitar && abaMostrada() == TAbaEdoc::Romaneio);
}
