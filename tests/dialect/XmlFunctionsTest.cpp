/*
 * Reads values out of XML text stored in a table by running EXTRACTVALUE through the dialect
 * layer. The fixture stores five documents that differ in namespace, prefix and validity, and
 * value() builds the query for one of them by id. The tests then separate three outcomes: a value,
 * a null where nothing matches, and an Oracle error where the document or the path cannot be used.
 */
#include "DialectFixture.h"

// EXTRACTVALUE(XMLTYPE(text), path, namespaces) over stored documents.
namespace {

// The ids 1 to 5 are the contract between SetUp and the tests; a changed document changes what
// several expectations mean.
class XmlFunctionsTest : public DialectTest {
protected:
    void SetUp() override
    {
        DialectTest::SetUp();
        exec(QStringLiteral("create table docs (id number, xml clob)"));
        // The doubled apostrophe in the name is SQL quoting; the stored text has a single one, as
        // the test expects it back.
        exec(QStringLiteral(
            "insert into docs values (1, '<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe><infCte Id=\"CTe1\">"
            "<emit><CNPJ>33000167000101</CNPJ><xNome>TRANSPORTES D''AVILA LTDA</xNome></emit>"
            "<vPrest><vTPrest>1980.50</vTPrest></vPrest></infCte></CTe></cteProc>')"));
        // The same names outside the namespace.
        exec(QStringLiteral("insert into docs values (2, '<cteProc><CTe><infCte><emit><CNPJ>1</CNPJ></emit>"
                            "</infCte></CTe></cteProc>')"));
        // A prefixed document, the second emit being the one with the name.
        exec(QStringLiteral(
            "insert into docs values (3, '<c:cteProc xmlns:c=\"http://www.portalfiscal.inf.br/cte\"><c:CTe>"
            "<c:infCte><c:emit><c:CNPJ>2</c:CNPJ></c:emit></c:infCte></c:CTe>"
            "<c:CTe><c:infCte><c:emit><c:xNome>SEGUNDO</c:xNome></c:emit></c:infCte></c:CTe></c:cteProc>')"));
        // Neither element is closed, so parsing has to fail.
        exec(QStringLiteral("insert into docs values (4, '<cteProc><aberto>')"));
        exec(QStringLiteral("insert into docs values (5, null)"));
    }

    // Passing nullptr for ns leaves the third argument out of the call entirely, which is not the
    // same as passing an empty map. Path and ns are pasted into SQL literals, so neither may
    // contain a single quote.
    QString value(int id, const char* path, const char* ns = "xmlns=\"http://www.portalfiscal.inf.br/cte\"")
    {
        const QString nsArg = ns ? u", '"_qs + QString::fromUtf8(ns) + u"'"_qs : QString();
        return run(u"select extractvalue(xmltype(xml), '"_qs + QString::fromUtf8(path) + u"'"_qs + nsArg +
                   u") from docs where id = "_qs + QString::number(id));
    }
};

TEST_F(XmlFunctionsTest, ReadsTheValueAtANamespacedPath)
{
    EXPECT_EQ(value(1, "/cteProc/CTe/infCte/emit/CNPJ"), u"33000167000101"_qs);
    EXPECT_EQ(value(1, "/cteProc/CTe/infCte/emit/xNome"), u"TRANSPORTES D'AVILA LTDA"_qs);
    EXPECT_EQ(value(1, "/cteProc/CTe/infCte/vPrest/vTPrest/text()"), u"1980.50"_qs);
    EXPECT_EQ(value(1, "/cteProc/CTe/infCte/@Id"), u"CTe1"_qs);
    // The path is valid but the document has no IE element: a null, not an error.
    EXPECT_EQ(value(1, "/cteProc/CTe/infCte/emit/IE"), u"<null>"_qs);
    // Without the map the default namespace does not match an unprefixed step.
    EXPECT_EQ(value(1, "/cteProc/CTe/infCte/emit/CNPJ", nullptr), u"<null>"_qs);
    // A document of no namespace is not the CT-e's.
    EXPECT_EQ(value(2, "/cteProc/CTe/infCte/emit/CNPJ"), u"<null>"_qs);
    EXPECT_EQ(value(2, "/cteProc/CTe/infCte/emit/CNPJ", nullptr), u"1"_qs);
    // Prefixes of the document need not be those of the map.
    EXPECT_EQ(value(3, "/cteProc/CTe/infCte/emit/CNPJ"), u"2"_qs);
    // The map binds x while the document uses c; the two match through the namespace address. The
    // first CTe has no xNome, so the search must go on to the second.
    EXPECT_EQ(value(3, "/x:cteProc/x:CTe/x:infCte/x:emit/x:xNome",
                    "xmlns:x=\"http://www.portalfiscal.inf.br/cte\""),
              u"SEGUNDO"_qs);
    // A null document gives null and is not parsed as broken XML.
    EXPECT_EQ(value(5, "/cteProc/CTe/infCte/emit/CNPJ"), u"<null>"_qs);
}

TEST_F(XmlFunctionsTest, ABrokenDocumentOrPathIsAnError)
{
    EXPECT_EQ(value(4, "/cteProc/CTe"), u"ORA-31011: XML parsing failed"_qs);
    // The path must start with a slash; a relative one is refused.
    EXPECT_EQ(value(1, "cteProc/CTe"), u"ORA-31013: Invalid XPATH expression"_qs);
    // The prefix y is not bound by the map, which makes the path itself invalid, not merely
    // unmatched.
    EXPECT_EQ(value(1, "/y:cteProc"), u"ORA-31013: Invalid XPATH expression"_qs);
}

TEST_F(XmlFunctionsTest, SeveralValuesOfOneRowAndOfManyRows)
{
    // Row 4 is left out because its broken document would fail the whole statement. The point
    // becomes a comma because TO_NUMBER reads a decimal comma here, and 1980.50 then prints as
    // 1980.5. Rows without a match stay null through REPLACE and TO_NUMBER.
    EXPECT_EQ(run(QStringLiteral(
                  "select id, nvl(extractvalue(xmltype(xml), '/cteProc/CTe/infCte/emit/CNPJ', "
                  "'xmlns=\"http://www.portalfiscal.inf.br/cte\"'), '-'), "
                  "to_number(replace(extractvalue(xmltype(xml), '/cteProc/CTe/infCte/vPrest/vTPrest', "
                  "'xmlns=\"http://www.portalfiscal.inf.br/cte\"'), '.', ',')) "
                  "from docs where id in (1, 2, 3, 5) order by id")),
              u"1|33000167000101|1980.5\n2|-|<null>\n3|2|<null>\n5|-|<null>"_qs);
}

} // namespace
