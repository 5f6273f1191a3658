/*
 * Holds a component's configuration and carries its requests to the authority over HTTP.
 * loadConfig() overlays the settings file on the values already set, and setOperationMode() takes
 * only the modes kindHasMode() grants the kind. sendRecipientEvent() builds a small XML document
 * and hands it to post(), which waits for the reply in a local event loop and returns the body of
 * a 200 answer. Failures surface as edoc::Error, so a returned string is an answer that came with
 * status 200.
 */
#include "platform/edoc/Component.h"
#include "platform/net/Secrets.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/XmlBytes.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#include <pugixml.hpp>

namespace edoc {

namespace {

void addText(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

QString kindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Nfe:
        return QStringLiteral("NFE");
    case DocumentKind::Cte:
        return QStringLiteral("CTE");
    case DocumentKind::Mdfe:
        return QStringLiteral("MDFE");
    case DocumentKind::Nfce:
        return QStringLiteral("NFCE");
    }
    return {};
}

// The section of the auxiliary document's settings in the settings file.
QString auxiliarySection(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Nfe:
        return QStringLiteral("DANFE");
    case DocumentKind::Cte:
        return QStringLiteral("DACTE");
    case DocumentKind::Mdfe:
        return QStringLiteral("DAMDFE");
    case DocumentKind::Nfce:
        return QStringLiteral("DANFCE");
    }
    return {};
}

void readString(const QSettings& file, const QString& key, QString& target)
{
    // A key that is present but empty does overwrite the target, with an empty string; only an
    // absent one leaves it alone.
    if (file.contains(key))
        target = file.value(key).toString();
}

} // namespace

QString operationModeName(OperationMode mode)
{
    switch (mode) {
    case OperationMode::Normal:
        return QStringLiteral("NORMAL");
    case OperationMode::Fsda:
        return QStringLiteral("FSDA");
    case OperationMode::SvcAn:
        return QStringLiteral("SVCAN");
    case OperationMode::SvcRs:
        return QStringLiteral("SVCRS");
    case OperationMode::SvcSp:
        return QStringLiteral("SVCSP");
    case OperationMode::Epec:
        return QStringLiteral("EPEC");
    case OperationMode::Nff:
        return QStringLiteral("NFF");
    case OperationMode::Contingency:
        return QStringLiteral("CONTINGENCIA");
    }
    return {};
}

bool kindHasMode(DocumentKind kind, OperationMode mode)
{
    using M = OperationMode;
    // Normal is settled before the switch, so the cases list only the additional modes: Nfce's
    // false refuses SvcRs, for instance, but not Normal.
    if (mode == M::Normal)
        return true;
    switch (kind) {
    case DocumentKind::Nfe:
        return mode == M::SvcAn || mode == M::SvcRs || mode == M::Epec;
    case DocumentKind::Cte:
        return mode == M::Fsda || mode == M::SvcRs || mode == M::SvcSp || mode == M::Epec || mode == M::Nff;
    case DocumentKind::Mdfe:
        return mode == M::Contingency;
    case DocumentKind::Nfce:
        return false;
    }
    return false;
}

DocumentComponent::DocumentComponent(DocumentKind kind, int companyCode, Settings settings)
    : m_kind(kind)
    , m_companyCode(companyCode)
    , m_settings(std::move(settings))
{
}

void DocumentComponent::loadConfig(const QString& path)
{
    const QFileInfo info(path);
    // Checked first because QSettings takes a missing file for an empty one and reports NoError.
    if (!info.isFile() || !info.isReadable())
        throw Error(QStringLiteral("Arquivo de configuração do componente não encontrado: %1").arg(path));
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        throw Error(QStringLiteral("Arquivo de configuração do componente inválido: %1").arg(path));
    readString(file, QStringLiteral("Componente/CNPJ"), cnpj);
    readString(file, QStringLiteral("Componente/UF"), uf);
    readString(file, QStringLiteral("Componente/CaminhoCertificado"), certificatePath);
    readString(file, QStringLiteral("Componente/SenhaCertificado"), certificatePassword);
    readString(file, QStringLiteral("Componente/DiretorioXmlDestinatario"), recipientXmlFolder);
    readString(file, QStringLiteral("Componente/DiretorioTemplates"), templatesFolder);
    readString(file, QStringLiteral("Componente/DiretorioXmlTomadorServico"), takerServiceXmlFolder);
    // Only 1 selects production. Any other value, including text that is no number (toInt() gives
    // 0), selects homologation.
    if (file.contains(QStringLiteral("Componente/Ambiente")))
        environment = file.value(QStringLiteral("Componente/Ambiente")).toInt() == 1
                          ? Environment::Production
                          : Environment::Homologation;
    if (file.contains(QStringLiteral("Servico/Url")))
        m_settings.baseUrl = QUrl(file.value(QStringLiteral("Servico/Url")).toString());
    bool ok = false;
    const int timeout = file.value(QStringLiteral("Servico/TimeoutMs")).toInt(&ok);
    // An absent or non-numeric value clears `ok`; that, zero or a negative number keeps the
    // earlier time-out.
    if (ok && timeout > 0)
        m_settings.timeoutMs = timeout;
    readString(file, auxiliarySection(m_kind) + QStringLiteral("/LogotipoEmitente"), m_auxiliary.logo);
    // Set last, so a file refused above leaves the previous name in place.
    m_configFile = path;
}

