/*
 * Checks the recogniser that tells whether a text is already exactly what pugixml would write, and
 * the signing that can build on its answer. Trees built in memory go through pugixmlText to get a
 * text the recogniser must accept, and small edits to that text give one it must refuse. The
 * signing tests then sign both and expect one identical result, so each asserts first that the two
 * texts really fall on different sides of the recogniser. The certificate is written to a
 * temporary directory that has to outlive the signing calls.
 */
#include "platform/edoc/WrittenText.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/XmlSignature.h"

#include "fakes/sefaz/SigningCertificate.h"

#include <QTemporaryDir>

#include "PugixmlText.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every ASCII character but NUL and CR (which pugixml writes in text as
// itself and reads back as LF), accents and a character beyond the BMP.
std::string awkwardWritable()
{
    // Starts at 1 because callers pass the string on through c_str(), where a NUL would cut the
    // value short.
    std::string s;
    for (int c = 1; c < 128; ++c)
        if (c != '\r')
            s += char(c);
    // The space before "fim" is needed: f is a hex digit, so without it the \x9E escape would
    // swallow the letter.
    return s + "Ç ã € \xF0\x9D\x84\x9E fim";
}

bool written(const QString& text)
{
    // Required by the call but thrown away: callers of this helper want only the yes or no.
    std::vector<edoc::WrittenElement> outline;
    return edoc::isPugixmlWritten(text, 3, outline);
}

} // namespace

TEST(WrittenTextTest, ReconheceOQueOPugixmlEscreveEOContornoDosElementos)
{
    // The same awkward value goes into an attribute and into text, since pugixml escapes the two
    // by different rules.
    const std::string v = awkwardWritable();
    pugi::xml_document d;
    pugi::xml_node root = d.append_child("a");
    root.append_attribute("v").set_value(v.c_str());
    root.append_child("vazio").append_attribute("w").set_value("");
    pugi::xml_node b = root.append_child("b");
    b.append_child(pugi::node_pcdata).set_value(v.c_str());
    b.append_child("c").append_child("fundo");
    const QString text = pugixmlText(d);

    // The limit of 2 counts the root as the first level, so a and its children are listed in
    // document order. The count is asserted because the lines below index up to outline[2].
    std::vector<edoc::WrittenElement> outline;
    ASSERT_TRUE(edoc::isPugixmlWritten(text, 2, outline)) << text.toStdString();
    ASSERT_EQ(outline.size(), 3u); // a, vazio, b: c is deeper
    const QStringView t(text);
    // start and end are QString positions forming a half-open range: end is one past the closing
    // '>'.
    EXPECT_EQ(t.sliced(outline[1].start, outline[1].end - outline[1].start), u"<vazio w=\"\"/>");
    // An element closed with "/>" has no content, so its content starts where the element itself
    // ends.
    EXPECT_EQ(outline[1].contentStart, outline[1].end);
    // contentEnd is the position of the '<' of the closing tag, after any children.
    EXPECT_TRUE(t.sliced(outline[2].contentEnd).startsWith(u"</b></a>"));
    EXPECT_EQ(outline[0].end, text.size());
    // The names' places in the UTF-8 bytes a parse in place leaves them at.
    const QByteArray bytes = text.toUtf8();
    // nameByte points at the first letter of the name, so one byte back is the '<'. It can't be
    // derived from start alone: the root's attribute comes earlier, and its Ç, ã, € and last
    // symbol take 2+2+3+4 = 11 bytes in UTF-8 but 1+1+1+2 = 5 QString units, which puts b 6
    // further on in bytes.
    EXPECT_EQ(bytes.mid(qsizetype(outline[2].nameByte) - 1, 3), QByteArray("<b>"));
}

