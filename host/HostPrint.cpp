#include "host/HostPrint.h"

#include "host/ModuleLibrary.h"
#include "hostdb/ImpressaoDemoData.h"
#include "platform/charprint/Printer.h"
#include "platform/rtl/Abort.h"

int runHostPrint(ModuleLibrary& library, charprint::Printer& printer, const HostPrintRequest& request,
                 QObject* owner, QString& error)
{
    // Only the customers' print entries are called this way; any other name
    // would be called with arguments it does not take.
    const QString& name = request.entry;
    const bool printEntry = name.startsWith(u"ex_imprime_nota_entrada_") ||
                            name.startsWith(u"ex_ImpressaoNotaEntrada") ||
                            name.startsWith(u"ex_ImprimeNotaEntrada");
    auto entry =
        printEntry ? reinterpret_cast<PrintEntryFn>(library.symbol(name.toUtf8().constData())) : nullptr;
    if (!entry) {
        error = QStringLiteral("o módulo não exporta a impressão %1").arg(name);
        return 1;
    }
    const double invoice = request.invoice != 0 ? request.invoice : hostdb::demoInvoiceForPrint(name);
    if (invoice == 0) {
        error = QStringLiteral("informe a nota com --invoice");
        return 1;
    }
    printer.outputFile = request.printTo;
    try {
        entry(owner, &printer, invoice);
    } catch (const rtl::AbortException&) {
        error = QStringLiteral("a impressão foi interrompida");
        return 1;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return 1;
    }
    if (printer.jobsSent() == 0) {
        error = QStringLiteral("nada foi impresso da nota %1").arg(invoice, 0, 'f', 0);
        return 1;
    }
    return 0;
}
