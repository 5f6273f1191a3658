/*
 * Turns each dialog call into a DialogRequest, hands it to the current DialogService and carries
 * the DialogAnswer back as a result code, an updated argument or changed dialog fields. The button
 * sets, the default button and the one answered by Esc are worked out here, so a service receives
 * them already decided. Input, file, folder and print dialogs write back only after mrOk; on
 * anything else the caller's values stay as they were. The installed service is one pointer shared
 * by the whole process and read without a lock.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/WidgetDialogService.h"

#include <QList>
#include <QStringList>

namespace ui {

namespace {

// Not owned: it is never deleted here, so whoever installs a service must keep it alive until it
// is replaced. Null selects the widget service.
DialogService* g_service = nullptr;

// This order decides both what buttonsInOrder() returns and which button delphiDefaultButton()
// falls back to. A button added to MsgDlgBtn but not here would be left out of every ordered list.
constexpr MsgDlgBtn kButtonOrder[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                      mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,  mbClose};

MsgDlgBtn delphiDefaultButton(MsgDlgButtons buttons)
{
    if (buttons & mbOK)
        return mbOK;
    if (buttons & mbYes)
        return mbYes;
    // Reached for sets without OK and Yes: mbAbortRetryIgnore gives Abort, Retry, Ignore, so Abort
    // becomes the default. An empty set gives mbNone.
    const auto order = buttonsInOrder(buttons);
    return order.isEmpty() ? mbNone : order.first();
}

MsgDlgBtn delphiCancelButton(MsgDlgButtons buttons)
{
    if (buttons & mbCancel)
        return mbCancel;
    if (buttons & mbNo)
        return mbNo;
    // A set without Cancel, No and OK, such as mbAbortRetryIgnore, yields mbNone, so the request
    // names no button for Esc.
    return (buttons & mbOK) ? mbOK : mbNone;
}

// The buttons of a MessageBox in Windows' order, which decides MB_DEFBUTTONn.
QList<MsgDlgBtn> messageBoxButtons(unsigned flags)
{
    // The low four bits hold the button set: MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF is
    // 0x4, so Yes and No. MB_OK and values without a case both end in the default branch.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {mbOK, mbCancel};
    case MB_ABORTRETRYIGNORE:
        return {mbAbort, mbRetry, mbIgnore};
    case MB_YESNOCANCEL:
        return {mbYes, mbNo, mbCancel};
    case MB_YESNO:
        return {mbYes, mbNo};
    case MB_RETRYCANCEL:
        return {mbRetry, mbCancel};
    default:
        return {mbOK};
    }
}

MsgDlgType messageBoxIcon(unsigned flags)
{
    // The icon sits in the second hex digit: 0x24 & 0xF0 is 0x20, a confirmation. MB_ICONSTOP and
    // MB_ICONEXCLAMATION have the same values as MB_ICONERROR and MB_ICONWARNING, so a case of
    // their own would not compile.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return mtError;
    case MB_ICONQUESTION:
        return mtConfirmation;
    case MB_ICONWARNING:
        return mtWarning;
    case MB_ICONINFORMATION:
        return mtInformation;
    default:
        return mtCustom;
    }
}

} // namespace

TModalResult resultOf(MsgDlgBtn button)
{
    // There is no default branch, so a compiler can warn when a new button is not handled. mbNone
    // and combined values drop through to mrNone.
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrHelp;
    case mbClose:
        return mrClose;
    case mbNone:
        break;
    }
    return mrNone;
}

QString buttonCaption(MsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return QStringLiteral("Sim");
    case mbNo:
        return QStringLiteral("Não");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("Cancelar");
    case mbAbort:
        return QStringLiteral("Abortar");
    case mbRetry:
        return QStringLiteral("Repetir");
    case mbIgnore:
        return QStringLiteral("Ignorar");
    case mbAll:
        return QStringLiteral("Todos");
    case mbNoToAll:
        return QStringLiteral("Não para todos");
    case mbYesToAll:
        return QStringLiteral("Sim para todos");
    case mbHelp:
        return QStringLiteral("Ajuda");
    case mbClose:
        return QStringLiteral("Fechar");
    case mbNone:
        break;
    }
    return {};
}

QList<MsgDlgBtn> buttonsInOrder(MsgDlgButtons buttons)
{
    QList<MsgDlgBtn> order;
    for (MsgDlgBtn b : kButtonOrder)
        if (buttons & b)
            order.append(b);
    return order;
}

QString dialogTitle(MsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Aviso");
    case mtError:
        return QStringLiteral("Erro");
    case mtInformation:
        return QStringLiteral("Informação");
    case mtConfirmation:
        return QStringLiteral("Confirmação");
    case mtCustom:
        break;
    }
    // Custom messages have no title of their own and take the application's.
    return Application::title();
}

DialogService* setDialogService(DialogService* service)
{
    // The old pointer is handed back so that a caller can install its service for a while and then
    // restore what was there before.
    return std::exchange(g_service, service);
}

DialogService& dialogService()
{
    // Constructed on the first call, even when another service is installed, and kept until the
    // program ends.
    static WidgetDialogService widgets;
    return g_service ? *g_service : widgets;
}

TModalResult MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int helpCtx)
{
    // mbNone means no preference and leaves the choice of default to the other overload.
    return MessageDlg(msg, type, buttons, helpCtx, mbNone);
}

TModalResult MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int /*helpCtx*/,
                        MsgDlgBtn defaultButton)
{
    DialogRequest request;
    request.kind = DialogKind::Message;
    request.title = dialogTitle(type);
    request.text = msg;
    request.type = type;
    request.buttons = buttons;
    // A requested default counts only if it is in the set: mbYesNo with mbNo keeps No, while
    // mbYesNo with mbCancel falls back to Yes.
    request.defaultButton =
        (defaultButton != mbNone && (buttons & defaultButton)) ? defaultButton : delphiDefaultButton(buttons);
    request.cancelButton = delphiCancelButton(buttons);
    return dialogService().run(request).result;
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    const auto list = messageBoxButtons(flags);
    DialogRequest request;
    request.kind = DialogKind::Message;
    request.title = caption;
    request.text = text;
    request.type = messageBoxIcon(flags);
    // A new DialogRequest already contains mbOK; without clearing it, a Yes/No box would also
    // offer OK.
    request.buttons = {};
    for (MsgDlgBtn b : list)
        request.buttons |= b;
    // The third hex digit is the zero-based default: MB_DEFBUTTON2 is 0x100, index 1, which is No
    // in a Yes/No box. An index past the last button falls back to the first.
    const qsizetype index = (flags & 0xF00) >> 8;
    request.defaultButton = list.value(index < list.size() ? index : 0);
    // Esc maps to Cancel, or to OK when that is the sole button. Yes/No and Abort/Retry/Ignore
    // boxes get mbNone, because neither has a neutral way out.
    request.cancelButton = (request.buttons & mbCancel) ? mbCancel : (list.size() == 1 ? mbOK : mbNone);
    // ID* values equal the mr* values of the same buttons.
    return dialogService().run(request).result;
}

