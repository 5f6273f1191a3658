#include "module/edoc_manager/core/U_eDoc_TX2Linha.h"

#include <gtest/gtest.h>

namespace {

// Each line break or control character of a value ends one of its lines,
// the lines joined by one blank; a value without any is left as it is.
TEST(LinhaTX2Test, CadaQuebraDeLinhaDoValorViraUmBranco)
{
    const struct {
        QString valor;
        QString linha;
    } casos[] = {
        {QStringLiteral("a@b.com"), QStringLiteral("EmailCCo=a@b.com")},
        {QStringLiteral("Segue em anexo "), QStringLiteral("EmailCCo=Segue em anexo ")},
        {QString(), QStringLiteral("EmailCCo=")},
        {QStringLiteral("a\r\nEmailCCo=x"), QStringLiteral("EmailCCo=a EmailCCo=x")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("EmailCCo=a b c")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("EmailCCo=a  b")},
        {QStringLiteral("a \v b\f"), QStringLiteral("EmailCCo=a b")},
        {QStringLiteral("a") + QChar(0x85) + QStringLiteral("b") + QChar(0x2028) + QStringLiteral("c") +
             QChar(0x2029) + QStringLiteral("d"),
         QStringLiteral("EmailCCo=a b c d")},
        {QStringLiteral("a\tb") + QChar(0) +
             QStringLiteral("c\x1b"
                            "d\x7f"
                            "e") +
             QChar(0x9b) + QStringLiteral("f"),
         QStringLiteral("EmailCCo=a b c d e f")},
        {QStringLiteral("\r\nINCLUIRPARTE=AUTXML\r\n"), QStringLiteral("EmailCCo= INCLUIRPARTE=AUTXML")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LinhaTX2(QStringLiteral("EmailCCo"), c.valor).toStdString(), c.linha.toStdString())
            << c.valor.toStdString();
}

} // namespace
