#include "module/framework/U_Utilitarios_Hash.h"

#include "module/framework/U_Utilitarios_SHA1Bloco.h"

#include <cstring>
#include <string.h>

namespace {

// Windows-1252 at 0x80..0x9F; 0 where the code page leaves the byte unused.
constexpr char16_t cp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char byteAnsi(char16_t c) {
    if (c <= 0xFF)
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (cp1252Alto[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray TextoAnsi(const QString& Texto) {
    // Latin-1 is the fast common case; only the characters it turned into
    // "?" need a second look.
    QByteArray bytes = Texto.toLatin1();
    char* p = bytes.data();
    const auto* origem = reinterpret_cast<const char16_t*>(Texto.utf16());
    for (char* q = p; (q = static_cast<char*>(std::memchr(q, '?', std::size_t(bytes.size() - (q - p)))));
         ++q) {
        const qsizetype i = q - p;
        if (origem[i] != u'?')
            *q = byteAnsi(origem[i]);
    }
    return bytes;
}

void CalculaSHA1(QByteArrayView Bytes, TDigestSHA1& Digest) {
    std::uint32_t estado[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto* dados = reinterpret_cast<const std::uint8_t*>(Bytes.data());
    const std::size_t tamanho = std::size_t(Bytes.size());
    const std::size_t inteiros = tamanho / 64;
    ComprimeBlocosSHA1(estado, dados, inteiros);

    // The tail: one 1-bit, zeros, and the 64-bit big-endian bit length.
    std::uint8_t ultimo[128] = {};
    const std::size_t resto = tamanho % 64;
    if (resto > 0)
        std::memcpy(ultimo, dados + inteiros * 64, resto);
    ultimo[resto] = 0x80;
    const std::size_t blocosFinais = resto < 56 ? 1 : 2;
    const std::uint64_t bits = std::uint64_t(tamanho) * 8;
    for (int i = 0; i < 8; ++i)
        ultimo[blocosFinais * 64 - 1 - i] = std::uint8_t(bits >> (8 * i));
    ComprimeBlocosSHA1(estado, ultimo, blocosFinais);

    for (int i = 0; i < 5; ++i) {
        Digest[4 * i] = std::uint8_t(estado[i] >> 24);
        Digest[4 * i + 1] = std::uint8_t(estado[i] >> 16);
        Digest[4 * i + 2] = std::uint8_t(estado[i] >> 8);
        Digest[4 * i + 3] = std::uint8_t(estado[i]);
    }
    explicit_bzero(ultimo, sizeof ultimo);
    explicit_bzero(estado, sizeof estado);
}

void CalculaSHA1(const QString& Texto, TDigestSHA1& Digest) {
    QByteArray bytes = TextoAnsi(Texto);
    CalculaSHA1(QByteArrayView(bytes), Digest);
    // The text may hold a secret code (the technical-responsible CSRT).
    explicit_bzero(bytes.data(), std::size_t(bytes.size()));
}

QString SHA1Hex(const TDigestSHA1& Digest) {
    static constexpr char16_t hex[] = u"0123456789abcdef";
    QString r(40, Qt::Uninitialized);
    for (std::size_t i = 0; i < Digest.size(); ++i) {
        r[qsizetype(2 * i)] = QChar(hex[Digest[i] >> 4]);
        r[qsizetype(2 * i + 1)] = QChar(hex[Digest[i] & 0x0F]);
    }
    return r;
}

QString Codifica64(const QString& Texto) {
    static constexpr char16_t alfabeto[] =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    const QByteArray bytes = TextoAnsi(Texto);
    QString r;
    r.reserve((bytes.size() * 8 + 5) / 6);
    std::uint32_t acumulado = 0;
    int bits = 0;
    for (char b : bytes) {
        acumulado = (acumulado << 8) | std::uint8_t(b);
        bits += 8;
        while (bits > 5) {
            bits -= 6;
            r.append(QChar(alfabeto[acumulado >> bits]));
            acumulado &= (1u << bits) - 1;
        }
    }
    if (bits > 0)
        r.append(QChar(alfabeto[acumulado << (6 - bits)]));
    return r;
}
