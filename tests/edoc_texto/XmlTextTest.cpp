/*
 * Compares the project's own XML writers with pugixml, whose raw output is the reference for plain
 * text. Most tests build one tree, write it both ways and require equal strings; the TextTree
 * tests build the same content twice, once in each kind of tree. Canonical output is checked
 * against a literal or against canonicalXml, because its escaping differs from pugixml's. The last
 * test goes from the line-based NF-e input to the finished batch text.
 */
#include "platform/edoc/Canonical.h"
#include "platform/edoc/NfeLayout.h"
#include "platform/edoc/TextTree.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlOutput.h"
#include "platform/edoc/XmlSignature.h"

#include "PugixmlText.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every ASCII character but NUL, then accents, a character beyond the BMP
// and the CDATA terminator.
std::string awkward()
{
    // Unlike a value meant to survive a write and a read, this one keeps CR, since here only the
    // written text is compared.
    std::string s;
    for (int c = 1; c < 128; ++c)
        s += char(c);
    // "]]>" can't stand inside a CDATA section, so a writer has to split the value over two
    // sections.
    return s + "Ç ã € \xF0\x9D\x84\x9E ]]> fim";
}

} // namespace

TEST(XmlTextTest, OTextoEOQueOPugixmlEscreve)
{
    const std::string v = awkward();
    pugi::xml_document d;
    pugi::xml_node root = d.append_child("enviNFe");
    root.append_attribute("xmlns").set_value("urn:x");
    root.append_attribute("v").set_value(v.c_str());
    root.append_child("vazio");
    root.append_child("vazioComAtributo").append_attribute("a").set_value("");
    pugi::xml_node texto = root.append_child("texto");
    texto.append_child(pugi::node_pcdata).set_value(v.c_str());
    texto.append_child(pugi::node_cdata).set_value(v.c_str());
    // A CDATA node with nothing in it must come out just as pugixml writes it, not be skipped by
    // guesswork.
    texto.append_child(pugi::node_cdata).set_value("");
    pugi::xml_node fundo = root;
    for (int i = 0; i < 100000; ++i) // deeper than a recursive writer's stack
        fundo = fundo.append_child("n");
    fundo.append_child(pugi::node_pcdata).set_value("x");
    // Added after the deep chain, so the writer has to climb back through every level and still
    // find the root's next child.
    root.append_child("depois").append_child(pugi::node_pcdata).set_value("y");

    const QString esperado = pugixmlText(d);
    EXPECT_EQ(edoc::xmlText(d), esperado);
    // These literals pin parts of the reference itself, so that the equality above can't be met by
    // two texts that are wrong alike.
    EXPECT_TRUE(esperado.startsWith(QStringLiteral("<?xml version=\"1.0\"?><enviNFe xmlns=\"urn:x\" v=\"")));
    EXPECT_TRUE(esperado.contains(QStringLiteral("<vazio/><vazioComAtributo a=\"\"/><texto>")));
    EXPECT_TRUE(esperado.contains(QStringLiteral("<n>x</n></n></n>")));
    EXPECT_TRUE(esperado.endsWith(QStringLiteral("</n></n><depois>y</depois></enviNFe>")));
}

TEST(XmlTextTest, DeclaracaoComentarioEUtf8InvalidoComoOPugixml)
{
    // The first tree has its own declaration, which must be written in place of the default; the
    // second has none, and holds a comment and a processing instruction. In the third, C3 opens a
    // two-byte sequence that '(' can't complete, and FF never occurs in UTF-8.
    const char* documentos[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>t</a>",
        "<a><!--c--><?p x?>t</a>",
        "<a>\xC3(\xFF</a>",
    };
    for (const char* xml : documentos) {
        pugi::xml_document d;
        // parse_full keeps the declaration, comments and processing instructions, which the
        // default options drop from the tree.
        ASSERT_TRUE(d.load_string(xml, pugi::parse_full)) << xml;
        EXPECT_EQ(edoc::xmlText(d), pugixmlText(d)) << xml;
    }
}

