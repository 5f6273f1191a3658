#include "platform/os/OsError.h"
#include "platform/os/RecordingShell.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(ShellTest, RecordingShellIsInstalledWhileItLivesAndRecordsFiles)
{
    QString folder;
    {
        os::RecordingShell recording;
        EXPECT_EQ(&os::shell(), &recording);
        folder = os::shell().tempFolder();
        EXPECT_TRUE(QDir(folder).exists());
        const QString file = folder + QStringLiteral("/a.pdf");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF");
        out.close();

        os::shell().print(file);
        os::shell().open(file);
        EXPECT_EQ(recording.printed(), QStringList{file});
        EXPECT_EQ(recording.printedContents(), QList<QByteArray>{"%PDF"});
        EXPECT_EQ(recording.opened(), QStringList{file});

        recording.failWith(QStringLiteral("sem impressora"));
        EXPECT_THROW(os::shell().print(file), os::Error);
        EXPECT_EQ(recording.printed().size(), 1);
    }
    EXPECT_NE(dynamic_cast<os::SystemShell*>(&os::shell()), nullptr);
    EXPECT_FALSE(QDir(folder).exists());
}

TEST(ShellTest, MissingFilesAreRefusedByBothShells)
{
    os::SystemShell system;
    QString message;
    try {
        system.print(QStringLiteral("/nao/existe.pdf"));
    } catch (const os::Error& e) {
        message = e.message();
    }
    EXPECT_EQ(message, u"Arquivo não encontrado: /nao/existe.pdf");
    os::RecordingShell recording;
    EXPECT_THROW(recording.open(QStringLiteral("/nao/existe.pdf")), os::Error);
    EXPECT_TRUE(recording.opened().isEmpty());
}
