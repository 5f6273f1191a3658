// The docZip of a distribution reply unpacked on its own (it needs zlib and
// nothing of the component), so the reply readers can be built without the
// rest of the component.
#include "platform/edoc/DistribuicaoDFe.h"

#include "platform/edoc/Error.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>

namespace edoc {

QString unpackDocZip(const QString& base64)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw Error(QStringLiteral("Conteúdo do docZip não está em base64."));
    const QByteArray& in = decoded.decoded;
    z_stream z{};
    // 16 + MAX_WBITS: a gzip stream, with its header and trailer checked.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw Error(QStringLiteral("Falha ao iniciar a descompactação do docZip."));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    QByteArray out;
    out.reserve(std::min<qsizetype>(in.size() * 8, maxUnpackedDocZip));
    char buffer[65536];
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        // A few hundred bytes can inflate to gigabytes: the schema's
        // documents are far below the cap, anything beyond it is refused.
        if (out.size() > maxUnpackedDocZip) {
            inflateEnd(&z);
            throw Error(QStringLiteral("O conteúdo do docZip excede %1 MB descompactado.")
                            .arg(maxUnpackedDocZip / (1024 * 1024)));
        }
    } while (rc != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw Error(QStringLiteral("Conteúdo do docZip não é um arquivo gzip válido."));
    // The document is stored as the authority kept it: decoded in the
    // encoding it declares, never with its bytes replaced.
    try {
        return xml::Document::decodeText(out);
    } catch (const xml::ParseError& e) {
        throw Error(QStringLiteral("O documento do docZip não pode ser lido: ") + e.message());
    }
}

} // namespace edoc
