// The TX2 line writer and the NF-e converter: any text given as a TX2 batch
// is converted or refused with edoc::Error; any text written as a value of a
// line stays on that line, and a document carrying it in its e-mail, name,
// description and drawback lines keeps its shape (one recipient CNPJ, one
// total, no third party authorised to its XML).

#include "module/edoc_manager/core/U_eDoc_TX2Linha.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/NfeLayout.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool umaLinha(const QString& linha)
{
    for (const QChar c : linha)
        if (c.unicode() < 0x20 || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    return true;
}

QString documento(const QString& valor)
{
    const QStringList linhas{
        QStringLiteral("INCLUIR"),
        QStringLiteral("ID_A03=NFe41261212345678000199550010000043211000000017"),
        QStringLiteral("CNPJ_E02=98765432000110"),
        LinhaTX2(QStringLiteral("xNome_E04"), valor),
        QStringLiteral("vNF_W16=125.00"),
        QStringLiteral("INCLUIRITEM"),
        QStringLiteral("nItem_H02=1"),
        LinhaTX2(QStringLiteral("xProd_I04"), valor),
        QStringLiteral("INCLUIRPARTE=detExport"),
        LinhaTX2(QStringLiteral("nDraw_I51"), valor),
        QStringLiteral("SALVARPARTE=detExport"),
        QStringLiteral("SALVARITEM"),
        LinhaTX2(QStringLiteral("EmailDestinatario"), valor),
        LinhaTX2(QStringLiteral("EmailCCo"), valor),
        QStringLiteral("SALVAR"),
    };
    for (const QString& l : linhas)
        if (!umaLinha(l))
            std::abort();
    return linhas.join(QStringLiteral("\r\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)edoc::nfeBatchToXml(text, QStringLiteral("-03:00"));
    } catch (const edoc::Error&) {
    }
    QString xml;
    try {
        xml = edoc::nfeBatchToXml(documento(text), QStringLiteral("-03:00"));
    } catch (const edoc::Error&) {
        std::abort(); // a value of a known field never refuses the document
    }
    if (xml.count(QStringLiteral("<CNPJ>")) != 1 || xml.count(QStringLiteral("<vNF>")) != 1 ||
        xml.contains(QStringLiteral("<autXML")) || xml.count(QStringLiteral("<det ")) != 1)
        std::abort();
    return 0;
}
