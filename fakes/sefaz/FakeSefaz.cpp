#include "fakes/sefaz/FakeSefaz.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <pugixml.hpp>
#include <zlib.h>

#include <sstream>

namespace fakes {

namespace {

constexpr char nfeQueryPath[] = "/nfe/consulta";
constexpr char cteQueryPath[] = "/cte/consulta";
constexpr char nfeEventPath[] = "/nfe/evento";
constexpr char nfeVoidPath[] = "/nfe/inutilizacao";
constexpr char cteEventPath[] = "/cte/evento";
constexpr char nfeDistributionPath[] = "/nfe/distribuicao";
constexpr char cteDistributionPath[] = "/cte/distribuicao";
constexpr char nfeStatusPath[] = "/nfe/status";
constexpr char cteStatusPath[] = "/cte/status";
constexpr char mdfeStatusPath[] = "/mdfe/status";
constexpr char nfceStatusPath[] = "/nfce/status";
constexpr char nfeAuthorizationPath[] = "/nfe/autorizacao";
constexpr char nfeReceiptPath[] = "/nfe/retAutorizacao";
constexpr char nfeCancelPath[] = "/nfe/cancelamento";
constexpr char mdfeAuthorizationPath[] = "/mdfe/autorizacao";
constexpr char mdfeQueryPath[] = "/mdfe/consulta";
constexpr char mdfeEventPath[] = "/mdfe/evento";
constexpr char cteAuthorizationPath[] = "/cte/autorizacao";

QString bodyField(const QString& body, const QString& name)
{
    pugi::xml_document document;
    const QByteArray bytes = body.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    return QString::fromUtf8(document.document_element().child(name.toUtf8().constData()).text().get());
}

QString bodyAttribute(const QString& body, const QString& name)
{
    pugi::xml_document document;
    const QByteArray bytes = body.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    return QString::fromUtf8(document.document_element().attribute(name.toUtf8().constData()).value());
}

QString toText(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

void addText(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

// The recipient's event of an NF-e, in the gateway's own form.
QString recipientEventReply(const FakeSefaz::Answer& answer, const QString& key)
{
    pugi::xml_document document;
    pugi::xml_node batch = document.append_child("retornoEvento").append_child("retEnvEvento");
    addText(batch, "cStat", QStringLiteral("128"));
    addText(batch, "xMotivo", QStringLiteral("Lote de evento processado"));
    pugi::xml_node info = batch.append_child("retEvento").append_child("infEvento");
    addText(info, "cStat", QString::number(answer.code));
    addText(info, "xMotivo", answer.text);
    addText(info, "chNFe", key);
    return toText(document);
}

const char* pathOf(FakeSefaz::Operation operation)
{
    switch (operation) {
    case FakeSefaz::NfeQuery:
        return nfeQueryPath;
    case FakeSefaz::CteQuery:
        return cteQueryPath;
    case FakeSefaz::NfeEvent:
        return nfeEventPath;
    case FakeSefaz::NfeVoid:
        return nfeVoidPath;
    case FakeSefaz::CteEvent:
        return cteEventPath;
    case FakeSefaz::NfeDistribution:
        return nfeDistributionPath;
    case FakeSefaz::CteDistribution:
        return cteDistributionPath;
    case FakeSefaz::NfeStatus:
        return nfeStatusPath;
    case FakeSefaz::CteStatus:
        return cteStatusPath;
    case FakeSefaz::MdfeStatus:
        return mdfeStatusPath;
    case FakeSefaz::NfceStatus:
        return nfceStatusPath;
    case FakeSefaz::NfeAuthorization:
        return nfeAuthorizationPath;
    case FakeSefaz::NfeReceipt:
        return nfeReceiptPath;
    case FakeSefaz::NfeCancel:
        return nfeCancelPath;
    case FakeSefaz::MdfeAuthorization:
        return mdfeAuthorizationPath;
    case FakeSefaz::MdfeQuery:
        return mdfeQueryPath;
    case FakeSefaz::MdfeEvent:
        return mdfeEventPath;
    case FakeSefaz::CteAuthorization:
        return cteAuthorizationPath;
    case FakeSefaz::CteCancel:
        return cteEventPath;
    }
    return "";
}

void write(QTcpSocket* socket, int status, const QByteArray& body)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: application/xml; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

} // namespace

QString FakeSefaz::packDocZip(const QString& text)
{
    return packDocZipBytes(text.toUtf8());
}

QString FakeSefaz::packDocZipBytes(const QByteArray& in)
{
    z_stream z{};
    // 16 + MAX_WBITS writes the gzip header and trailer.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return QString::fromLatin1(out.toBase64());
}

QString FakeSefaz::distributionReply(bool nfe, int cStat, const QString& reason,
                                     const std::vector<DocZip>& documents)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("retDistDFeInt");
    root.append_attribute("xmlns").set_value(nfe ? "http://www.portalfiscal.inf.br/nfe"
                                                 : "http://www.portalfiscal.inf.br/cte");
    root.append_attribute("versao").set_value("1.01");
    addText(root, "tpAmb", QStringLiteral("1"));
    addText(root, "cStat", QString::number(cStat));
    addText(root, "xMotivo", reason);
    addText(root, "dhResp", QStringLiteral("2024-05-10T14:32:11-03:00"));
    addText(root, "ultNSU", documents.empty() ? QStringLiteral("000000000000000") : documents.back().nsu);
    addText(root, "maxNSU", documents.empty() ? QStringLiteral("000000000000000") : documents.back().nsu);
    if (!documents.empty()) {
        pugi::xml_node batch = root.append_child("loteDistDFeInt");
        for (const DocZip& d : documents) {
            pugi::xml_node z = batch.append_child("docZip");
            z.append_attribute("NSU").set_value(d.nsu.toUtf8().constData());
            z.append_attribute("schema").set_value(d.schema.toUtf8().constData());
            z.text().set(packDocZip(d.text).toLatin1().constData());
        }
    }
    return toText(document);
}

QString FakeSefaz::Request::field(const QString& name) const
{
    return bodyField(body, name);
}

QString FakeSefaz::Request::text(const QString& path) const
{
    pugi::xml_document document;
    const QByteArray bytes = body.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    return QString::fromUtf8(
        document.document_element().first_element_by_path(path.toUtf8().constData()).text().get());
}

QString FakeSefaz::Request::attribute(const QString& name) const
{
    return bodyAttribute(body, name);
}

QString FakeSefaz::Request::parameter(const QString& name) const
{
    return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded);
}

QStringList FakeSefaz::statusModes(Operation operation) const
{
    const char* path = pathOf(operation);
    QStringList modes;
    for (const Request& r : m_requests)
        if (r.path == QLatin1String(path))
            modes << r.parameter(QStringLiteral("modo"));
    return modes;
}

FakeSefaz::FakeSefaz(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    m_defaults[NfeQuery] = Answer::status(100, QStringLiteral("Autorizado o uso da NF-e"));
    m_defaults[CteQuery] = Answer::status(100, QStringLiteral("Autorizado o uso do CT-e"));
    m_defaults[NfeEvent] = Answer::status(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
    m_defaults[NfeVoid] = Answer::status(102, QStringLiteral("Inutilização de número homologado"));
    m_defaults[CteEvent] = Answer::status(135, QStringLiteral("Evento registrado e vinculado a CT-e"));
    m_defaults[NfeDistribution] = Answer::status(137, QStringLiteral("Nenhum documento localizado"));
    m_defaults[CteDistribution] = Answer::status(137, QStringLiteral("Nenhum documento localizado"));
    for (Operation o : {NfeStatus, CteStatus, MdfeStatus, NfceStatus})
        m_defaults[o] = Answer::status(107, QStringLiteral("Serviço em operação"));
    m_defaults[NfeAuthorization] = Answer::status(103, QStringLiteral("Lote recebido com sucesso"));
    m_defaults[NfeReceipt] = Answer::status(104, QStringLiteral("Lote processado"));
    m_defaults[NfeCancel] = Answer::status(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
    m_defaults[MdfeAuthorization] = Answer::status(100, QStringLiteral("Autorizado o uso do MDF-e"));
    m_defaults[MdfeQuery] = Answer::status(0, QString());
    m_defaults[MdfeEvent] = Answer::status(135, QStringLiteral("Evento registrado e vinculado a MDF-e"));
    m_defaults[CteAuthorization] = Answer::status(100, QStringLiteral("Autorizado o uso do CT-e"));
    m_defaults[CteCancel] = Answer::status(135, QStringLiteral("Evento registrado e vinculado a CT-e"));
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FakeSefaz::onNewConnection);
}

FakeSefaz::~FakeSefaz()
{
    for (auto& [socket, connection] : m_connections)
        socket->abort();
}

QUrl FakeSefaz::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()));
}

