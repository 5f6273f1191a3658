#include "platform/net/Secrets.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every secret is masked wherever it stands as a value, whatever its length
// and in every form a peer writes it; a short one is left alone inside other
// words, a long one is masked even there.
TEST(MaskSecrets, EverySecretAsAValueAndNoneInsideOtherWords)
{
    const struct {
        QStringList secrets;
        const char* text;
        const char* masked;
    } cases[] = {
        {{u"e"_s},
         "Falha ao imprimir o espelho: senha=e&usuario=e2",
         "Falha ao imprimir o espelho: senha=******&usuario=e2"},
        {{u"e"_s}, "e", "******"},
        {{u"e"_s}, R"({"senha":"e","s":"\u0065"})", R"({"senha":"******","s":"******"})"},
        {{u"abc"_s, u"admin:abc"_s},
         R"({"password":"abc","user":"abcd"} Authorization: Basic YWRtaW46YWJj)",
         R"({"password":"******","user":"abcd"} Authorization: Basic ******)"},
        {{u"a/b"_s},
         R"(x="a\/b" y="a\u002Fb" url=a%2Fb form=a%2fb ab/c)",
         R"(x="******" y="******" url=****** form=****** ab/c)"},
        {{u"ç1"_s}, "senha=%C3%A71&nome=Gonçalo ç1x", "senha=******&nome=Gonçalo ç1x"},
        {{u"a.b"_s}, "axb a.b", "axb ******"},
        {{u"1234"_s}, "pin 1234 em 12345 e R$ 1234,00", "pin ****** em 12345 e R$ ******,00"},
        {{u"s3gr3d0-longo"_s}, "xs3gr3d0-longoy", "x******y"},
        {{u""_s, u"Token99"_s}, "Bearer Token99; token99; Token990", "Bearer ******; token99; Token990"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(net::maskSecrets(QString::fromUtf8(c.text), c.secrets).toStdString(), c.masked);
    }
}

} // namespace