TEST(WrittenTextTest, RecusaOQueOPugixmlNaoEscreveriaIgual)
{
    // The declaration pugixml writes for a tree that has none, so a case that begins with it can
    // be refused only for what follows.
    const char16_t* d = u"<?xml version=\"1.0\"?>";
    // Each text parts from the raw output in one way: an extra declaration attribute, blank text
    // between tags, <b></b> where <b/> would be written, other quotes or spacing, an entity or
    // reference pugixml would not choose, a bare '>', a raw tab in an attribute. Others are not
    // one well-formed document, or hold a lone surrogate or a NUL. Comments and CDATA are refused
    // too, although a tree holding such nodes is written with them.
    const QString casos[] = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>t</a>"),
        QString::fromUtf16(d) + QStringLiteral("<a> <b/></a>"),
        QString::fromUtf16(d) + QStringLiteral("<a><b></b></a>"),
        QString::fromUtf16(d) + QStringLiteral("<a v='1'/>"),
        QString::fromUtf16(d) + QStringLiteral("<a v = \"1\"/>"),
        QString::fromUtf16(d) + QStringLiteral("<a>&quot;</a>"),
        QString::fromUtf16(d) + QStringLiteral("<a>&#60;</a>"),
        QString::fromUtf16(d) + QStringLiteral("<a>></a>"),
        QString::fromUtf16(d) + QStringLiteral("<a>x\ry</a>"),
        QString::fromUtf16(d) + QStringLiteral("<a v=\"x\ty\"/>"),
        QString::fromUtf16(d) + QStringLiteral("<a>t</a>\n"),
        QString::fromUtf16(d) + QStringLiteral("<a><!--c--></a>"),
        QString::fromUtf16(d) + QStringLiteral("<a><![CDATA[x]]></a>"),
        QString::fromUtf16(d) + QStringLiteral("<a>t</b>"),
        QString::fromUtf16(d) + QStringLiteral("<a/><b/>"),
        QString::fromUtf16(d) + QStringLiteral("<a>x") + QChar(0xD800) + QStringLiteral("</a>"),
        QString::fromUtf16(d) + QStringLiteral("<a>x") + QChar(0) + QStringLiteral("</a>"),
        QString::fromUtf16(d) + QStringLiteral("<a>"),
        QString::fromUtf16(d),
    };
    for (const QString& c : casos)
        EXPECT_FALSE(written(c)) << c.toStdString();
    // The counterpart to the refusals: with the same declaration, a quote must be escaped inside
    // the attribute but stand as itself in text, as must the apostrophe.
    EXPECT_TRUE(
        written(QString::fromUtf16(d) + QStringLiteral("<a v=\"&lt;&amp;&quot;\">&lt;&amp;&gt;\"'</a>")));
}

// A text already as pugixml writes it and the same document written
// otherwise sign to the same text: the first keeps its own text, the
// second is written from the tree.
TEST(WrittenTextTest, AssinaOTextoEscritoComoAArvore)
{
    QTemporaryDir dir;
    const QString pfx = dir.filePath(QStringLiteral("c.pfx"));
    ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s")));
    const std::string v = awkwardWritable();
    pugi::xml_document d;
    pugi::xml_node lote = d.append_child("enviNFe");
    lote.append_attribute("xmlns").set_value("http://www.portalfiscal.inf.br/nfe");
    lote.append_attribute("versao").set_value("4.00");
    lote.append_child("idLote").append_child(pugi::node_pcdata).set_value("1");
    // Three documents for three situations: the first is plain, the second already carries a
    // signature that has to go, the third declares a namespace inside its group.
    for (int i = 1; i <= 3; ++i) {
        pugi::xml_node nfe = lote.append_child("NFe");
        if (i == 2)
            nfe.append_child("Signature").append_child(pugi::node_pcdata).set_value("velha");
        pugi::xml_node info = nfe.append_child("infNFe");
        info.append_attribute("versao").set_value("4.00");
        info.append_attribute("Id").set_value(("NFe" + std::to_string(i) + "\xC3\xA7").c_str());
        pugi::xml_node ide = info.append_child("ide");
        // z is set before a on purpose: the text keeps this order, while canonical XML sorts
        // attributes by name, so the signed bytes can't simply be copied from the text.
        ide.append_attribute("z").set_value(v.c_str());
        ide.append_attribute("a").set_value("1");
        // Another difference between the two forms: <vazio/> in the text, <vazio></vazio> in
        // canonical XML.
        ide.append_child("vazio");
        ide.append_child("texto").append_child(pugi::node_pcdata).set_value(v.c_str());
        if (i == 3) // a namespace inside: its canonical form comes from the tree
            info.append_child("x").append_attribute("xmlns:p").set_value("urn:p");
        // A sibling after infNFe, to show below where the new signature is placed.
        nfe.append_child("depois");
    }
    const QString text = pugixmlText(d);
    ASSERT_TRUE(written(text));
    QString outro = text;
    outro.replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    outro.replace(QStringLiteral("<idLote>"), QStringLiteral("\n  <idLote>"));
    // Guards the comparison: if a replacement had matched nothing, both calls could take the same
    // route and their equality would show nothing.
    ASSERT_FALSE(written(outro));

    const QString assinado = edoc::signNfeDocuments(text, pfx, QStringLiteral("s"));
    EXPECT_EQ(assinado, edoc::signNfeDocuments(outro, pfx, QStringLiteral("s")));
    EXPECT_EQ(edoc::verifyNfeSignatures(assinado), QString());
    EXPECT_FALSE(assinado.contains(QStringLiteral("velha")));
    // Only the new signatures carry xmlns, so the old one could not be counted here; three means
    // one for each NF-e.
    EXPECT_EQ(assinado.count(QStringLiteral("<Signature xmlns=")), 3);
    // The signature goes at the end of the NFe, after its last child, and not directly behind
    // infNFe.
    EXPECT_TRUE(assinado.contains(QStringLiteral("<depois/><Signature xmlns=")));
}

