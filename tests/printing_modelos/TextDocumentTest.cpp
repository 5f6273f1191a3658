#include "platform/office/TextDocument.h"
#include "platform/office/NewDocument.h"
#include "platform/office/OfficeError.h"
#include "platform/os/PrintQueue.h"
#include "platform/os/RecordingShell.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

// An entry added to (or put in place of one of) a package on disk.
void acrescenta(const QString& caminho, const char* nome, const QByteArray& xml)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), 0, &erro);
    ASSERT_NE(z, nullptr);
    auto* copia = static_cast<char*>(std::malloc(std::size_t(xml.size())));
    std::memcpy(copia, xml.constData(), std::size_t(xml.size()));
    zip_source_t* fonte = zip_source_buffer(z, copia, zip_uint64_t(xml.size()), 1);
    ASSERT_GE(zip_file_add(z, nome, fonte, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);
}

// An entry's bytes, as stored (compressed) or as read.
QByteArray entrada(const QString& caminho, const char* nome, zip_flags_t flags = 0)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    QByteArray dados;
    zip_stat_t st;
    if (z && zip_stat(z, nome, 0, &st) == 0) {
        const zip_uint64_t tamanho = (flags & ZIP_FL_COMPRESSED) ? st.comp_size : st.size;
        if (zip_file_t* f = zip_fopen(z, nome, flags)) {
            dados.resize(qsizetype(tamanho));
            zip_fread(f, dados.data(), tamanho);
            zip_fclose(f);
        }
    }
    if (z)
        zip_discard(z);
    return dados;
}

// Every entry of a package by name, as read.
std::map<std::string, QByteArray> conteudo(const QString& caminho)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    std::map<std::string, QByteArray> todas;
    for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i) {
        const char* nome = zip_get_name(z, zip_uint64_t(i), 0);
        todas[nome] = entrada(caminho, nome);
    }
    if (z)
        zip_discard(z);
    return todas;
}

// A part nobody replaced keeps what it was stored with, byte for byte, even
// where writing its XML again would spell it otherwise.
TEST(TextDocument, UnchangedPartsKeepTheirStoredBytes)
{
    QTemporaryDir pasta;
    const QString modelo =
        grava(pasta, u"m.odt"_s,
              office::newTextPackage(office::PackageKind::Odt, "<text:p>&lt;&lt;NOME&gt;&gt;</text:p>"));
    const QByteArray estilos =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<office:document-styles xmlns:office='urn:oasis:names:tc:opendocument:xmlns:"
        "office:1.0'>\n  <office:styles a='O&apos;Hara'/>\n</office:document-styles>\n";
    acrescenta(modelo, "styles.xml", estilos);
    const QByteArray guardado = entrada(modelo, "styles.xml", ZIP_FL_COMPRESSED);
    ASSERT_FALSE(guardado.isEmpty());

    office::TextDocument doc(modelo);
    const QString preenchido = pasta.filePath(u"p.odt"_s);
    EXPECT_EQ(doc.saveFilledAs(valores, preenchido), 1);
    office::TextDocument copia(doc);
    copia.replacePlaceholders(valores);
    const QString salvo = pasta.filePath(u"s.odt"_s);
    copia.saveAs(salvo);
    for (const QString& arquivo : {preenchido, salvo}) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_EQ(entrada(arquivo, "styles.xml", ZIP_FL_COMPRESSED), guardado);
        EXPECT_EQ(entrada(arquivo, "styles.xml"), estilos);
        EXPECT_EQ(office::TextDocument(arquivo).text(), u"Maria & Filhos"_s);
    }
    EXPECT_EQ(entrada(preenchido, "mimetype", ZIP_FL_COMPRESSED), "application/vnd.oasis.opendocument.text");
}

// Filling row after row from one read of the template writes what a copy of
// it, replaced and saved, writes: blanks that need xml:space in one row and
// not in the next, placeholders split over runs, a header, another set of
// names; the template itself is left as it was read.
TEST(TextDocument, FilledRowsWriteWhatAReplacedCopyWrites)
{
    QTemporaryDir pasta;
    const QString modelo = grava(
        pasta, u"m.docx"_s,
        office::newTextPackage(office::PackageKind::Docx,
                               "<w:p><w:r><w:t>&lt;&lt;NOME&gt;&gt;</w:t></w:r></w:p>"
                               "<w:p><w:r><w:t>De:&lt;&lt;</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>CI</w:t>"
                               "</w:r><w:r><w:t>DADE&gt;&gt;&amp;&lt;&lt;OUTRO&gt;&gt;</w:t></w:r></w:p>"));
    acrescenta(modelo, "word/header1.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr xmlns:w=\"http://schemas."
               "openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t>&lt;&lt;nome&gt;&gt;/&lt;&lt;"
               "NOME&gt;&gt;</w:t></w:r></w:p></w:hdr>");
    const std::vector<office::PlaceholderValues> linhas{
        {{u"NOME"_s, u" Maria "_s}, {u"CIDADE"_s, u"Dourados <MS>"_s}},
        {{u"NOME"_s, u"João"_s}, {u"CIDADE"_s, u""_s}},
        {{u"NOME"_s, u"Ana"_s}, {u"nome"_s, u"nunca"_s}, {u"CIDADE"_s, u"Ponta Porã"_s}},
        {{u"CIDADE"_s, u"Maracaju"_s}},
    };
    office::TextDocument doc(modelo);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        const QString preenchido = pasta.filePath(u"p%1.docx"_s.arg(i));
        const int n = doc.saveFilledAs(linhas[i], preenchido);
        office::TextDocument copia(doc);
        EXPECT_EQ(copia.replacePlaceholders(linhas[i]), n);
        const QString salvo = pasta.filePath(u"s%1.docx"_s.arg(i));
        copia.saveAs(salvo);
        EXPECT_EQ(conteudo(preenchido), conteudo(salvo));
    }
    EXPECT_EQ(office::TextDocument(pasta.filePath(u"p0.docx"_s)).text(),
              u" Maria \nDe:Dourados <MS>&<<OUTRO>>\n Maria / Maria "_s);
    EXPECT_TRUE(entrada(pasta.filePath(u"p0.docx"_s), "word/document.xml")
                    .contains("<w:t xml:space=\"preserve\"> Maria </w:t>"));
    EXPECT_FALSE(entrada(pasta.filePath(u"p1.docx"_s), "word/document.xml").contains("xml:space"));
    EXPECT_EQ(office::TextDocument(pasta.filePath(u"p3.docx"_s)).text(),
              u"<<NOME>>\nDe:Maracaju&<<OUTRO>>\n<<nome>>/<<NOME>>"_s);
    const QString intacto = pasta.filePath(u"t.docx"_s);
    doc.saveAs(intacto);
    EXPECT_EQ(conteudo(intacto), conteudo(modelo));
    EXPECT_EQ(doc.text(), office::TextDocument(modelo).text());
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
