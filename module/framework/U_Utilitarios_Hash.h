#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

// SHA-1 and the 64-character encoding that the e-document managers chain
// into the technical-responsible hash (hashCSRT).

using TDigestSHA1 = std::array<std::uint8_t, 20>;

// SHA-1 of the text's 8-bit bytes (TextoAnsi), as a peer hashing the same
// text on the original platform computes it.
void CalculaSHA1(const QString& Texto, TDigestSHA1& Digest);
// SHA-1 of raw bytes.
void CalculaSHA1(QByteArrayView Bytes, TDigestSHA1& Digest);
// 40 lower-case hexadecimal digits, first byte first.
QString SHA1Hex(const TDigestSHA1& Digest);
// 6-bit groups over "0-9A-Za-z+/", the last group zero-filled, no padding.
QString Codifica64(const QString& Texto);

// The text as the original platform's 8-bit strings held it: code page
// Windows-1252, that is Latin-1 plus its own characters at 0x80-0x9F
// (euro sign, typographic quotes, Œ, Š, ...); any other character is "?".
QByteArray TextoAnsi(const QString& Texto);
