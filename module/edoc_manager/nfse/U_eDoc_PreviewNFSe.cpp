/*
 * Goes through the selected service invoices once and splits them: those the service prints have
 * their PDFs downloaded, merged and opened, and the ids of the others go into key list 5. The
 * conference report is opened after that pass, so the list has to be emptied before the loop and
 * filled before the report opens. A failure in the download pass is logged and does not keep the
 * report from being tried. The manager's buttons stay disabled during both the downloads and the
 * preview.
 */
#include "module/edoc_manager/nfse/U_eDoc_PreviewNFSe.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfse/U_eDoc_ConferenciaNFSe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Turns the buttons back on when the scope ends, so an early return or an exception cannot leave
// them disabled. It holds a reference, so the core has to outlive it.
struct Reabilita {
    EdocManagerCore& nucleo;
    ~Reabilita() { nucleo.habilitarBotoes(true); }
};

QString texto(db::Query& q, const char16_t* campo)
{
    return q.FieldByName(QString::fromUtf16(campo)).AsString();
}

} // namespace

void PreviewNFSe(EdocManagerCore& nucleo, db::Query& selecao, QWidget* dono, bool progresso)
{
    // Emptied first, or the ids left by an earlier preview would show up in this report.
    LimpaClausulaIn(5);
    {
        // The guard lives only in this block, so the buttons are back on before the report is
        // opened and before its warning can appear.
        const Reabilita reabilita{nucleo};
        nucleo.habilitarBotoes(false);
        if (selecao.IsEmpty()) {
            ui::MessageDlg(u"Nenhum Documento Selecionado para ser Impresso!"_s, ui::mtWarning, ui::mbOK);
            return;
        }
        try {
            db::Query& parametros = nucleo.Q_Parametros();
            // The city stays empty when the parameters are closed or have no row.
            const QString cidade = parametros.Active() && !parametros.IsEmpty()
                                       ? parametros.FieldByName(u"CIDADE"_s).AsString()
                                       : QString();
            if (progresso)
                nucleo.exibirLog(u"Buscando documentos eletrônicos..."_s, Qt::black);
            TDownloadPdfEdoc download(nucleo);
            QStringList arquivos;
            for (selecao.First(); !selecao.Eof(); selecao.Next()) {
                const QString numero = texto(selecao, u"NUMERO_DOCUMENTO");
                if (NFeImprimivelServico(texto(selecao, u"SITUACAO"),
                                         int(selecao.FieldByName(u"FORMA_EMISSAO"_s).AsInteger()))) {
                    if (progresso)
                        nucleo.exibirLog(u"Realizando download da NFS-e "_s + numero + u" ..."_s, Qt::black);
                    arquivos << download.baixarNFSe(CaminhoPdfNFSe(cidade, numero, texto(selecao, u"SERIE"),
                                                                   texto(selecao, u"CHAVE_ACESSO")),
                                                    numero);
                } else {
                    InsereClausulaIn(5, selecao.FieldByName(u"ID_NOTA_FISCAL"_s).Value());
                }
                QCoreApplication::processEvents();
            }
            if (!arquivos.isEmpty()) {
                if (progresso)
                    nucleo.exibirLog(u"Donwload realizado com sucesso, abrindo arquivo ..."_s, Qt::black);
                download.mesclarEAbrir(arquivos, u"Danfe"_s);
            }
        } catch (const rtl::AbortException&) {
        } catch (const std::exception& e) {
            // A failure leaves the loop at once: files already downloaded are not merged, rows not
            // yet reached are not added to list 5, and the ids already added still go to the
            // report.
            nucleo.exibirLog(MensagemDe(e), Qt::red);
        }
    }

    TRelatorioNFSe relatorio(nucleo.banco());
    if (!relatorio.abre())
        return;
    // The stripe setting is the selection's; the state, the conference row's.
    selecao.Last();
    db::Query& conferencia = *relatorio.Q_DanfeConferenciaNFSe;
    conferencia.Last();
    // State C stops the preview only when the stripe setting is 0; C with a setting of 1 goes on
    // to the report.
    if (conferencia.FieldByName(u"SITUACAO"_s).AsString() == u"C" &&
        selecao.FieldByName(u"NFE_TARJA_CANCELADA"_s).AsInteger() == 0) {
        ui::MessageDlg(u"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"_s,
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // The check above left the cursor on the last row.
    conferencia.First();
    const Reabilita reabilita{nucleo};
    nucleo.habilitarBotoes(false);
    relatorio.visualiza(dono);
}
