// The peers' replies the system reads itself: a SOAP answer envelope and a
// distribution reply's docZip (base64 of a gzip stream, capped when
// inflated). Their errors are expected answers.

#include "platform/edoc/DistribuicaoDFe.h"
#include "platform/edoc/Error.h"
#include "platform/net/NetError.h"
#include "platform/net/Secrets.h"
#include "platform/net/SoapClient.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)net::soapResult(bytes);
    } catch (const net::Error& e) {
        (void)net::maskSecrets(e.message(), {QStringLiteral("s3nh@/-x")});
    }
    try {
        (void)edoc::unpackDocZip(QString::fromLatin1(bytes));
    } catch (const edoc::Error&) {
    }
    return 0;
}