void FakeSefaz::answer(Operation operation, Answer answer)
{
    m_queued[operation].push_back(std::move(answer));
}

void FakeSefaz::setDefault(Operation operation, Answer answer)
{
    m_defaults[operation] = std::move(answer);
}

int FakeSefaz::count(Operation operation) const
{
    int n = 0;
    for (const Request& r : m_requests)
        n += matches(r, operation);
    return n;
}

bool FakeSefaz::matches(const Request& request, Operation operation) const
{
    if (request.path != QLatin1String(pathOf(operation)))
        return false;
    // The CT-e's disagreement and cancellation share their path.
    if (operation == CteEvent || operation == CteCancel)
        return isCteCancellation(request.body) == (operation == CteCancel);
    return true;
}

FakeSefaz::Answer FakeSefaz::next(Operation operation, bool* queued)
{
    std::deque<Answer>& queue = m_queued[operation];
    if (queued)
        *queued = !queue.empty();
    if (queue.empty())
        return m_defaults[operation];
    Answer a = queue.front();
    queue.pop_front();
    return a;
}

void FakeSefaz::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections[socket] = {};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.erase(socket);
            socket->deleteLater();
        });
    }
}

void FakeSefaz::onReadyRead(QTcpSocket* socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    QByteArray& buffer = it->second.buffer;
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    qsizetype length = 0;
    for (const QByteArray& line : lines) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromUtf8(requestLine.value(1));
    const QString body = QString::fromUtf8(buffer.mid(headerEnd + 4, length));
    buffer.clear();
    respond(socket, target, body);
}

