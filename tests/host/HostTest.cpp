/*
 * Tests the host from two sides. Some cases work inside the test program: they load the module,
 * feed it hand-over rows and read its data module through an exported symbol, or they parse
 * command lines. Others start the host program through `runHost` and judge it by its exit status,
 * its output and the files it writes into a temporary directory. `runHost` turns a timeout or a
 * crash into a negative status, so a check for 0 or 1 fails on either.
 */
#include "host/HostCommand.h"
#include "host/HostSession.h"
#include "host/LeaveWithoutStoring.h"
#include "host/ModuleLibrary.h"
#include "hostdb/HostDb.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Gives the first column of the first row as text, which is why counts are compared with u"0" and
// u"1". No row gives an empty string, the same as an empty value would.
QString scalar(db::Database& database, const char* sql)
{
    db::Query q(&database);
    q.SQL.Add(QString::fromUtf8(sql));
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// Stores one hand-over row: `order` goes to N_VALUE and the text to C_VALUE. The three values are
// bound as parameters, so they need no quoting in the SQL.
void leaveRow(db::Database& database, const char* name, int order, const char* value)
{
    db::Params p;
    const QString sql =
        QStringLiteral("INSERT INTO KORDA.KORDA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:n, :o, :v)");
    // The parameter list is empty until the names are read from the text, so this comes before
    // ParamByName.
    p.ParseSQL(sql);
    p.ParamByName(QStringLiteral("n")).SetAsString(QString::fromUtf8(name));
    p.ParamByName(QStringLiteral("o")).SetAsInteger(order);
    p.ParamByName(QStringLiteral("v")).SetAsString(QString::fromUtf8(value));
    database.Execute(sql, p);
}

struct HostRun {
    // The exit code of a normal end, -1 when the wait failed, -2 after a crash.
    int status;
    QString err;
    QString out;
};

// A sanitizer build of the host takes half a minute to start on a busy
// machine: the limit only catches a host that never ends.
HostRun runHost(const QStringList& args, int limitMs = 240000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windows be built and drawn without a display. The rest of
    // the environment is inherited, so library paths set for the tests still hold.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(KORDA_HOST_PROGRAM), args);
    // The wait also returns false for a program that could not be started, so that too comes back
    // as -1 with "timeout".
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        // The second wait collects the killed process; otherwise the QProcess would be destroyed
        // while its program still counts as running.
        p.waitForFinished();
        return {-1, QStringLiteral("timeout"), {}};
    }
    // An exit code means something only after a normal end, so a crash gets a value of its own.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromLocal8Bit(p.readAllStandardError()),
            QString::fromLocal8Bit(p.readAllStandardOutput())};
}

} // namespace

