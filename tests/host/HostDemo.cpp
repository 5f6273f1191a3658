#include "tests/host/HostDemo.h"

#include "host/HostWindow.h"
#include "module/fiscal_docs/U_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

void HostDemoTest::SetUp()
{
    peers.start();
    try {
        session.open();
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString();
    }
    ASSERT_TRUE(library.load(QString::fromUtf8(KORDA_MODULE_FILE))) << library.error().toStdString();
    // The module's start block ran when the program loaded it; a case before
    // this one may have ended it with LibExit.
    if (!DataModule_Library)
        IniciaBiblioteca();
    session.leaveHandOver();
    library.dbSync(nullptr, session.handle(), nullptr);
    session.logIn();
    m_hook =
        ui::Application::setExceptionHook([this](std::exception_ptr e) { erros << ui::exceptionText(e); });
    janela = std::make_unique<HostWindow>(library, session.handOverLines());
    janela->show();
}

void HostDemoTest::TearDown()
{
    if (!library.loaded())
        return;
    // The host's way out: the module's windows, then LibExit.
    janela.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::Application::setExceptionHook(m_hook);
    library.libExit();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

void HostDemoTest::entrada(const char* button, const QString& caption)
{
    auto* b = janela->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_NE(b->menu(), nullptr) << button;
    for (QAction* a : b->menu()->actions())
        if (a->text() == caption) {
            a->trigger();
            return;
        }
    FAIL() << "no entry \"" << caption.toStdString() << "\" under " << button;
}

void HostDemoTest::botao(const char* button)
{
    auto* b = janela->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

QString HostDemoTest::valor(const QString& sql)
{
    const QStringList l = linhas(sql);
    return l.isEmpty() ? QString() : l.first();
}

QStringList HostDemoTest::linhas(const QString& sql)
{
    db::Query q(&banco());
    q.SQL.Add(sql);
    QStringList r;
    try {
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.text().toStdString() << " | " << sql.toStdString();
    }
    return r;
}

QStringList logGerenciador(TF_eDoc& gerenciador)
{
    QStringList l;
    for (const TLinhaLogEdoc& linha : gerenciador.nucleo().log())
        l << linha.texto;
    return l;
}

::testing::AssertionResult emOrdem(const QStringList& linhas, const QStringList& esperadas)
{
    qsizetype de = 0;
    for (const QString& e : esperadas) {
        const qsizetype i = linhas.indexOf(e, de);
        if (i < 0)
            return ::testing::AssertionFailure()
                   << "\"" << e.toStdString() << "\" missing after line " << de << " of:\n"
                   << linhas.join(u'\n').toStdString();
        de = i + 1;
    }
    return ::testing::AssertionSuccess();
}
