#include "module/framework/U_Utilitarios_Hash.h"
#include "module/framework/U_Utilitarios_SHA1Bloco.h"

#include <QRandomGenerator>

#include "tests/framework_utils/QtPrint.h"
#include "tests/framework_utils/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString hexOf(const QString& text)
{
    TDigestSHA1 d{};
    CalculaSHA1(text, d);
    return SHA1Hex(d);
}

QString hexOfBytes(const QByteArray& bytes)
{
    TDigestSHA1 d{};
    CalculaSHA1(QByteArrayView(bytes), d);
    return SHA1Hex(d);
}

TEST(SHA1, PublishedTestMessages)
{
    EXPECT_EQ(hexOf(u8("abc")), u8("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(hexOf(u8("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              u8("84983e441c3bd26ebaae4aa1f95129e5e54670f1"));
    EXPECT_EQ(hexOf(QString(1'000'000, u'a')), u8("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
    EXPECT_EQ(hexOf(QString()), u8("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    // One character digests exactly one byte.
    EXPECT_EQ(hexOf(u8("a")), u8("86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"));
}

TEST(SHA1, DigestsTheTextsOwnAnsiBytes)
{
    // Windows-1252, as the original platform's 8-bit strings: "ã" is 0xE3
    // and "€" is 0x80, one byte each.
    EXPECT_EQ(TextoAnsi(u8("São €")), QByteArray("S\xE3o \x80"));
    EXPECT_EQ(hexOf(u8("São €")), u8("ef07e8a25c61ecc7c15e8c4921ceef24839e45ca"));
    EXPECT_EQ(TextoAnsi(u8("Œœ“”–—™ƒ")), QByteArray("\x8C\x9C\x93\x94\x96\x97\x99\x83"));
    EXPECT_EQ(TextoAnsi(u8("a?b\u4E2Dc")), QByteArray("a?b?c"));
    // The technical-responsible hash of a CT-e: "1" followed by the key.
    EXPECT_EQ(hexOf(u8("135240312345678000195550010000123451234567890")),
              u8("9d8455010c27d3b4e4d984a687e0bd5a11144948"));
}

TEST(SHA1, PaddingBoundaries)
{
    // Lengths around the one- and two-block tails agree with the text route.
    for (int n : {54, 55, 56, 57, 63, 64, 65, 119, 120, 128}) {
        SCOPED_TRACE(n);
        const QByteArray bytes(n, 'x');
        EXPECT_EQ(hexOfBytes(bytes), hexOf(QString(n, u'x')));
    }
    EXPECT_EQ(hexOfBytes(QByteArray(55, 'a')), u8("c1c8bbdc22796e28c0e15163d20899b65621d65a"));
    EXPECT_EQ(hexOfBytes(QByteArray(56, 'a')), u8("c2db330f6083854c99d4b5bfb6e8f29f201be699"));
    EXPECT_EQ(hexOfBytes(QByteArray(64, 'a')), u8("0098ba824b5c16427bd7a1122a5a442a25ec644d"));
}

TEST(SHA1, InstructionPathMatchesThePortableOne)
{
    QRandomGenerator rng(12345);
    std::vector<std::uint8_t> data(64 * 37);
    for (auto& b : data)
        b = std::uint8_t(rng.bounded(256u));
    for (std::size_t blocks : {std::size_t(1), std::size_t(2), std::size_t(37)}) {
        std::uint32_t a[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
        std::uint32_t b[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
        ComprimeBlocosSHA1(a, data.data(), blocks);
        ComprimeBlocosSHA1Portavel(b, data.data(), blocks);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(a[i], b[i]) << "blocks " << blocks << " word " << i;
    }
    if (!SHA1TemInstrucoes())
        GTEST_SKIP() << "no SHA instructions on this processor; only the portable path ran";
}

TEST(SHA1Hex, FortyLowerCaseDigits)
{
    TDigestSHA1 d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = std::uint8_t(0xF0 + i % 16 - i);
    const QString hex = SHA1Hex(d);
    ASSERT_EQ(hex.size(), 40);
    EXPECT_EQ(hex.left(6), u8("f0f0f0"));
    for (QChar c : hex)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << int(c.unicode());
    EXPECT_EQ(SHA1Hex(TDigestSHA1{}), QString(40, u'0'));
}

TEST(Codifica64, GroupsOfSixBits)
{
    EXPECT_EQ(Codifica64(QString()), QString());
    EXPECT_EQ(Codifica64(u8("A")), u8("GG"));
    EXPECT_EQ(Codifica64(u8("abc")), u8("OM9Z"));
    const QString hex = u8("9d8455010c27d3b4e4d984a687e0bd5a11144948");
    const QString encoded = Codifica64(hex);
    EXPECT_EQ(encoded.size(), 54);
    EXPECT_EQ(encoded, u8("EMGuD3KrC34mOp8tP3DYD6KqP3auD64sE3TbC69aDM4nCJ4qD3aqE0"));
    // Characters above 127 are their 8-bit values.
    EXPECT_EQ(Codifica64(u8("€ÿ")), u8("WFy"));
}

} // namespace