// One load per program: a C++ library stays mapped after dlclose, so its
// start block runs once, as on the host (load, DBSync..., LibExit, unload).
TEST(HostLoadsTheModule, DBSyncTakesTheHandOverRowsAndLibExitClearsTheReferences)
{
    // Declared before the library and so destroyed after it: the connection outlives the module
    // that was given its handle.
    HostSession session(HostOptions{});
    ModuleLibrary library;
    try {
        session.open();
    } catch (const db::DbError& e) {
        // FAIL returns from the case, so nothing below runs on a session that did not open.
        FAIL() << e.text().toStdString();
    }
    ASSERT_TRUE(library.load(QString::fromUtf8(KORDA_MODULE_FILE))) << library.error().toStdString();
    // The symbol is the address of the module's global pointer, not the pointer's value. Reading
    // `*reference` anew each time therefore shows what the module has done to it, up to the null
    // after LibExit.
    auto** reference = static_cast<TDataModule_Library**>(library.symbol("DataModule_Library"));
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(*reference, nullptr) << "the start block creates the data module on loading";
    EXPECT_FALSE((*reference)->Database1.Connected()) << "loading touches no database";

    struct Caso {
        const char* language; // nullptr: no LANGUAGE row
        int active;
    };
    // The active language goes 2, 1, 3, 1. Both an unknown name and an absent row must give 1, and
    // each follows a round with another number, so a language left over from the round before
    // would be noticed.
    for (const Caso& c : {Caso{"2", 2}, Caso{"espanhol", 1}, Caso{"3", 3}, Caso{nullptr, 1}}) {
        try {
            // The rows go in as 1, 2, 0, while the lines are expected as 0, 1, 2: their order has
            // to come from N_VALUE and not from the order of insertion.
            leaveRow(session.database(), "*BDE*SERVER NAME", 1, "X");
            if (c.language)
                leaveRow(session.database(), "*BDE*LANGUAGE", 2, c.language);
            leaveRow(session.database(), "*BDE*USER NAME", 0, "DEMO");
            library.dbSync(nullptr, session.handle(), nullptr);
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString();
        }
        // The `*BDE*` prefix is gone from the names. The whole list is compared, so in the last
        // round a LANGUAGE line kept from the third one would fail.
        QStringList expected{QStringLiteral("USER NAME=DEMO"), QStringLiteral("SERVER NAME=X")};
        if (c.language)
            expected << QStringLiteral("LANGUAGE=") + QString::fromUtf8(c.language);
        EXPECT_EQ((*reference)->Database1.Params.Lines(), expected);
        EXPECT_EQ((*reference)->siLangDispatcher_Main.ActiveLanguage(), c.active)
            << (c.language ? c.language : "-");
        // The module works on the host's own connection, not on a second one.
        EXPECT_EQ((*reference)->Database1.Handle(), session.handle());
        // DBSync has used up the rows. The next round counts on this, since it inserts the same
        // names again.
        EXPECT_EQ(scalar(session.database(), "SELECT COUNT(*) FROM KORDA.KORDA_SESSION"), u"0");
    }

    library.libExit();
    // LibExit clears the module's pointer, but the library is still mapped here, so the variable
    // itself can be read.
    EXPECT_EQ(*reference, nullptr);
    // The host's connection is still open.
    EXPECT_EQ(scalar(session.database(), "SELECT COUNT(*) FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"),
              u"1");
}

// A host that looks entries up by name needs them unmangled, so the names are checked in the
// module's dynamic symbol table as `nm -D` prints it.
TEST(HostLoadsTheModule, ExportsCarryTheirExactNames)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QString::fromUtf8(KORDA_MODULE_FILE)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    const QString out = QString::fromLocal8Bit(nm.readAllStandardOutput());
    for (const char* name : {"DBSync",
                             "LibExit",
                             "ex_imprime_nota_entrada_quibrera",
                             "ex_imprime_nota_entrada_quibrera_pelmora",
                             "ex_imprime_nota_entrada_quibrera_castruna",
                             "ex_ImpressaoNotaEntradaMurdesa",
                             "ex_imprime_nota_entrada_hanveloCP",
                             "ex_imprime_nota_entrada_dorquesa",
                             "ex_ImprimeNotaEntradaBolvena",
                             "ex_imprime_nota_entrada_suvrila",
                             "ex_imprime_nota_entrada_tarnicor",
                             "ex_imprime_nota_entrada_vintelo",
                             "ex_imprime_nota_entrada_quibrera_continuo",
                             "ex_imprime_nota_entrada_quibrera_sarquito",
                             "ex_imprime_nota_entrada_quibrera_norvela",
                             "ex_ImpressaoNotaEntradaTolvemar",
                             "ex_imprime_nota_entrada_velquira",
                             "ex_imprime_nota_entrada_lutrava",
                             "ex_ImprimeNotaEntradaLutravaNovo",
                             "ex_imprime_nota_entrada_mabesqui"}) {
        // The pattern covers a whole line, with `T` for a global symbol in the code section.
        // Without the end anchor, ex_imprime_nota_entrada_quibrera would be satisfied by
        // ex_imprime_nota_entrada_quibrera_pelmora.
        const QRegularExpression line(QStringLiteral(R"(^[0-9a-f]+ T %1$)").arg(QString::fromUtf8(name)),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(out).hasMatch()) << name;
    }
}

TEST(HostLauncher, RendersItsWindowAndReleasesTheModule)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("host.png"));
    const HostRun r = runHost({QStringLiteral("--screenshot"), png});
    // The status covers the shutdown as well: a crash while the module is released gives -2 even
    // when the picture was already written.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QImage image(png);
    // QImage does not report a file it cannot read; it stays null with width 0.
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
}

