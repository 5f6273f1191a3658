#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <utility>

namespace ui {

// Message dialogs, input boxes, file and print dialogs: all of them go through
// one service (DialogService), so that tests can answer them by script.

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum MsgDlgBtn : unsigned {
    mbNone = 0,
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

inline constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr MsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;
inline constexpr MsgDlgButtons mbYesAllNoAllCancel = mbYes | mbYesToAll | mbNo | mbNoToAll | mbCancel;

// Results of dialogs and modal forms, with Delphi's values (a Yes is 6).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrHelp = 9;
inline constexpr TModalResult mrAll = 12;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

// MessageBox flags and results, with the Windows values.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The result a button gives (mbYes -> mrYes).
TModalResult resultOf(MsgDlgBtn button);
// The Portuguese caption of a button ("Sim", "Não", "Cancelar", ...).
QString buttonCaption(MsgDlgBtn button);
// The buttons of a set in the order they are shown.
QList<MsgDlgBtn> buttonsInOrder(MsgDlgButtons buttons);
// The dialog title of a message type ("Aviso", "Erro", "Informação", "Confirmação").
QString dialogTitle(MsgDlgType type);

enum class DialogKind { Message, Input, OpenFile, SaveFile, Print, Folder };

// Everything a dialog shows; the script records it as it stands.
struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString title;
    QString text;               // message, or the prompt of an input box
    MsgDlgType type = mtCustom; // the icon; mtCustom shows none
    MsgDlgButtons buttons = mbOK;
    MsgDlgBtn defaultButton = mbNone;
    MsgDlgBtn cancelButton = mbNone; // the one Esc and the close box answer
    QString value;                   // input default, proposed file name
    QString filter;                  // file dialogs, in Delphi's "Text|*.txt|All|*.*" form
    QString directory;
    QString defaultExt;
    bool pageNumbers = false; // print dialog: offers the choice of pages
    int copies = 1;           // print dialog: the copies proposed
    bool multiSelect = false; // open dialog: several files, one per line of the answer
};

struct DialogAnswer {
    DialogAnswer(TModalResult result = mrNone, QString value = {}, int copies = 0, QString outputFile = {})
        : result(result)
        , value(std::move(value))
        , copies(copies)
        , outputFile(std::move(outputFile))
    {
    }
    TModalResult result = mrNone;
    QString value;      // text typed, file chosen, printer chosen
    int copies = 0;     // print dialog: the copies chosen (0: as proposed)
    QString outputFile; // print dialog: the PDF file printed into instead of a printer
};

// Shows dialogs. The program uses the widget service; tests install a script.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual DialogAnswer run(const DialogRequest& request) = 0;
};

// Installs a service (nullptr: the real dialogs) and returns the previous one.
DialogService* setDialogService(DialogService* service);
DialogService& dialogService();

// Delphi's MessageDlg. The default button, when not given, is OK, else Yes,
// else the first button; Esc answers Cancel, else No, else OK.
TModalResult MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int helpCtx = 0);
TModalResult MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, int helpCtx,
                        MsgDlgBtn defaultButton);
// The default button comes after the help context, as in Delphi.
TModalResult MessageDlg(const QString& msg, MsgDlgType type, MsgDlgButtons buttons, MsgDlgBtn) = delete;

// Application.MessageBox: own title, Windows flags; returns IDOK, IDYES, ...
int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

// An OK message without icon under the application's title.
void ShowMessage(const QString& msg);

// Returns the typed text, or `defaultValue` when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
// Returns true on OK and then updates `value`.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);

// File dialogs with the fields module code sets (TOpenDialog / TSaveDialog).
struct OpenDialog {
    QString Title;
    QString Filter; // "XML|*.xml|Todos|*.*"
    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    bool MultiSelect = false; // ofAllowMultiSelect: Files holds every chosen file
    QStringList Files;
    bool Execute();
};

struct SaveDialog {
    QString Title;
    QString Filter;
    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    bool Execute();
};

// An existing folder (SelectDirectory): on OK, Directory is the chosen one.
struct FolderDialog {
    QString Title;
    QString Directory; // where it starts
    bool Execute();
};

// The printer choice (TPrintDialog): on OK, PrinterName and Copies are the
// chosen printer and number of copies; OutputFile, when not empty, the PDF
// file the dialog's print-to-file printer writes instead.
struct PrintDialog {
    QString Title;
    QString PrinterName;
    int Copies = 1;
    QString OutputFile;
    bool PageNumbers = false; // lets the user choose the pages (poPageNums)
    bool Execute();
};

// "XML|*.xml;*.XML|Todos|*.*" -> "XML (*.xml *.XML);;Todos (*.*)"
QString qtFileFilter(const QString& delphiFilter);

} // namespace ui
