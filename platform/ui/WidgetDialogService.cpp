/*
 * Turns each dialog request into a modal Qt dialog, waits for the user and packs the outcome as a
 * result code with a value and, for printing, copies and an output file. run() picks the helper by
 * the request's kind; the helpers keep no state between calls and parent their dialog to the
 * active window. Dismissing an input, file, folder or print dialog gives mrCancel with an empty
 * value, while a message gives the result of the clicked button or of its cancel button.
 */
#include "platform/ui/WidgetDialogService.h"

#include "platform/ui/testing/FailureReporter.h"
#include "platform/ui/testing/ScriptFailure.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ui {

namespace {

QMessageBox::Icon iconOf(MsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The role tells Qt where the platform places the button, not what it answers: runMessage finds
// the answer by the button itself, so two buttons may share a role, as mbYes and mbYesToAll do.
QMessageBox::ButtonRole roleOf(MsgDlgBtn button)
{
    switch (button) {
    case mbYes:
    case mbYesToAll:
        return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
        return QMessageBox::NoRole;
    case mbOK:
    case mbAll:
        return QMessageBox::AcceptRole;
    case mbCancel:
    case mbClose:
        return QMessageBox::RejectRole;
    case mbAbort:
    case mbIgnore:
        return QMessageBox::DestructiveRole;
    case mbRetry:
        return QMessageBox::ActionRole;
    case mbHelp:
        return QMessageBox::HelpRole;
    case mbNone:
        break;
    }
    return QMessageBox::ActionRole;
}

DialogAnswer runMessage(const DialogRequest& request)
{
    QMessageBox box(iconOf(request.type), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QMap<QAbstractButton*, MsgDlgBtn> map;
    for (MsgDlgBtn b : buttonsInOrder(request.buttons)) {
        QPushButton* button = box.addButton(buttonCaption(b), roleOf(b));
        map.insert(button, b);
        if (b == request.defaultButton)
            box.setDefaultButton(button);
        // Escape and the window's close box then count as a click on this button.
        if (b == request.cancelButton)
            box.setEscapeButton(button);
    }
    box.exec();
    // A button missing from the map, such as the OK that Qt adds to a box given none, answers as
    // cancelButton.
    const MsgDlgBtn chosen = map.value(box.clickedButton(), request.cancelButton);
    return {resultOf(chosen), {}};
}

DialogAnswer runInput(const DialogRequest& request)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.text);
    dialog.setTextValue(request.value);
    dialog.setOkButtonText(buttonCaption(mbOK));
    dialog.setCancelButtonText(buttonCaption(mbCancel));
    if (dialog.exec() != QDialog::Accepted)
        return {mrCancel, {}};
    // The result alone separates an accepted empty text from a cancelled box: both carry an empty
    // value.
    return {mrOk, dialog.textValue()};
}

DialogAnswer runFile(const DialogRequest& request)
{
    const bool open = request.kind == DialogKind::OpenFile;
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                       qtFileFilter(request.filter));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? (request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                            : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExt);
    if (!request.value.isEmpty())
        dialog.selectFile(request.value);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {mrCancel, {}};
    // Several files travel in the one value separated by line feeds, so a caller that sets
    // multiSelect has to split it.
    return {mrOk,
            request.multiSelect ? dialog.selectedFiles().join(u'\n') : dialog.selectedFiles().constFirst()};
}

DialogAnswer runFolder(const DialogRequest& request)
{
    const QString folder =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.directory);
    if (folder.isEmpty())
        return {mrCancel, {}};
    return {mrOk, folder};
}

DialogAnswer runPrint(const DialogRequest& request)
{
    // This printer only carries choices into and out of the dialog; nothing is printed through it
    // here.
    QPrinter printer;
    if (!request.value.isEmpty())
        printer.setPrinterName(request.value);
    printer.setCopyCount(request.copies);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageNumbers);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (dialog.exec() != QDialog::Accepted)
        return {mrCancel, {}};
    // The dialog's own print-to-file printer has no queue: its file is the
    // answer, or the print could not begin.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // With two copies sent to a file the answer is mrOk, an empty printer name, 2 and the path; a
    // real queue fills the name and leaves the path empty.
    return {mrOk, toFile ? QString() : printer.printerName(), printer.copyCount(),
            toFile ? printer.outputFileName() : QString()};
}

} // namespace

DialogAnswer WidgetDialogService::run(const DialogRequest& request)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const QString message =
            QStringLiteral("Dialog with nobody to answer it: ") + testing::describe(request);
        // Reported before throwing, since a guard further up may swallow the exception.
        testing::reportFailure(message);
        throw testing::ScriptFailure(message);
    }
    switch (request.kind) {
    case DialogKind::Message:
        return runMessage(request);
    case DialogKind::Input:
        return runInput(request);
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
        return runFile(request);
    case DialogKind::Print:
        return runPrint(request);
    case DialogKind::Folder:
        return runFolder(request);
    }
    // The switch has no default, so a compiler can warn of a DialogKind without a case.
    return {};
}

} // namespace ui
