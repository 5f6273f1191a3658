#include "tests/export/ZipReader.h"

#include <QFile>

#include <zlib.h>

#include <cstdint>

namespace {

std::uint32_t le32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return std::uint16_t(p[0] | p[1] << 8);
}

bool inflateRaw(const char* data, std::uint32_t size, std::uint32_t expected, QByteArray& out)
{
    out.resize(expected);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = size;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = expected;
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.total_out == expected;
}

} // namespace

bool readZipMember(const QString& archive, const QString& member, QByteArray& contents)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray zip = file.readAll();
    // The end-of-central-directory record is in the last 64 KiB + 22 bytes.
    qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > zip.size())
        return false;
    const int entries = le16(zip, end + 10);
    qsizetype at = le32(zip, end + 16);
    const QByteArray wanted = member.toUtf8();
    for (int i = 0; i < entries; ++i) {
        if (at + 46 > zip.size() || le32(zip, at) != 0x02014b50)
            return false;
        const int method = le16(zip, at + 10);
        const std::uint32_t packed = le32(zip, at + 20);
        const std::uint32_t size = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28);
        const int extraLength = le16(zip, at + 30);
        const int commentLength = le16(zip, at + 32);
        const std::uint32_t local = le32(zip, at + 42);
        if (zip.mid(at + 46, nameLength) == wanted) {
            if (local + 30 > zip.size())
                return false;
            const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
            if (data + packed > zip.size())
                return false;
            if (method == 0) {
                contents = zip.mid(data, packed);
                return true;
            }
            return method == 8 && inflateRaw(zip.constData() + data, packed, size, contents);
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return false;
}
