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
    servePrint(QStringLiteral("nfe"), key, pdf);
}

QByteArray FakeDocManager::printPath(const QString& kind)
{
    return "/ManagerAPIWeb/" + kind.toUtf8() + "/imprime";
}

void FakeDocManager::servePrint(const QString& kind, const QString& key, const QByteArray& pdf,
                                const QString& printReply)
{
    const QString address = servePdf("/" + kind.toUtf8() + "/" + key.toUtf8() + ".pdf", pdf);
    m_printables[kind].insert(key, {address, printReply});
    handle("GET", printPath(kind), [this, kind](const HttpRequest& request) {
        const QString chave = request.query(QStringLiteral("ChaveNota"));
        const auto& keys = m_printables[kind];
        const auto it = keys.constFind(chave);
        if (it == keys.constEnd())
            return HttpAnswer::text(notFound(chave));
        // The PDF address is asked for with "url=1" (some callers write "Url").
        const bool address =
            request.query(QStringLiteral("url")) == u"1" || request.query(QStringLiteral("Url")) == u"1";
        return HttpAnswer::text(address ? it->address : it->printReply);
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