TEST(XmlTextTest, FormaCanonicaEscapaEspacosDosAtributosEOCrDoTexto)
{
    pugi::xml_document d;
    pugi::xml_node a = d.append_child("a");
    a.append_attribute("v").set_value("1\t2\n3\r4 <&>\"'");
    a.append_child(pugi::node_pcdata).set_value("t\t\n\r <&>\"'");
    // In the attribute tab, LF and CR become references and '>' stays; in text tab and LF stay,
    // and only CR and '>' change. A parser reading the result back would otherwise turn the
    // attribute's tab and LF into spaces, and a CR into LF.
    EXPECT_EQ(edoc::canonicalXml(d.document_element()),
              QByteArray("<a v=\"1&#x9;2&#xA;3&#xD;4 &lt;&amp;>&quot;'\">t\t\n&#xD; &lt;&amp;&gt;\"'</a>"));
}

namespace {

// The value as pugixml holds it once given through QString::toUtf8().
void comoPugixml(pugi::xml_node n, const QString& v, bool atributo)
{
    // Kept in a variable so that the pointer from constData() stays valid during the call. Being a
    // plain char pointer, it also ends at the first NUL: "corte", NUL, "fora" is held as "corte".
    const QByteArray bytes = v.toUtf8();
    if (atributo)
        n.append_attribute("v").set_value(bytes.constData());
    else
        n.append_child(pugi::node_pcdata).set_value(bytes.constData());
}

} // namespace

TEST(TextTreeTest, EscreveOQueOPugixmlEscreveriaDaMesmaArvore)
{
    const QString v = QString::fromUtf8(awkward().c_str());
    // Besides the awkward value: a lone surrogate, a NUL in the middle, and a null string, which
    // gives pugixml an empty text node rather than no node.
    const QString valores[] = {v, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
                               QStringLiteral("corte") + QChar(0) + QStringLiteral("fora"), QString()};
    edoc::TextTree& t = edoc::TextTree::forThisThread();
    pugi::xml_document d;
    // A parent of -1 makes the element the root; the int returned is the handle later calls take.
    // The last argument is a position that has no effect here, as order() isn't called.
    const int raiz = t.addElement(-1, u"raiz", 0);
    pugi::xml_node r = d.append_child("raiz");
    for (const QString& valor : valores) {
        t.setText(t.addElement(raiz, u"t", 0), valor);
        comoPugixml(r.append_child("t"), valor, false);
        t.appendAttribute(t.addElement(raiz, u"a", 0), u"v", valor);
        comoPugixml(r.append_child("a"), valor, true);
    }
    // Attributes are added to the root after its children, which must not matter: its tag comes
    // out as <raiz antes="1" depois="2">.
    t.appendAttribute(raiz, u"depois", u"2");
    t.prependAttribute(raiz, u"antes", u"1");
    r.append_attribute("depois").set_value("2");
    r.prepend_attribute("antes").set_value("1");
    EXPECT_EQ(t.write(u"<?xml version=\"1.0\"?>"), pugixmlText(d));
    EXPECT_TRUE(t.hasAttribute(raiz, u"antes"));
    // v exists only on the children, so the lookup must not go beyond the element asked about.
    EXPECT_FALSE(t.hasAttribute(raiz, u"v"));
}

TEST(TextTreeTest, OrdenaPelaPosicaoMantendoAOrdemDosIguaisERenomeia)
{
    edoc::TextTree& t = edoc::TextTree::forThisThread();
    const int raiz = t.addElement(-1, u"r", 0);
    const int grupo = t.addElement(raiz, u"g", 5);
    t.setText(t.addElement(grupo, u"z", 9), u"1");
    t.setText(t.addElement(grupo, u"CST", 2), u" 40 ");
    t.setText(t.addElement(grupo, u"y", 9), u"2");
    t.setText(t.addElement(raiz, u"b", 1), u"3");
    t.addElement(raiz, u"vazio", 3);
    // Ordering from the root reaches the levels below: b, vazio, g by 1, 3, 5, and inside g CST at
    // 2, then z and y, which share 9 and keep the order they were added in.
    t.order(raiz);
    // The text comes back with its spaces, and a child that doesn't exist reads as empty.
    EXPECT_EQ(t.childText(grupo, u"CST"), u" 40 ");
    EXPECT_EQ(t.childText(grupo, u"nada"), u"");
    t.rename(grupo, QStringLiteral("ICMS40"));
    EXPECT_EQ(t.name(grupo), u"ICMS40");
    // An empty prolog leaves out the declaration. The renamed group keeps its place and children.
    EXPECT_EQ(t.write({}),
              QStringLiteral("<r><b>3</b><vazio/><ICMS40><CST> 40 </CST><z>1</z><y>2</y></ICMS40></r>"));
}

