#include "fakes/docmanager/FakeDocManagerDfe.h"

namespace fakes {

QString dfeReply(const QString& status, const QString& delimiter)
{
    QString reason;
    if (status == u"137")
        reason = QStringLiteral("Nenhum documento localizado");
    else if (status == u"138")
        reason = QStringLiteral("Documento localizado");
    else if (status == u"656")
        reason = QStringLiteral("Rejeicao: Consumo Indevido");
    return status + delimiter + reason + delimiter;
}

QString dfeAuthenticationFailure(const QString& message)
{
    return QStringLiteral("EXCEPTION,EspdAPIWebAuthenticationException,") + message;
}

void routeDfe(FakeDocManager& manager, const QString& reply, std::function<void()> onSynchronise)
{
    manager.handle("POST", nfeEnvia, [reply, onSynchronise](const HttpRequest&) {
        if (onSynchronise && (reply.startsWith(u"137") || reply.startsWith(u"138")))
            onSynchronise();
        return HttpAnswer::text(reply);
    });
}

} // namespace fakes
