/*
 * Asks for a folder, runs the given XML export on it and reports the result in the core's log.
 */
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

void exportarXmlNaPastaEscolhida(EdocManagerCore& nucleo, const std::function<void(const QString&)>& exporta)
{
    try {
        nucleo.habilitarBotoes(false);
        ui::FolderDialog pasta;
        // A cancelled choice leaves before limpaLog(), so the earlier log stays readable.
        if (!pasta.Execute())
            return;
        nucleo.limpaLog();
        exporta(pasta.Directory);
        nucleo.exibirLog(QString(), Qt::green);
        nucleo.exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta.Directory, Qt::green);
    } catch (const rtl::AbortException&) {
        // Caught ahead of the general handler, so an abort reaches the caller and is not logged as
        // a failure.
        throw;
    } catch (const std::exception& e) {
        nucleo.exibirLog(QStringLiteral(" "), Qt::red);
        nucleo.exibirLog(MensagemDe(e), Qt::red);
    }
}
