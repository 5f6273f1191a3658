#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// What pugixml itself writes: the text the components have always sent.
QString pugixmlText(const pugi::xml_document& d)
{
    struct Writer : pugi::xml_writer {
        QString text;
        void write(const void* data, size_t size) override
        {
            text.append(static_cast<const QChar*>(data), qsizetype(size / sizeof(char16_t)));
        }
    } writer;
    d.save(writer, "", pugi::format_raw, pugi::encoding_utf16);
    return writer.text;
}

// Every ASCII character but NUL, then accents, a character beyond the BMP
// and the CDATA terminator.
std::string awkward()
{
    std::string s;
    for (int c = 1; c < 128; ++c)
        s += char(c);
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
    texto.append_child(pugi::node_cdata).set_value("");
    pugi::xml_node fundo = root;
    for (int i = 0; i < 100000; ++i) // deeper than a recursive writer's stack
        fundo = fundo.append_child("n");
    fundo.append_child(pugi::node_pcdata).set_value("x");
    root.append_child("depois").append_child(pugi::node_pcdata).set_value("y");

    const QString esperado = pugixmlText(d);
    EXPECT_EQ(edoc::xmlText(d), esperado);
    EXPECT_TRUE(esperado.startsWith(QStringLiteral("<?xml version=\"1.0\"?><enviNFe xmlns=\"urn:x\" v=\"")));
    EXPECT_TRUE(esperado.contains(QStringLiteral("<vazio/><vazioComAtributo a=\"\"/><texto>")));
    EXPECT_TRUE(esperado.contains(QStringLiteral("<n>x</n></n></n>")));
    EXPECT_TRUE(esperado.endsWith(QStringLiteral("</n></n><depois>y</depois></enviNFe>")));
}

TEST(XmlTextTest, DeclaracaoComentarioEUtf8InvalidoComoOPugixml)
{
    const char* documentos[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>t</a>",
        "<a><!--c--><?p x?>t</a>",
        "<a>\xC3(\xFF</a>",
    };
    for (const char* xml : documentos) {
        pugi::xml_document d;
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
    EXPECT_EQ(edoc::canonicalXml(d.document_element()),
              QByteArray("<a v=\"1&#x9;2&#xA;3&#xD;4 &lt;&amp;>&quot;'\">t\t\n&#xD; &lt;&amp;&gt;\"'</a>"));
}