void ShowMessage(const QString& msg)
{
    DialogRequest request;
    request.kind = DialogKind::Message;
    request.title = Application::title();
    request.text = msg;
    request.type = mtCustom;
    request.buttons = mbOK;
    request.defaultButton = mbOK;
    request.cancelButton = mbOK;
    dialogService().run(request);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.title = caption;
    request.text = prompt;
    request.value = value;
    request.buttons = mbOKCancel;
    request.defaultButton = mbOK;
    request.cancelButton = mbCancel;
    const DialogAnswer answer = dialogService().run(request);
    // On cancel `value` is left untouched. An empty text confirmed with OK still counts as an
    // answer.
    if (answer.result != mrOk)
        return false;
    value = answer.value;
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    // Cancelling and confirming the unchanged default look the same to the caller; InputQuery()
    // tells them apart.
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

namespace {

// OpenDialog and SaveDialog share no base class; the template relies on both having fields of the
// same names.
template <class D> bool runFileDialog(D& dialog, DialogKind kind)
{
    DialogRequest request;
    request.kind = kind;
    request.title = dialog.Title;
    request.filter = dialog.Filter;
    request.directory = dialog.InitialDir;
    request.value = dialog.FileName;
    request.defaultExt = dialog.DefaultExt;
    request.buttons = mbOKCancel;
    request.defaultButton = mbOK;
    request.cancelButton = mbCancel;
    const DialogAnswer answer = dialogService().run(request);
    // OK without a file name is treated like a cancel, so FileName is never overwritten with an
    // empty string.
    if (answer.result != mrOk || answer.value.isEmpty())
        return false;
    dialog.FileName = answer.value;
    return true;
}

} // namespace

bool OpenDialog::Execute()
{
    // A single choice takes the shared path, which writes FileName; Files is filled by the branch
    // below.
    if (!MultiSelect)
        return runFileDialog(*this, DialogKind::OpenFile);
    DialogRequest request;
    request.kind = DialogKind::OpenFile;
    request.title = Title;
    request.filter = Filter;
    request.directory = InitialDir;
    request.value = FileName;
    request.defaultExt = DefaultExt;
    request.buttons = mbOKCancel;
    request.defaultButton = mbOK;
    request.cancelButton = mbCancel;
    request.multiSelect = true;
    const DialogAnswer answer = dialogService().run(request);
    if (answer.result != mrOk || answer.value.isEmpty())
        return false;
    // The answer holds one path per line, and skipping empty parts lets it end with a newline:
    // "a\nb\n" gives two files.
    Files = answer.value.split(u'\n', Qt::SkipEmptyParts);
    // value(0) gives an empty string for an empty list, where indexing would be out of range. An
    // answer of newlines alone ends there and returns false.
    FileName = Files.value(0);
    return !Files.isEmpty();
}

bool SaveDialog::Execute()
{
    return runFileDialog(*this, DialogKind::SaveFile);
}

bool FolderDialog::Execute()
{
    DialogRequest request;
    request.kind = DialogKind::Folder;
    request.title = Title;
    request.directory = Directory;
    request.buttons = mbOKCancel;
    request.defaultButton = mbOK;
    request.cancelButton = mbCancel;
    const DialogAnswer answer = dialogService().run(request);
    if (answer.result != mrOk || answer.value.isEmpty())
        return false;
    Directory = answer.value;
    return true;
}

bool PrintDialog::Execute()
{
    DialogRequest request;
    request.kind = DialogKind::Print;
    request.title = Title;
    request.value = PrinterName;
    request.pageNumbers = PageNumbers;
    // At least one copy is proposed, so a Copies of 0 or less is sent as 1.
    request.copies = qMax(1, Copies);
    request.buttons = mbOKCancel;
    request.defaultButton = mbOK;
    request.cancelButton = mbCancel;
    const DialogAnswer answer = dialogService().run(request);
    if (answer.result != mrOk)
        return false;
    // Unlike the file dialogs, an empty value with OK is still a success here: the printer already
    // set stays.
    if (!answer.value.isEmpty())
        PrinterName = answer.value;
    if (answer.copies > 0)
        Copies = answer.copies;
    // Assigned even when empty, so that a PDF path from an earlier run does not redirect this one.
    OutputFile = answer.outputFile;
    return true;
}

QString qtFileFilter(const QString& delphiFilter)
{
    const QStringList parts = delphiFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses, so a description
        // that already shows them ("XML (*.xml)") stays as it is.
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace ui
