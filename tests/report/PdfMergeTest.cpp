// Merging PDF files into one: nothing planted beside the target is written
// through, and the merged file is its owner's alone.
#include "platform/report/PdfMerge.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

report::Document umaPagina()
{
    report::Document doc;
    doc.pages.emplace_back();
    return doc;
}

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PdfMerge, PlantedLinksAreNotFollowedAndTheMergeIsTheOwnersAlone)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString entrada = pasta.filePath(QStringLiteral("a.pdf"));
    report::writePdf(umaPagina(), entrada);
    const QString vitima = pasta.filePath(QStringLiteral("vitima.txt"));
    {
        QFile f(vitima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intocado");
    }
    const QString saida = pasta.filePath(QStringLiteral("Merge.pdf"));
    // A link where the partial file used to be written, and one at the target.
    ASSERT_TRUE(QFile::link(vitima, saida + QStringLiteral(".part")));
    report::mergePdf({entrada, entrada}, saida);
    EXPECT_EQ(conteudo(vitima), QByteArray("intocado"));
    ASSERT_TRUE(QFile::remove(saida));
    ASSERT_TRUE(QFile::link(vitima, saida));
    report::mergePdf({entrada, entrada}, saida);
    EXPECT_EQ(conteudo(vitima), QByteArray("intocado"));

    const QFileInfo mesclado(saida);
    EXPECT_FALSE(mesclado.isSymLink());
    EXPECT_EQ(report::pdfPageCount(saida), 2);
    EXPECT_EQ(mesclado.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // The partial file is not left behind.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("Merge.pdf"),
                           QStringLiteral("Merge.pdf.part"), QStringLiteral("vitima.txt")}));
}