// The help speaks one language: Portuguese, Qt's own lines included.
TEST(HostLauncher, HelpInPortuguese)
{
    const HostRun r = runHost({QStringLiteral("--help")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Uso:"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Mostra a ajuda"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("banco de demonstração em memória"))) << r.out.toStdString();
    // The Portuguese lines above could stand beside untranslated ones, so typical English words
    // must be absent too. The search respects case.
    for (const char* ingles : {"Usage:", "Options:", "Arguments:", "Displays", "database"})
        EXPECT_FALSE(r.out.contains(QString::fromLatin1(ingles))) << ingles;
}

TEST(HostLauncher, RunsOnADatabaseFileAndLeavesNoHandOverRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korda.db"));
    try {
        // The file is made first because the host refuses a path that does not exist, as the end
        // of this case shows.
        hostdb::createDatabase(path, false);
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString();
    }
    const HostRun r = runHost({path, QStringLiteral("--language"), QStringLiteral("3"),
                               QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("s.png"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Opened only after the host has ended and through a connection of the test's own, so the
    // count shows what really stayed in the file.
    db::Database database;
    database.Params.SetValue(QStringLiteral("PATH"), path);
    database.Open();
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM KORDA.KORDA_SESSION"), u"0");

    const HostRun missing = runHost({dir.filePath(QStringLiteral("nao-existe.db"))});
    // Exactly 1 tells an orderly refusal from a crash (-2) and from a timeout (-1).
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(u"não existe")) << missing.err.toStdString();
}

// Each customer's print entry, called by the host through the loaded library
// with its own print component, prints its demo invoice into a file.
TEST(HostLauncher, PrintsEachCustomerLayoutIntoAFile)
{
    // `row` and `column` count from 1, as on the printed form, and `text` is what six characters
    // read from there must give.
    struct Caso {
        const char* entry;
        int row;
        int column;
        const char* text;
    };
    const Caso casos[] = {
        {"ex_imprime_nota_entrada_quibrera", 4, 117, "001234"},
        {"ex_imprime_nota_entrada_quibrera_pelmora", 3, 120, "002201"},
        {"ex_imprime_nota_entrada_quibrera_castruna", 2, 120, "003307"},
        {"ex_ImpressaoNotaEntradaMurdesa", 4, 128, "004410"},
        {"ex_imprime_nota_entrada_hanveloCP", 4, 144, "005121"},
        {"ex_imprime_nota_entrada_dorquesa", 6, 113, "005201"},
        {"ex_ImprimeNotaEntradaBolvena", 1, 127, "005202"},
        {"ex_imprime_nota_entrada_suvrila", 6, 70, "005301"},
        {"ex_imprime_nota_entrada_tarnicor", 4, 155, "005302"},
        {"ex_imprime_nota_entrada_vintelo", 7, 150, "005401"},
        {"ex_imprime_nota_entrada_quibrera_continuo", 4, 147, "005501"},
        {"ex_imprime_nota_entrada_quibrera_sarquito", 1, 147, "005502"},
        {"ex_imprime_nota_entrada_quibrera_norvela", 3, 147, "005503"},
        {"ex_ImpressaoNotaEntradaTolvemar", 2, 147, "005504"},
        {"ex_imprime_nota_entrada_velquira", 3, 86, "005505"},
        // Numbered on this first print from company 6's sequence.
        {"ex_imprime_nota_entrada_lutrava", 3, 130, "6101"},
        {"ex_ImprimeNotaEntradaLutravaNovo", 3, 130, "6101"},
        {"ex_imprime_nota_entrada_mabesqui", 2, 75, "XX"},
    };
    QTemporaryDir dir;
    // Each entry is printed by a host of its own on a new demo database. That is why both Lutrava
    // entries can expect 6101, the first number of the sequence.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entry);
        const QString txt = dir.filePath(QString::fromUtf8(c.entry) + QStringLiteral(".txt"));
        const HostRun r = runHost(
            {QStringLiteral("--print"), QString::fromUtf8(c.entry), QStringLiteral("--print-to"), txt});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QFile file(txt);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // Stops the case before a short print is indexed past its end.
        ASSERT_GE(lines.size(), c.row);
        // For the first entry this reads lines[3].mid(116, 6), which must be "001234". `mid` gives
        // fewer than six characters only where the line ends, so "6101" and "XX" also demand that
        // nothing follows them, not even a blank.
        EXPECT_EQ(lines[c.row - 1].mid(c.column - 1, 6), QString::fromUtf8(c.text))
            << lines[c.row - 1].toStdString();
    }
    // Company 3's demo invoice through the Dorquesa entry: that company's form.
    const QString empresa3 = dir.filePath(QStringLiteral("empresa3.txt"));
    const HostRun e3 = runHost({QStringLiteral("--print"), QStringLiteral("ex_imprime_nota_entrada_dorquesa"),
                                QStringLiteral("--invoice"), QStringLiteral("95204"),
                                QStringLiteral("--print-to"), empresa3});
    ASSERT_EQ(e3.status, 0) << e3.err.toStdString();
    QFile e3file(empresa3);
    ASSERT_TRUE(e3file.open(QIODevice::ReadOnly));
    const QStringList e3lines = QString::fromUtf8(e3file.readAll()).split(u'\n');
    ASSERT_GE(e3lines.size(), 7);
    // These indexes count from 0, unlike the table's: this is row 5, column 116. The check on row
    // 7 reads just two characters, so other text may follow that "XX".
    EXPECT_EQ(e3lines[4].mid(115, 6), QStringLiteral("005120")) << e3lines[4].toStdString();
    EXPECT_EQ(e3lines[6].mid(115, 2), QStringLiteral("XX")) << e3lines[6].toStdString();

    // The options are those of the text runs; only the file's extension differs, and it selects
    // the format.
    const HostRun pdf = runHost({QStringLiteral("--print"), QStringLiteral("ex_ImpressaoNotaEntradaMurdesa"),
                                 QStringLiteral("--print-to"), dir.filePath(QStringLiteral("m.pdf"))});
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();
    QFile file(dir.filePath(QStringLiteral("m.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");

    // DBSync is a real export of the module but not a print entry, so finding the symbol must not
    // be enough for the host to call it.
    const HostRun unknown = runHost({QStringLiteral("--print"), QStringLiteral("DBSync"),
                                     QStringLiteral("--print-to"), dir.filePath(QStringLiteral("x.txt"))});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("não exporta a impressão DBSync")))
        << unknown.err.toStdString();
}

// The demo's Vintelo invoice has an observation of two paragraphs: in the
// printer's bytes its line breaks are blanks on the observation's row, and
// the totals, the carrier and the stub keep their rows.
TEST(HostLauncher, VinteloObservationWithLineBreaksKeepsTheFormsRows)
{
    QTemporaryDir dir;
    const QString prn = dir.filePath(QStringLiteral("vintelo.prn"));
    const HostRun r = runHost({QStringLiteral("--print"), QStringLiteral("ex_imprime_nota_entrada_vintelo"),
                               QStringLiteral("--print-to"), prn});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(prn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One form feed means the invoice still fits on one page.
    EXPECT_EQ(bytes.count('\f'), 1);
    const QList<QByteArray> rows = bytes.split('\n');
    // Splitting gives one piece more than there are line feeds, so 69 pieces mean 68 rows ended by
    // one. A line break let through from the observation would make it 70.
    ASSERT_EQ(rows.size(), 69);
    // The two blanks after "7731." stand where the paragraphs were parted. The carriage return
    // stays at the end because the split takes only the line feed, and the text is compared in
    // Latin-1, one byte per character.
    EXPECT_EQ(rows[40],
              QByteArray(6, ' ') + QStringLiteral("Devolução parcial da carga 7731.  Conferido na doca 2 "
                                                  "pelo encarregado.\r")
                                       .toLatin1());
    EXPECT_TRUE(rows[46].endsWith("2.495,30\r")) << rows[46].toStdString();
    // C3 is the Latin-1 byte of Ã. The hex escape ends there because the O after it is not a hex
    // digit; a letter from A to F would be read into it.
    EXPECT_TRUE(rows[49].startsWith("        TRANSPORTES S\xc3O JO\xc3O LTDA")) << rows[49].toStdString();
    // This is the last row ended by a line feed, so one row too many or too few above would move
    // the number away from here.
    EXPECT_TRUE(rows[67].contains("005401")) << rows[67].toStdString();
}

// The screenshot of the editor ends by itself: the editor's questions on the
// way out are answered by the run, which stores nothing.
TEST(HostLauncher, EditorScreenshotEndsByItself)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("editor.png"));
    const HostRun r = runHost(
        {QStringLiteral("--workspace"), QStringLiteral("--edit-first"), QStringLiteral("--screenshot"), png});
    // A question left open would hold the host until the limit and come back as -1.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QImage image(png);
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
}

