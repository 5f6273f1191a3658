/*
 * Exercises the application layer around event handlers: exceptions caught by guard and passed to
 * the hook, the hourglass cursor, timers, pending events, screenshots and Qt's translations.
 * Handlers run through guard, connectGuarded or the timer, and the texts that reach the hook are
 * read from the errors list. Several tests throw on purpose and then go on using the same button,
 * cursor or timer, to show that a failure does not disable it.
 */
#include "TestForm.h"
#include "UiTest.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Timer.h"

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

class ApplicationObject : public UiTest {};

TEST_F(ApplicationObject, GuardDeliversErrorsAndSwallowsTheSilentAbort)
{
    EXPECT_TRUE(ui::guard([] {}));
    // An abort makes guard return false but leaves no entry in errors.
    EXPECT_FALSE(ui::guard([] { rtl::Abort(); }));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(ui::guard([] { throw std::runtime_error("Atenção! Falhou."); }));
    // A thrown int carries no message, so it is reported with the fixed text \"Erro
    // desconhecido\".
    EXPECT_FALSE(ui::guard([] { throw 42; }));
    EXPECT_EQ(errors, (QStringList{u"Atenção! Falhou."_s, u"Erro desconhecido"_s}));
}

TEST_F(ApplicationObject, AFailingHookIsContained)
{
    // The hook itself throws while handling \"erro\". If that second exception left guard, the
    // test would fail instead of reaching the comparison.
    ui::Application::setExceptionHook([](std::exception_ptr) { throw std::runtime_error("hook"); });
    EXPECT_FALSE(ui::guard([] { throw std::runtime_error("erro"); }));
}

TEST_F(ApplicationObject, ConnectGuardedRoutesSlotExceptionsToTheHook)
{
    QPushButton button;
    int clicks = 0;
    ui::connectGuarded(&button, &QPushButton::clicked, &button, [&](bool) {
        // Counted before the throw, so two clicks prove that the first exception did not break the
        // connection.
        ++clicks;
        throw std::runtime_error("no clique");
    });
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(errors, (QStringList{u"no clique"_s, u"no clique"_s}));
}

TEST_F(ApplicationObject, HourglassScopesNest)
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        ui::HourglassCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        try {
            // The throw destroys the inner scope early. It must take back its own cursor and leave
            // the outer one showing.
            ui::HourglassCursor inner;
            throw std::runtime_error("falha");
        } catch (const std::runtime_error&) {
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ApplicationObject, TimerTicksWhileEnabledThroughTheGuard)
{
    ui::Timer timer;
    EXPECT_FALSE(timer.Enabled());
    int ticks = 0;
    timer.OnTimer = [&](QObject*) {
        // Throws on the second tick alone. The wait below asks for a third, so it succeeds if the
        // timer keeps running after an error.
        if (++ticks == 2)
            throw std::runtime_error("tique");
    };
    timer.setInterval(1);
    timer.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    timer.setEnabled(false);
    const int stopped = ticks;
    // Twenty milliseconds is many times the one-millisecond interval, so a timer still running
    // would show up in the count.
    QTest::qWait(20);
    EXPECT_EQ(ticks, stopped);
    EXPECT_EQ(errors, QStringList{u"tique"_s});
}

TEST_F(ApplicationObject, ProcessMessagesRunsPendingEvents)
{
    bool ran = false;
    // The queued connection puts the call off until events are processed; a direct one would run
    // at once and prove nothing.
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    ui::Application::ProcessMessages();
    EXPECT_TRUE(ran);
}

TEST(Screenshot, AFormNeverShownRendersToAPng)
{
    TF_Teste form;
    auto* panel = ui::create<QWidget>(&form, u"Panel_Cor"_s);
    panel->setMinimumSize(40, 20);
    form.layout()->addWidget(panel);
    // The blue part is the high byte of the three: AE is blue, FF green and FF red, which gives
    // QColor(255, 255, 0xAE) below.
    ui::setControlColor(panel, 0x00AEFFFF);
    form.B_Exclui->setText(u"&Exclui"_s);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"tela.png"_s);
    QString error;
    ASSERT_TRUE(ui::grabToPng(&form, path, &error)) << error.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), form.size());
    // The panel is a direct child, so its geometry is in the form's coordinates, which match the
    // pixels of an image of the same size.
    const QPoint centre = panel->geometry().center();
    EXPECT_EQ(image.pixelColor(centre), QColor(255, 255, 0xAE));

    // The folder nada does not exist, so the file cannot be written and the reason must come back
    // in error.
    EXPECT_FALSE(ui::grabToPng(&form, dir.filePath(u"nada/tela.png"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

TEST(QtTranslations, QtsOwnDialogsSpeakPortugueseOnceInstalled)
{
    ASSERT_TRUE(ui::installQtTranslations());
    EXPECT_TRUE(ui::installQtTranslations()) << "a second call keeps the one translator";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}
