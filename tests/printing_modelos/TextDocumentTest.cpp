#include "platform/office/TextDocument.h"
#include "platform/office/NewDocument.h"
#include "platform/office/OfficeError.h"
#include "platform/os/PrintQueue.h"
#include "platform/os/RecordingShell.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

QString grava(const QTemporaryDir& pasta, const QString& nome, const QByteArray& bytes)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return caminho;
}

// The entries of a package in their stored order, with their compression.
QStringList entradas(const QString& caminho)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    QStringList nomes;
    if (!z)
        return nomes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        nomes << QString::fromUtf8(st.name) + (st.comp_method == ZIP_CM_STORE ? u" (store)"_s : QString());
    }
    zip_discard(z);
    return nomes;
}

const office::PlaceholderValues valores{{u"NOME"_s, u"Maria & Filhos"_s}, {u"cidade"_s, u"Campo Grande"_s}};

TEST(TextDocument, ReplacesEveryPlaceholderOfBothKindsIgnoringCase)
{
    struct Caso {
        const char* nome;
        office::PackageKind kind;
        QByteArray corpo;
        QString texto;
        int substituidos;
    } casos[] = {
        {"odt plain", office::PackageKind::Odt,
         "<text:p>Sr. &lt;&lt;NOME&gt;&gt;, de &lt;&lt;Cidade&gt;&gt;; &lt;&lt;nome&gt;&gt; outra "
         "vez</text:p>",
         u"Sr. Maria & Filhos, de Campo Grande; Maria & Filhos outra vez"_s, 3},
        {"odt split over spans", office::PackageKind::Odt,
         "<text:p>A &lt;&lt;NO<text:span>ME&gt;</text:span>&gt; fim</text:p>", u"A Maria & Filhos fim"_s, 1},
        {"docx split over runs", office::PackageKind::Docx,
         "<w:p><w:r><w:t>De: &lt;&lt;</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>NOME</w:t></w:r>"
         "<w:r><w:t>&gt;&gt; e &lt;&lt;CIDADE&gt;&gt;</w:t></w:r></w:p>",
         u"De: Maria & Filhos e Campo Grande"_s, 2},
        {"unknown and unclosed stay", office::PackageKind::Docx,
         "<w:p><w:r><w:t>&lt;&lt;OUTRO&gt;&gt; &lt;&lt;&lt;NOME&gt;&gt; &lt;&lt;NOME</w:t></w:r></w:p>",
         u"<<OUTRO>> <Maria & Filhos <<NOME"_s, 1},
        {"field codes are not text", office::PackageKind::Docx,
         "<w:p><w:r><w:instrText>&lt;&lt;NOME&gt;&gt;</w:instrText></w:r><w:r><w:t>x</w:t></w:r></w:p>",
         u"x"_s, 0},
    };
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = grava(pasta, u"modelo"_s, office::newTextPackage(c.kind, c.corpo));
        office::TextDocument doc(caminho);
        EXPECT_EQ(doc.replacePlaceholders(valores), c.substituidos);
        const QString copia = pasta.filePath(u"copia"_s);
        doc.saveAs(copia);
        EXPECT_EQ(office::TextDocument(copia).text(), c.texto);
        EXPECT_EQ(office::TextDocument(caminho).kind(), c.kind);
    }
}

TEST(TextDocument, InsertedTextIsNotSearchedAgainAndBlanksAreKept)
{
    QTemporaryDir pasta;
    const QString caminho =
        grava(pasta, u"m.docx"_s,
              office::newTextPackage(office::PackageKind::Docx,
                                     "<w:p><w:r><w:t>[&lt;&lt;A&gt;&gt;]</w:t></w:r></w:p>"));
    office::TextDocument doc(caminho);
    EXPECT_EQ(doc.replacePlaceholders({{u"A"_s, u" <<B>> "_s}, {u"B"_s, u"nunca"_s}}), 1);
    doc.saveAs(caminho);
    EXPECT_EQ(office::TextDocument(caminho).text(), u"[ <<B>> ]"_s);
    const QByteArray xml = office::replacePlaceholdersInXml(
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>&lt;&lt;A&gt;&gt;</w:t></w:r></w:p></w:body>"
        "</w:document>",
        office::PackageKind::Docx, {{u"A"_s, u" x "_s}});
    EXPECT_TRUE(xml.contains("<w:t xml:space=\"preserve\"> x </w:t>")) << xml.toStdString();
}

TEST(TextDocument, SavingKeepsTheOtherEntriesInPlace)
{
    QTemporaryDir pasta;
    const QString caminho =
        grava(pasta, u"m.odt"_s,
              office::newTextPackage(office::PackageKind::Odt, "<text:p>&lt;&lt;NOME&gt;&gt;</text:p>"));
    office::TextDocument doc(caminho);
    doc.replacePlaceholders(valores);
    doc.saveAs(pasta.filePath(u"n.odt"_s));
    EXPECT_EQ(entradas(pasta.filePath(u"n.odt"_s)),
              (QStringList{u"mimetype (store)"_s, u"META-INF/manifest.xml"_s, u"content.xml"_s}));
    EXPECT_EQ(office::TextDocument(caminho).text(), u"<<NOME>>"_s) << "the template itself stays as it was";
}

TEST(TextDocument, NotAPackageIsRefused)
{
    QTemporaryDir pasta;
    const QString doc = grava(pasta, u"antigo.doc"_s, QByteArray("\xD0\xCF\x11\xE0 binario", 12));
    EXPECT_FALSE(office::isTextPackage(doc));
    EXPECT_TRUE(office::isTextPackage(
        grava(pasta, u"x.odt"_s, office::newTextPackage(office::PackageKind::Odt, {}))));
    try {
        office::TextDocument d(doc);
        ADD_FAILURE() << "no error";
    } catch (const office::Error& e) {
        EXPECT_EQ(e.message(), u"O arquivo %1 não é um documento ODT ou DOCX."_s.arg(doc));
    }
}

// A shared printer: someone else's job never leaves it; the module waits
// only for its own, and no longer than its limit.
TEST(PrintQueue, WaitsForItsOwnJobOnlyAndAtMostTheLimit)
{
    os::RecordingShell shell;
    QTemporaryDir pasta;
    const QString pdf = grava(pasta, u"d.pdf"_s, "%PDF");
    shell.addForeignJob(u"HP"_s, u"HP-90"_s);
    shell.setJobPauses(3);
    const QString job = shell.printJob(pdf, {u"HP"_s, 2, false});
    EXPECT_EQ(job, u"HP-1"_s);
    EXPECT_EQ(shell.jobCount(u"HP"_s), 2);
    EXPECT_TRUE(os::waitForPrintJob(u"HP"_s, job, 60000));
    EXPECT_EQ(shell.pauses(), (QList<int>{500, 500, 500}));
    EXPECT_EQ(shell.printJobs(u"HP"_s), QStringList{u"HP-90"_s});

    shell.setJobPauses(-1);
    const QString preso = shell.printJob(pdf, {u"HP"_s, 1, false});
    EXPECT_FALSE(os::waitForPrintJob(u"HP"_s, preso, 5000));
    EXPECT_EQ(shell.pauses().size(), 3 + 10);
    EXPECT_EQ(shell.printOptions().last(), (os::PrintOptions{u"HP"_s, 1, false}));
}

} // namespace