TEST(HostLauncher, LeavingWithoutStoringAnswersTheWayOut)
{
    struct Caso {
        ui::MsgDlgButtons buttons;
        ui::TModalResult answer;
    };
    // The answer depends on the whole set of buttons: No when Cancel is offered beside it, but Yes
    // when the choice is only between yes and no.
    for (const Caso& c :
         {Caso{ui::mbYesNoCancel, ui::mrNo}, Caso{ui::mbYesNo, ui::mrYes}, Caso{ui::mbOKCancel, ui::mrCancel},
          Caso{ui::mbOK, ui::mrOk}, Caso{ui::mbAbortRetryIgnore, ui::mrAbort}}) {
        SCOPED_TRACE(int(c.buttons));
        EXPECT_EQ(LeaveWithoutStoring::answerFor(c.buttons), c.answer);
    }
    // Only the address is kept, to tell later whether the very same service is back in place.
    ui::DialogService* before = &ui::dialogService();
    {
        // The object has to have a name: an unnamed one would be destroyed at the end of its own
        // statement, and the question below would go to the usual service.
        const LeaveWithoutStoring quietly;
        EXPECT_EQ(ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                 ui::mtConfirmation, ui::mbYesNoCancel),
                  ui::mrNo);
    }
    // Leaving the block destroyed the object, which must put the earlier service back; otherwise
    // later cases would have their dialogs answered for them.
    EXPECT_EQ(&ui::dialogService(), before);
}

