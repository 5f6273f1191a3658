/*
 * Checks how XML text becomes a tree that can be walked. Text or bytes are parsed into a Document,
 * Nodes are reached from its root by name, sibling or slash-separated path, and their texts and
 * attributes are compared. Looking up something absent gives a false Node or an empty string, so
 * lookups can be chained, while malformed input throws a ParseError that carries a message and a
 * position.
 */
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <gtest/gtest.h>

namespace {

// A parse that succeeds returns a marker instead of a message, so a broken text that is wrongly
// accepted shows up as a mismatch in the caller's comparison.
QString erroDe(const QString& texto)
{
    try {
        xml::Document::parse(texto);
    } catch (const xml::ParseError& e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

TEST(XmlDocumentTest, WalksChildrenByExactNameAndReadsTexts)
{
    const xml::Document d = xml::Document::parse(
        QStringLiteral("<r a=\"1\"><!-- c --><cStat>100</cStat><CSTAT>9</CSTAT><g><i><x>ç</x></i></g>"
                       "<cStat>101</cStat></r>"));
    const xml::Node r = d.root();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.is("r"));
    EXPECT_EQ(r.attribute("a"), u"1");
    EXPECT_EQ(r.attribute("b"), QString());
    // The XML comment before cStat is not counted as a child.
    EXPECT_EQ(r.firstChild().name(), std::string("cStat"));
    EXPECT_EQ(r.child("cStat").text(), u"100");
    EXPECT_EQ(r.child("cStat").nextSibling("cStat").text(), u"101");
    // Without a name, the next sibling is the neighbouring element, which the search by name above
    // passed over because names are compared with case.
    EXPECT_EQ(r.child("cStat").nextSibling().name(), std::string("CSTAT"));
    EXPECT_EQ(r.textAt("g/i/x"), u"ç");
    // A path may break at its last step (g/i has no y) or midway (there is no g/j); both give the
    // same empty string.
    EXPECT_EQ(r.textAt("g/i/y"), QString());
    EXPECT_EQ(r.textAt("g/j/x"), QString());
    EXPECT_FALSE(r.child("cstat"));
    EXPECT_FALSE(r.child("g").nextSibling("g"));
    EXPECT_EQ(xml::Node().text(), QString());
}

TEST(XmlDocumentTest, NoDocumentElementIsToldApartFromBrokenText)
{
    for (const QString& vazio : {QString(), QStringLiteral("  \n"), QStringLiteral("<?xml version=\"1.0\"?>"),
                                 QStringLiteral("<!-- nada -->")})
        EXPECT_FALSE(xml::Document::parse(vazio).hasRoot()) << vazio.toStdString();

    // Columns count from 1 and point at the name in the closing tag: two spaces and the opening
    // tag of b fill columns 1 to 5, the closing tag starts at 6, and its name is at 8.
    EXPECT_EQ(erroDe(QStringLiteral("<a>\n  <b></a>")),
              u"XML mal formado na linha 2, coluna 8: Start-end tags mismatch");
    EXPECT_EQ(erroDe(QStringLiteral("não é xml")),
              u"XML mal formado na linha 1, coluna 1: texto fora de um elemento");
    try {
        xml::Document::parse(QStringLiteral("<a><b></a>"));
        ADD_FAILURE() << "no error";
    } catch (const xml::ParseError& e) {
        // The offset counts from 0 and the column from 1, so the same character is 8 in one and 9
        // in the other.
        EXPECT_EQ(e.offset(), 8);
        EXPECT_EQ(e.line(), 1);
        EXPECT_EQ(e.column(), 9);
    }
}

TEST(XmlDocumentTest, EncodingsOfBytesAndText)
{
    // In ISO-8859-1 each accented letter is one byte (E7, E3); in the UTF-8 samples below it takes
    // two, with or without a byte-order mark.
    const QByteArray latin1 = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><x>a") + char(0xE7) +
                              char(0xE3) + QByteArray("o</x>");
    EXPECT_EQ(xml::Document::parseBytes(latin1).root().text(), u"ação");
    const QByteArray bom = QByteArray("\xEF\xBB\xBF<x>a\xC3\xA7\xC3\xA3o</x>");
    EXPECT_EQ(xml::Document::parseBytes(bom).root().text(), u"ação");
    EXPECT_EQ(xml::Document::parseBytes(QByteArray("<x>a\xC3\xA7\xC3\xA3o</x>")).root().text(), u"ação");
    // Text already decoded: its byte-order mark is dropped, the declaration not consulted.
    EXPECT_EQ(
        xml::Document::parse(QChar(0xFEFF) + QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                                            "<x>ação</x>"))
            .root()
            .text(),
        u"ação");
}

TEST(XmlDocumentTest, AnOwnedNodeKeepsItsDocument)
{
    xml::OwnedNode no;
    {
        auto d = std::make_shared<xml::Document>(xml::Document::parse(QStringLiteral("<r><c>7</c></r>")));
        // The shared pointer made in this block goes away at its end, so from here on only the
        // OwnedNode can keep the tree alive.
        no = xml::OwnedNode(d, d->root().child("c"));
    }
    ASSERT_TRUE(no);
    EXPECT_EQ(no->text(), u"7");
    EXPECT_FALSE(xml::OwnedNode());
}

} // namespace

// Texts read the same whether or not the reply holds entities or carriage
// returns, with the text first or after a child, in CDATA or not, and from
// one document to the next on the same thread.
TEST(XmlDocumentTest, TextsWithEntitiesLineEndsCdataAndMixedContent)
{
    struct Caso {
        QString xml;
        QString texto;
    } casos[] = {
        {QStringLiteral("<r><a>x &amp; y &#233;</a></r>"), QStringLiteral("x & y \u00e9")},
        {QStringLiteral("<r><a>l1\r\nl2\rl3</a></r>"), QStringLiteral("l1\nl2\nl3")},
        {QStringLiteral("<r><a><![CDATA[<b>&amp;</b>]]></a></r>"), QStringLiteral("<b>&amp;</b>")},
        {QStringLiteral("<r><a>antes<b>dentro</b>depois</a></r>"), QStringLiteral("antes")},
        {QStringLiteral("<r><a><b>dentro</b>depois</a></r>"), QStringLiteral("depois")},
        {QStringLiteral("<r><a></a></r>"), QString()},
        {QStringLiteral("<r><a>&lt;sem&gt; retorno</a></r>"), QStringLiteral("<sem> retorno")},
    };
    // The second pass parses every case again after all the others, so anything left over from an
    // earlier document would show.
    for (int vez = 0; vez < 2; ++vez)
        for (const Caso& c : casos) {
            const xml::Document d = xml::Document::parse(c.xml);
            const xml::Node a = d.root().child("a");
            EXPECT_EQ(a.text(), c.texto) << c.xml.toStdString();
            EXPECT_EQ(d.root().textAt("a"), c.texto) << c.xml.toStdString();
            // Searching for the tag together with its text keeps the CDATA case out: it also
            // contains a b tag, but there it is plain text and no child.
            EXPECT_EQ(a.firstChild().is("b"), c.xml.contains(QStringLiteral("<b>dentro")))
                << c.xml.toStdString();
        }
    const xml::Document atributo = xml::Document::parse(QStringLiteral("<r a=\"1&amp;2\" b=\"x\ny\"/>"));
    EXPECT_EQ(atributo.root().attribute("a"), QStringLiteral("1&2"));
    // XML attribute normalization turns a literal line break into a space, unlike element text,
    // where line breaks are kept as a single newline.
    EXPECT_EQ(atributo.root().attribute("b"), QStringLiteral("x y"));
}
