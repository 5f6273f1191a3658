#include "fakes/docmanager/FakeDocManager.h"

namespace fakes {

QString FakeDocManager::servePdf(const QByteArray& path, const QByteArray& bytes)
{
    route("GET", path, HttpAnswer::bytes(bytes, "application/pdf"));
    return baseUrl() + QString::fromUtf8(path);
}

} // namespace fakes