namespace {

// Reads arguments without starting a program. A refusal gives nullopt, with the reason in `error`
// either from Qt's parser (an unknown option) or from readHostCommand (options that do not fit
// together).
std::optional<HostCommand> command(const QStringList& args, QString& error)
{
    QCommandLineParser parser;
    addHostOptions(parser);
    // The parser takes the first entry for the program's name and skips it, so without one the
    // first argument would be lost. `parse` returns its errors, where `process` would end the test
    // program.
    if (!parser.parse(QStringList{QStringLiteral("korda-host")} + args)) {
        error = parser.errorText();
        return std::nullopt;
    }
    return readHostCommand(parser, error);
}

} // namespace

// The command line as scripts/demo and the README pass it.
TEST(HostCommandLine, ReadsTheOptionsTheDemoPasses)
{
    struct Caso {
        QStringList args;
        bool workspace, editFirst;
        const char* screenshot;
        const char* database;
        int language;
    };
    // `--host-only` reads the same as no option at all. The last row shows a file name standing
    // between options; rows without one expect an empty path and language 1.
    const Caso casos[] = {
        {{}, false, false, "", "", 1},
        {{u"--workspace"_s}, true, false, "", "", 1},
        {{u"--host-only"_s}, false, false, "", "", 1},
        {{u"--host-only"_s, u"--screenshot"_s, u"/tmp/h.png"_s}, false, false, "/tmp/h.png", "", 1},
        {{u"--workspace"_s, u"--edit-first"_s, u"--screenshot"_s, u"e.png"_s}, true, true, "e.png", "", 1},
        {{u"--workspace"_s, u"my.db"_s, u"--language"_s, u"2"_s}, true, false, "", "my.db", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QString error;
        const std::optional<HostCommand> cmd = command(c.args, error);
        ASSERT_TRUE(cmd) << error.toStdString();
        EXPECT_EQ(cmd->workspace, c.workspace);
        EXPECT_EQ(cmd->editFirst, c.editFirst);
        EXPECT_EQ(cmd->screenshot, QString::fromUtf8(c.screenshot));
        EXPECT_EQ(cmd->options.databasePath, QString::fromUtf8(c.database));
        EXPECT_EQ(cmd->options.language, c.language);
        EXPECT_EQ(cmd->options.user, u"DEMO"_s);
        // No print was asked for, so the inner optional stays empty.
        EXPECT_FALSE(cmd->print);
    }
    QString error;
    const std::optional<HostCommand> print =
        command({u"--print"_s, u"ex_x"_s, u"--invoice"_s, u"95204"_s, u"--print-to"_s, u"a.txt"_s}, error);
    // Two optionals are tested: the outer one says that the line was accepted, the inner one that
    // it asks for a print. Both must hold before the fields are read.
    ASSERT_TRUE(print && print->print) << error.toStdString();
    EXPECT_EQ(print->print->entry, u"ex_x"_s);
    EXPECT_EQ(print->print->invoice, 95204);
    EXPECT_EQ(print->print->printTo, u"a.txt"_s);
}

TEST(HostCommandLine, RefusesOptionsThatDoNotGoTogether)
{
    // Each option here is known to the parser and has a value where it needs one, so the refusals
    // come from readHostCommand. The last row gives two file names, and its message carries their
    // count.
    const std::pair<QStringList, const char*> casos[] = {
        {{u"--host-only"_s, u"--workspace"_s},
         "--host-only não abre as notas de entrada: sem --workspace nem --edit-first."},
        {{u"--edit-first"_s}, "--edit-first abre a nota nas notas de entrada: use-o com --workspace."},
        {{u"--print-to"_s, u"a.txt"_s}, "--invoice e --print-to acompanham --print."},
        {{u"--company"_s, u"um"_s}, "--company e --language recebem um número."},
        {{u"a.db"_s, u"b.db"_s}, "Um só banco, não 2."},
    };
    for (const auto& [args, message] : casos) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        QString error;
        EXPECT_FALSE(command(args, error));
        // The full wording is compared, so changing a message in the host means changing it here
        // as well.
        EXPECT_EQ(error.toStdString(), message);
    }
}

