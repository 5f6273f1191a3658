#include "fakes/docmanager/FakeDocManager.h"

namespace fakes {

QString FakeDocManager::servePdf(const QByteArray& path, const QByteArray& bytes)
{
    route("GET", path, HttpAnswer::bytes(bytes, "application/pdf"));
    return baseUrl() + QString::fromUtf8(path);
}

namespace {

QString notFound(const QString& key)
{
    return QStringLiteral("EXCEPTION,EspdManNFeHandleNotFoundException,Nota %1 não encontrada").arg(key);
}

} // namespace

void FakeDocManager::serveDanfe(const QString& key, const QByteArray& pdf)
{
    m_danfes.insert(key, servePdf("/danfe/" + key.toUtf8() + ".pdf", pdf));
    handle("GET", nfeImprime, [this](const HttpRequest& request) {
        const QString chave = request.query(QStringLiteral("ChaveNota"));
        const auto it = m_danfes.constFind(chave);
        return it == m_danfes.constEnd() ? HttpAnswer::text(notFound(chave)) : HttpAnswer::text(*it);
    });
}

void FakeDocManager::serveNfeXml(const QString& key, const QString& text)
{
    m_xmls.insert(key, text);
    handle("GET", nfeXml, [this](const HttpRequest& request) {
        const QString chave = request.query(QStringLiteral("ChaveNota"));
        const auto it = m_xmls.constFind(chave);
        return HttpAnswer::text(it == m_xmls.constEnd() ? notFound(chave) : *it);
    });
}

} // namespace fakes
