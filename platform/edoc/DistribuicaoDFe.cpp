#include "platform/edoc/DistribuicaoDFe.h"

#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/XmlBytes.h"

#include <QByteArray>

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>

namespace edoc {

namespace {

pugi::xml_node request(pugi::xml_document& document, DocumentKind kind, const QString& authorityCode,
                       const QString& cnpjCpf)
{
    pugi::xml_node root = document.append_child("distribuicaoDFe");
    root.append_attribute("modelo").set_value(kind == DocumentKind::Cte ? "CTE" : "NFE");
    root.append_child("cUFAutor").text().set(authorityCode.toUtf8().constData());
    root.append_child("cnpj").text().set(cnpjCpf.toUtf8().constData());
    return root;
}

const char* nsuKindName(NsuKind kind)
{
    switch (kind) {
    case NsuKind::Last:
        return "ultimo";
    case NsuKind::Specific:
        return "especifico";
    case NsuKind::ByNfeKey:
        return "chave";
    }
    return "";
}

} // namespace

QString DocumentComponent::distributionByKey(const QString& authorityCode, const QString& cnpjCpf,
                                             const QString& accessKey) const
{
    if (m_kind != DocumentKind::Nfe)
        throw Error(QStringLiteral("Distribuição por chave de acesso existe somente para NF-e."));
    pugi::xml_document document;
    request(document, m_kind, authorityCode, cnpjCpf)
        .append_child("chave")
        .text()
        .set(accessKey.toUtf8().constData());
    return post(protocol::nfeDistributionPath, xmlBytes(document));
}

QString DocumentComponent::distributionByNsu(const QString& authorityCode, const QString& cnpjCpf,
                                             const QString& nsu, NsuKind kind) const
{
    if (m_kind != DocumentKind::Nfe && m_kind != DocumentKind::Cte)
        throw Error(QStringLiteral("Distribuição de documentos existe somente para NF-e e CT-e."));
    pugi::xml_document document;
    pugi::xml_node n = request(document, m_kind, authorityCode, cnpjCpf).append_child("nsu");
    n.append_attribute("tipo").set_value(nsuKindName(kind));
    n.text().set(nsu.toUtf8().constData());
    return post(m_kind == DocumentKind::Cte ? protocol::cteDistributionPath : protocol::nfeDistributionPath,
                xmlBytes(document));
}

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
    return QString::fromUtf8(out);
}

} // namespace edoc