// Every option scripts/demo documents in its head reaches a host that
// takes it (the script handles --prints itself).
TEST(HostCommandLine, TakesEveryOptionTheDemoScriptDocuments)
{
    // The path is joined at compile time from the source directory, so the case needs the source
    // tree where the tests run.
    QFile script(QStringLiteral(KORDA_SOURCE_DIR "/scripts/demo"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QCommandLineParser parser;
    addHostOptions(parser);
    QStringList documented;
    const QRegularExpression option(QStringLiteral("--([a-z-]+)"));
    for (const QString& line : QString::fromUtf8(script.readAll()).split(u'\n')) {
        // Only the usage lines in the script's head count, recognised by exactly this beginning
        // with its three blanks.
        if (!line.startsWith(u"#   scripts/demo"))
            continue;
        for (const QRegularExpressionMatch& m : option.globalMatch(line))
            if (m.captured(1) != u"prints")
                documented << m.captured(1);
    }
    // Without this, a change to the head's layout would leave the list empty and the loop below
    // would pass with nothing checked. An option named on two lines counts twice.
    EXPECT_GE(documented.size(), 4) << documented.join(u' ').toStdString();
    // The "x" serves as the value of an option that takes one and is a plain argument after one
    // that does not. Either way the parse fails only when the name is unknown; whether "x" is a
    // sensible value is not looked at here.
    for (const QString& name : documented)
        EXPECT_TRUE(parser.parse({u"korda-host"_s, u"--"_s + name, u"x"_s}))
            << parser.errorText().toStdString();

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("host.png"));
    // The parser alone does not show that the program obeys the option, so it is also run for
    // real.
    const HostRun r = runHost({QStringLiteral("--host-only"), QStringLiteral("--screenshot"), png});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
    const HostRun both = runHost({QStringLiteral("--host-only"), QStringLiteral("--workspace")});
    EXPECT_EQ(both.status, 1);
    // The program puts its own name before the message and ends it with a line break, neither of
    // which is in the text that readHostCommand gives.
    EXPECT_TRUE(both.err.contains(
        u"korda-host: --host-only não abre as notas de entrada: sem --workspace nem --edit-first.\n"_s))
        << both.err.toStdString();
}