// A single NF-e as the whole text, its namespaces declared above its
// information group and its Id escaped: signed from the start tags alone,
// it comes out as when the whole text is parsed.
TEST(WrittenTextTest, AssinaANotaSozinhaComONomeDoGrupoEscapado)
{
    QTemporaryDir dir;
    const QString pfx = dir.filePath(QStringLiteral("c.pfx"));
    ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s")));
    pugi::xml_document d;
    pugi::xml_node nfe = d.append_child("NFe");
    nfe.append_attribute("xmlns").set_value("http://www.portalfiscal.inf.br/nfe");
    // Declared on the parent but in scope for infNFe, so its canonical form depends on it. The
    // value holds & and ", which are escaped in the text and have to be read back before use.
    nfe.append_attribute("xmlns:x").set_value("urn:x&\"y");
    pugi::xml_node info = nfe.append_child("infNFe");
    // Written before Id, yet canonical XML puts attributes without a namespace first, so the order
    // is reversed there.
    info.append_attribute("x:b").set_value("2");
    info.append_attribute("Id").set_value("NFe1&<\xC3\xA7");
    info.append_child("ide").append_child(pugi::node_pcdata).set_value("a > b");
    const QString text = pugixmlText(d);
    ASSERT_TRUE(written(text));
    // The replacement is made on a copy, because text itself is still needed unchanged for the
    // first signing.
    const QString outro = QString(text).replace(QStringLiteral("<ide>"), QStringLiteral("\n<ide>"));
    ASSERT_FALSE(written(outro));

    const QString assinado = edoc::signNfeDocuments(text, pfx, QStringLiteral("s"));
    EXPECT_EQ(assinado, edoc::signNfeDocuments(outro, pfx, QStringLiteral("s")));
    EXPECT_EQ(edoc::verifyNfeSignatures(assinado), QString());
    // The reference is '#' plus the Id's real value, escaped once for the attribute; escaping the
    // already escaped text would give &amp;amp;.
    EXPECT_TRUE(assinado.contains(QStringLiteral("<Reference URI=\"#NFe1&amp;&lt;\u00E7\">")));
    EXPECT_TRUE(assinado.endsWith(QStringLiteral("</Signature></NFe>")));
}

// A written batch with a document that has no information group, or none
// identified, fails as any other text does.
TEST(WrittenTextTest, RecusaOLoteEscritoComNotaSemGrupoIdentificado)
{
    QTemporaryDir dir;
    const QString pfx = dir.filePath(QStringLiteral("c.pfx"));
    ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s")));
    // The first NF-e is complete and only the second lacks its group: one bad document must fail
    // the whole batch.
    const QString semGrupo =
        QStringLiteral("<?xml version=\"1.0\"?><enviNFe><NFe><infNFe "
                       "Id=\"NFe1\"><a>1</a></infNFe></NFe><NFe><b>2</b></NFe></enviNFe>");
    // An Id that is present but empty counts as no identification.
    const QString semId = QStringLiteral(
        "<?xml version=\"1.0\"?><enviNFe><NFe><infNFe Id=\"\"><a>1</a></infNFe></NFe></enviNFe>");
    const QString semNota = QStringLiteral("<?xml version=\"1.0\"?><enviNFe><idLote>1</idLote></enviNFe>");
    for (const QString& text : {semGrupo, semId}) {
        ASSERT_TRUE(written(text));
        try {
            edoc::signNfeDocuments(text, pfx, QStringLiteral("s"));
            // Reached only if signing returns normally. It records the failure without leaving the
            // loop, so the other text is still tried.
            ADD_FAILURE() << "assinou " << text.toStdString();
        } catch (const edoc::Error& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("NF-e sem o grupo infNFe identificado: não é possível assinar."));
        }
    }
    // A batch with no NF-e at all is a separate case with its own message.
    ASSERT_TRUE(written(semNota));
    try {
        edoc::signNfeDocuments(semNota, pfx, QStringLiteral("s"));
        ADD_FAILURE() << "assinou sem NF-e";
    } catch (const edoc::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O XML não contém nenhuma NF-e para assinar."));
    }
}
