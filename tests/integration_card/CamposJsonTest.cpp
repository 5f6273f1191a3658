#include "PrintQt.h"

#include "module/integration/Integracao_CamposJson.h"

#include <gtest/gtest.h>

TEST(CamposJson, FindsTheFirstValueUnderAKeyAnywhere)
{
    struct Caso {
        const char* json;
        const char* chave;
        const char* esperado;
    };
    const Caso casos[] = {
        {R"({"data":[{"Codigo":" 12 "}]})", "codigo", " 12 "},
        {R"({"data":[]})", "codigo", ""},
        {R"({"data":["x"]})", "codigo", ""},
        {R"([1])", "codigo", ""},
        {"nope", "codigo", ""},
        {"", "codigo", ""},
        {R"({"a":1} x)", "a", ""},
        {R"({" id ":7})", "id", "7"},
        {R"({"id":"","x":{"id":"9"}})", "id", ""},           // an empty match ends its own object's scan
        {R"({"x":{"id":""},"id":"5"})", "id", "5"},          // ... and only that one
        {R"({"x":{"y":{"id":3.5}},"id":"5"})", "id", "3.5"}, // depth first, in document order
        {R"({"b":{"id":1},"a":{"id":2}})", "id", "1"},
        {R"({"lista":[{"z":1},{"id":4}],"id":6})", "id", "6"}, // only the first element is searched
        {R"({"ok":true,"id":null})", "ok", "true"},
        {R"({"id":null,"x":{"id":2}})", "id", ""},
        {R"({"msg":"a\"b\u0041"})", "msg", "a\"bA"},
        {R"({"id":1,"x":[]})", "id", "1"}, // found before the empty array is met
        {R"({"x":[],"id":1})", "id", ""},
        {R"({"id":01})", "id", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(getCamposJsonString(QString::fromUtf8(c.json), QString::fromUtf8(c.chave)),
                  QString::fromUtf8(c.esperado))
            << c.json;
}

TEST(CamposJson, CharactersOutsideAsciiDoNotSurvive)
{
    EXPECT_EQ(getCamposJsonString(QStringLiteral("{\"nome\":\"São\"}"), QStringLiteral("nome")), u"S?o");
    EXPECT_EQ(getCamposJsonString(QStringLiteral("{\"n\u00e3o\":\"1\"}"), QStringLiteral("n?o")), u"1");
}