void DocumentComponent::setOperationMode(OperationMode mode)
{
    if (!kindHasMode(m_kind, mode))
        throw Error(QStringLiteral("Modo de operação %1 não existe para %2.")
                        .arg(operationModeName(mode), kindName(m_kind)));
    m_mode = mode;
}

QString DocumentComponent::timeZone() const
{
    // " ac " and "AC" are the same state here. An empty or unknown one falls through to "-03:00".
    const QString state = uf.trimmed().toUpper();
    if (state == u"AC")
        return QStringLiteral("-05:00");
    for (const char* west : {"AM", "RO", "RR", "MT", "MS"})
        if (state == QLatin1String(west))
            return QStringLiteral("-04:00");
    return QStringLiteral("-03:00");
}

QString DocumentComponent::sendRecipientEvent(const RecipientEvent& event) const
{
    if (m_kind != DocumentKind::Nfe)
        throw Error(QStringLiteral("Manifestação do destinatário existe somente para NF-e."));
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("eventoDestinatario");
    addText(root, "tipo", QString::number(event.kind));
    addText(root, "chave", event.accessKey);
    addText(root, "cnpj", event.recipientCnpj);
    addText(root, "justificativa", event.justification);
    addText(root, "dataHora", event.dateTime);
    addText(root, "sequencia", QString::number(event.sequence));
    addText(root, "fusoHorario", event.timeZone);
    addText(root, "orgao", event.authority);
    return post(protocol::nfeEventPath, xmlBytes(document));
}

QString DocumentComponent::post(const char* path, const QByteArray& body, const QUrlQuery& query) const
{
    const QUrl base = m_settings.baseUrl;
    if (!base.isValid() || (base.scheme() != u"http" && base.scheme() != u"https"))
        throw Error(QStringLiteral("Endereço do serviço da SEFAZ não configurado ou inválido."));
    QUrl url = base;
    QString basePath = url.path();
    // setPath() replaces the whole path, so the base's own is put in front: with the base path
    // "/ws" and the path "x" the request goes to "/ws/x". Without the slash it would be "/wsx".
    if (!basePath.endsWith(u'/'))
        basePath += u'/';
    url.setPath(basePath + QString::fromLatin1(path));
    // A query given by the caller replaces the one in the base URL; without one, the base's stays.
    if (!query.isEmpty())
        url.setQuery(query);

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml; charset=utf-8"));
    request.setTransferTimeout(m_settings.timeoutMs);
    QNetworkReply* reply = manager.post(request, body);

    QEventLoop loop;
    QTimer guard; // the transfer time-out also covers a peer that accepts and stays silent
    guard.setSingleShot(true);
    bool timedOut = false;
    // abort() makes the reply emit finished, which quits the loop; the size cap below ends the
    // wait the same way. The flags tell the two apart afterwards.
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A distribution reply holds at most fifty compressed documents: a
    // longer answer is not the authority's and is refused as it passes the cap.
    bool tooLong = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        // The cap itself is still accepted: 33,554,432 bytes pass, one more aborts.
        if (received > maxReplyBytes && !tooLong) {
            tooLong = true;
            reply->abort();
        }
    });
    // Qt's transfer time-out starts anew whenever bytes move, while this timer bounds the whole
    // exchange. With 30000 ms a silent peer is dropped after 30 s and a slow but steady reply
    // after 31 s.
    guard.start(m_settings.timeoutMs + 1000);
    // A reply already finished would not emit its signal again, and the loop would wait for it in
    // vain. While exec() runs, the thread's other events are handled too, so slots may run before
    // post() returns.
    if (!reply->isFinished())
        loop.exec();
    guard.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // An aborted reply is closed and has nothing to read. Everything needed from the reply is
    // copied before it is deleted.
    const QByteArray answer = reply->isOpen() ? reply->readAll() : QByteArray();
    delete reply;

    // Tested before the time-out: the abort for length also leaves OperationCanceledError, which
    // the next test would report as a silent authority.
    if (tooLong)
        throw Error(QStringLiteral("A resposta da SEFAZ excede o limite de %1 bytes.").arg(maxReplyBytes));
    // Dividing by 1000.0 keeps fractions, so 1500 ms reads 1.5. User info and query are dropped
    // from the URL shown, since the query can carry the CNPJ.
    if (timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw Error(QStringLiteral("A SEFAZ não respondeu em %1 segundos (%2).")
                        .arg(m_settings.timeoutMs / 1000.0)
                        .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    if (status != 200) {
        // Without an HTTP response the status attribute is unset and reads as 0; the network
        // error's text is then all there is to report.
        if (status == 0)
            throw Error(QStringLiteral("Falha de comunicação com a SEFAZ: %1").arg(errorText));
        // The answer is masked whole and cut to 500 characters afterwards; cutting first could
        // split a password at the edge and leave a piece that no longer matches.
        throw Error(
            QStringLiteral("A SEFAZ respondeu com o erro HTTP %1: %2")
                .arg(status)
                .arg(net::maskSecrets(QString::fromUtf8(answer), {certificatePassword}).trimmed().left(500)));
    }
    return QString::fromUtf8(answer);
}

} // namespace edoc