TEST(XmlTextTest, UmaPassadaDaOTextoEAFormaCanonica)
{
    const std::string v = awkward();
    pugi::xml_document d;
    // infNFe relies on namespaces declared on a, d replaces the default one and g cancels it. The
    // two CDATA sections together hold " <]]> ", which canonical XML writes as ordinary escaped
    // text while the plain text keeps the sections.
    ASSERT_TRUE(d.load_string("<a xmlns=\"urn:a\" xmlns:p=\"urn:p\"><NFe><infNFe z=\"1\" Id=\"x\" p:b=\"2\">"
                              "<c/><d xmlns=\"urn:d\" xmlns:q=\"urn:q\"><e q:f=\"3\">t</e><g xmlns=\"\"/></d>"
                              "<h><![CDATA[ <]]]]><![CDATA[> ]]></h></infNFe></NFe></a>"));
    pugi::xml_node info = d.child("a").child("NFe").child("infNFe");
    info.append_attribute("w").set_value(v.c_str());
    info.append_child("t").append_child(pugi::node_pcdata).set_value(v.c_str());
    std::string texto;
    std::string canonica;
    {
        // Each output is built over a string, so its bytes are copied into a new string before
        // being assigned back to that same one.
        edoc::XmlOutput out(texto);
        edoc::XmlOutput canonical(canonica);
        ASSERT_TRUE(edoc::writeWithCanonical(out, canonical, info));
        texto = std::string(out.bytes());
        canonica = std::string(canonical.bytes());
    }
    pugi::xml_document so;
    so.append_copy(info);
    const QString esperado = pugixmlText(so);
    // pugixml puts a declaration before the copied group; skipping past the first "?>" leaves the
    // element alone, which is what the single pass writes.
    EXPECT_EQ(QString::fromUtf8(texto), esperado.mid(esperado.indexOf(QStringLiteral("?>")) + 2));
    EXPECT_EQ(QByteArray::fromStdString(canonica), edoc::canonicalXml(info));

    pugi::xml_document comentario;
    ASSERT_TRUE(comentario.load_string("<i><!--c--></i>", pugi::parse_default | pugi::parse_comments));
    std::string a;
    std::string b;
    edoc::XmlOutput out(a);
    edoc::XmlOutput canonical(b);
    // A comment makes the single pass give up and return false. What the two outputs hold by then
    // is not checked, so a caller shouldn't use it.
    EXPECT_FALSE(edoc::writeWithCanonical(out, canonical, comentario.first_child()));
}

TEST(NfeTx2Test, SeparaNoPrimeiroIgualLinhasDeQualquerTamanho)
{
    // Lines ending in LF or CR LF, the '=' before and past the eighth
    // character, a value holding '=', a last line without its end, and two
    // items whose tax groups take the same names.
    const QString tx2 =
        QStringLiteral("INCLUIR\nVERSAO_A02=4.00\r\nID_A03=NFe1\n"
                       "  XNOME_C03 =  A=B, um nome bem mais longo que oito  \r\n"
                       "INCLUIRITEM\nNITEM_H02=1\nCST_N12=41\nCST_Q06=07\nSALVARITEM\n"
                       "INCLUIRITEM\nNITEM_H02=2\nCST_N12=41\nCST_Q06=07\nSALVARITEM\nSALVAR");
    // VERSAO_A02 fills versao on both enviNFe and infNFe. The name and value are trimmed, and the
    // split at the first '=' leaves "A=B, ..." whole. The CST picks the group's name: 41 goes
    // under ICMS40 and 07 under PISNT, in each item separately.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\"?><enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\">"
        "<emit><xNome>A=B, um nome bem mais longo que oito</xNome></emit>"
        "<det nItem=\"1\"><imposto><ICMS><ICMS40><CST>41</CST></ICMS40></ICMS>"
        "<PIS><PISNT><CST>07</CST></PISNT></PIS></imposto></det>"
        "<det nItem=\"2\"><imposto><ICMS><ICMS40><CST>41</CST></ICMS40></ICMS>"
        "<PIS><PISNT><CST>07</CST></PISNT></PIS></imposto></det></infNFe></NFe></enviNFe>");
    EXPECT_EQ(edoc::nfeBatchToXml(tx2).toStdString(), esperado.toStdString());
}
