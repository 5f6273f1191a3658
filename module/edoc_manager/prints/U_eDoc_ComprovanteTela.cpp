// The manager's "Comprovantes" buttons: the delivery receipts and the stub
// list of the selected outgoing invoices.
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/prints/U_eDoc_Comprovante.h"
#include "module/fiscal_docs/U_eDoc_Impressao_Comprovantes.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

// Checks the whole selection before anything prints. An empty selection gets a warning, and
// refused numbers are gathered first so that one message can name them together. The two boxes of
// the options dialog are independent, so one click may print the receipts, the stub list, or both
// in that order.
void TF_eDoc::btnComprovanteClick(QObject*)
{
    try {
        db::Query& selecao = selecionarNFe();
        if (selecao.IsEmpty()) {
            ui::MessageDlg(u"Nenhum Documento Selecionado para Impressão do Comprovante!"_s, ui::mtWarning,
                           ui::mbOK);
            return;
        }
        QStringList recusados;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const QString situacao = selecao.FieldByName(u"SITUACAO"_s).AsString();
            // An invoice is refused when three things hold together: its status is empty or not in
            // the policy's list, its FORMA_EMISSAO is 1, and its order category flag is not 1.
            // With FORMA_EMISSAO 2, for example, an empty status passes. The category lookup
            // stands last, so it runs just for invoices the first two tests would refuse.
            if ((situacao.isEmpty() || !politicaComprovante.situacoesImpressas.contains(situacao)) &&
                selecao.FieldByName(u"FORMA_EMISSAO"_s).AsInteger() == 1 &&
                geraDocSemValidadeFiscal(m_nucleo->banco(),
                                         selecao.FieldByName(u"ID_NOTA_FISCAL"_s).AsFloat()) != 1)
                recusados << selecao.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString();
        }
        // One refused invoice stops the whole print: the message says so.
        if (!recusados.isEmpty()) {
            ui::MessageDlg(
                u"Os Documentos "_s + recusados.join(u", "_s) +
                    u" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s +
                    politicaComprovante.fimRecusa,
                ui::mtWarning, ui::mbOK);
            return;
        }
        LimpaClausulaIn(13);
        TF_eDoc_Impressao_Comprovantes opcoes(this);
        if (opcoes.ShowModal() != ui::mrOk)
            return;
        // This 13 is the number of item lines on a receipt page and has nothing to do with key
        // list 13 cleared above.
        if (opcoes.cbxComprovanteEntrega->isChecked())
            imprimeComprovante(13, opcoes.vVisualiza);
        if (opcoes.cbxRelacaoCanhotos->isChecked())
            imprimirRelacaoCanhotos(opcoes.vVisualiza);
    } catch (const rtl::AbortException&) {
    } catch (const std::exception& e) {
        // Nothing is left half-done by a print: the reason, where the
        // manager shows it, is in the log.
        if (politicaComprovante.erroNoLog)
            m_nucleo->exibirLog(MensagemDe(e), Qt::red);
    }
}

// The receipts are read from key list 1, which must be filled before this call. With no page to
// show, it returns without a message.
void TF_eDoc::imprimeComprovante(int linhas, bool visualiza)
{
    TComprovanteEntrega comprovante(m_nucleo->banco(), politicaComprovante.vias);
    if (!comprovante.abreComprovante(linhas))
        return;
    if (visualiza) {
        TF_Preview preview(this);
        preview.Execute(*comprovante.ppComprovante);
    } else {
        ImprimeDocumentoDireto(comprovante.geraComprovante());
    }
}

void TF_eDoc::imprimirRelacaoCanhotos(bool visualiza)
{
    db::Query& selecao = m_nucleo->Q_NFeSelecionada();
    // The stub query takes its keys from this list, so it is emptied before the selection is
    // added; otherwise keys left from an earlier selection would be printed too.
    LimpaClausulaIn(13);
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        InsereClausulaIn(13, selecao.FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    TComprovanteEntrega comprovante(m_nucleo->banco());
    if (!comprovante.abreCanhotos())
        return;
    if (visualiza) {
        TF_Preview preview(this);
        preview.Execute(*comprovante.ppCanhotos);
    } else {
        ImprimeDocumentoDireto(comprovante.geraCanhotos());
    }
}