void FakeSefaz::respond(QTcpSocket* socket, const QString& target, const QString& body)
{
    const qsizetype mark = target.indexOf(u'?');
    const QString path = mark < 0 ? target : target.left(mark);
    m_requests.push_back({path, body, mark < 0 ? QString() : target.mid(mark + 1)});
    Operation operation;
    if (path == QLatin1String(nfeQueryPath))
        operation = NfeQuery;
    else if (path == QLatin1String(cteQueryPath))
        operation = CteQuery;
    else if (path == QLatin1String(nfeEventPath))
        operation = NfeEvent;
    else if (path == QLatin1String(nfeVoidPath))
        operation = NfeVoid;
    else if (path == QLatin1String(cteEventPath))
        operation = CteEvent;
    else if (path == QLatin1String(nfeDistributionPath))
        operation = NfeDistribution;
    else if (path == QLatin1String(cteDistributionPath))
        operation = CteDistribution;
    else if (path == QLatin1String(nfeStatusPath))
        operation = NfeStatus;
    else if (path == QLatin1String(cteStatusPath))
        operation = CteStatus;
    else if (path == QLatin1String(mdfeStatusPath))
        operation = MdfeStatus;
    else if (path == QLatin1String(nfceStatusPath))
        operation = NfceStatus;
    else if (path == QLatin1String(nfeAuthorizationPath))
        operation = NfeAuthorization;
    else if (path == QLatin1String(nfeReceiptPath))
        operation = NfeReceipt;
    else if (path == QLatin1String(nfeCancelPath))
        operation = NfeCancel;
    else if (path == QLatin1String(mdfeAuthorizationPath))
        operation = MdfeAuthorization;
    else if (path == QLatin1String(mdfeQueryPath))
        operation = MdfeQuery;
    else if (path == QLatin1String(mdfeEventPath))
        operation = MdfeEvent;
    else if (path == QLatin1String(cteAuthorizationPath))
        operation = CteAuthorization;
    else
        return write(socket, 404, "not found");

    if (operation == CteEvent && isCteCancellation(body))
        operation = CteCancel;
    const Request& request = m_requests.back();
    const QString refused = operation == CteAuthorization    ? cteSchemaRefusal(body)
                            : operation == MdfeAuthorization ? mdfeSchemaRefusal(body)
                                                             : QString();
    // An offline contingency registers the manifest without the authority.
    const bool offline = operation == MdfeAuthorization && m_queued[operation].empty() &&
                         request.parameter(QStringLiteral("modo")) == u"CONTINGENCIA";
    bool scripted = false;
    const Answer a = !refused.isEmpty() ? Answer::status(225, refused)
                     : offline ? Answer::status(999, QStringLiteral("MDF-e REGISTRADA em contingência"))
                               : next(operation, &scripted);
    switch (a.kind) {
    case Answer::Silence:
        return; // keeps the connection open and says nothing
    case Answer::Http:
        return write(socket, a.code, a.text.toUtf8());
    case Answer::Raw:
        return write(socket, 200, a.text.toUtf8());
    case Answer::Status:
        break;
    }
    // What the authority's schema refuses it answers so, whatever the script.
    if (const QString rejection = schemaRejection(operation, request); !rejection.isEmpty())
        return write(socket, 200, rejection.toUtf8());
    if (operation == NfeAuthorization || operation == NfeReceipt || operation == NfeCancel)
        return write(socket, 200, issuingReply(operation, a, body).toUtf8());
    if (operation == MdfeAuthorization || operation == MdfeQuery)
        return write(socket, 200, mdfeReply(operation, a, body).toUtf8());
    if (operation == MdfeEvent || operation == CteCancel || operation == CteEvent)
        return write(socket, 200, eventReply(operation, a, scripted, body).toUtf8());
    if (operation == CteAuthorization)
        return write(socket, 200, cteIssuingReply(a, body).toUtf8());
    if (operation == NfeDistribution || operation == CteDistribution)
        return write(socket, 200,
                     distributionReply(operation == NfeDistribution, a.code, a.text, {}).toUtf8());
    if (operation == NfeEvent)
        return write(socket, 200, recipientEventReply(a, bodyField(body, QStringLiteral("chave"))).toUtf8());
    write(socket, 200, serviceReply(operation, a, scripted, request).toUtf8());
}

} // namespace fakes
