/*
 * Plays the NFS-e side of the document-manager service in memory. The constructor hangs a handler
 * on each path; all but the mode one first append the request, with its decoded fields, to
 * m_requests, and the code behind them reads its input back from m_requests.last(). Sent batches
 * become entries of m_documents, which the other routes then look up, change or remove. Scripts
 * and refusals, both keyed by integration id, decide how a document fares. The handlers hold a
 * pointer to the store, so it must live as long as the server may call them.
 */
#include "fakes/docmanager/FakeDocManagerNfse.h"

#include "fakes/docmanager/NfseComponentDatabase.h"

#include <QUrl>

namespace fakes {

namespace {

// Plus signs turn into spaces before the percent decoding, because afterwards a "+" sent as "%2B"
// would look the same: "a+b%2Bc" gives "a b+c".
QString nfseDecoded(QByteArray bytes)
{
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

// A form, or a text of "name=value" lines encoded as one run.
QList<QPair<QString, QString>> nfseFields(const HttpRequest& request)
{
    if (request.method == "GET") {
        QList<QPair<QString, QString>> fields;
        const qsizetype mark = request.target.indexOf('?');
        // The query is cut while still encoded, so a "%26" stays inside its value, and only the
        // first "=" of an item separates: "Filtro=nrps=12" gives the name "Filtro" and the value
        // "nrps=12".
        if (mark >= 0)
            for (const QByteArray& item : request.target.mid(mark + 1).split('&')) {
                const qsizetype equals = item.indexOf('=');
                // "+" joins the filter's terms: kept as written.
                fields.append({QUrl::fromPercentEncoding(equals < 0 ? item : item.left(equals)),
                               equals < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(equals + 1))});
            }
        return fields;
    }
    // In a body encoded as one run the "=" arrives as "%3D", so a raw "=" marks an ordinary form.
    if (request.body.isEmpty() || request.body.contains('='))
        return request.form();
    QList<QPair<QString, QString>> fields;
    for (const QString& line : nfseDecoded(request.body).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        fields.append({line.left(equals), equals < 0 ? QString() : line.mid(equals + 1)});
    }
    return fields;
}

// The lines are the outer loop, so the first line that matches any name wins, whatever the order
// of the names. The "=" belongs to the comparison, which keeps a longer name with the same
// beginning from matching.
QString valueOf(const QStringList& lines, const QStringList& names)
{
    for (const QString& l : lines)
        for (const QString& n : names)
            if (l.startsWith(n + u'=', Qt::CaseInsensitive))
                return l.mid(n.size() + 1);
    return {};
}

} // namespace

// A field that is absent looks the same as one sent empty; serveCancel relies on this to fall back
// from the integration id to number and series.
QString NfseStore::Request::field(const QString& name) const
{
    for (const auto& [key, value] : fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

NfseStore::NfseStore(FakeDocManager& server, const QString& delimiter)
    : m_server(server)
    , m_delimiter(delimiter)
{
    // Runs first in the handlers that use it, since they read their input from the entry it
    // appends.
    auto logged = [this](const QByteArray& path, const HttpRequest& r) {
        m_requests.append({path, r.target, nfseFields(r)});
    };
    m_server.handle("POST", envia, [this, logged](const HttpRequest& r) {
        logged(envia, r);
        return serveSend(r);
    });
    m_server.handle("GET", consulta, [this, logged](const HttpRequest& r) {
        logged(consulta, r);
        return serveConsult(r);
    });
    m_server.handle("GET", modo, [this](const HttpRequest&) { return HttpAnswer::text(m_certificate); });
    m_server.handle("POST", resolve, [logged](const HttpRequest& r) {
        logged(resolve, r);
        return HttpAnswer::text(QStringLiteral("OK"));
    });
    m_server.handle("POST", descarta, [this, logged](const HttpRequest& r) {
        logged(descarta, r);
        const QString handle = m_requests.last().field(QStringLiteral("handle"));
        for (qsizetype i = 0; i < m_documents.size(); ++i)
            if (m_documents[i].handle == handle) {
                m_documents.removeAt(i);
                return HttpAnswer::text(QStringLiteral("OK"));
            }
        return HttpAnswer::text(QStringLiteral("EXCEPTION,EspdManNFSeHandleNotFound,Handle ") + handle);
    });
    m_server.handle("POST", cancela, [this, logged](const HttpRequest& r) {
        logged(cancela, r);
        return serveCancel();
    });
    m_server.handle("GET", imprime, [this, logged](const HttpRequest& r) {
        logged(imprime, r);
        return servePrint();
    });
    m_server.handle("POST", email, [logged](const HttpRequest& r) {
        logged(email, r);
        return HttpAnswer::text(QStringLiteral("OK,Email enviado"));
    });
    m_server.handle("POST", exportaxml, [this, logged](const HttpRequest& r) {
        logged(exportaxml, r);
        const QString number = m_requests.last().field(QStringLiteral("NInicial"));
        for (const NfseDocument& d : m_documents)
            if (d.number == number) {
                const QByteArray path = "/nfse/xml/" + number.toUtf8() + ".xml";
                // The route is registered before its address is returned, so the client can fetch
                // it at once; it serves the XML as it stood at this export.
                m_server.route("GET", path, HttpAnswer::bytes(d.xml.toUtf8(), "text/xml; charset=utf-8"));
                return HttpAnswer::text(m_server.baseUrl() + QString::fromUtf8(path));
            }
        return HttpAnswer::text(QStringLiteral("EXCEPTION,EspdManNFSeException,RPS ") + number +
                                QStringLiteral(" não encontrado"));
    });
}

// Defined here because the unique_ptr needs the complete NfseComponentDatabase to delete it, and
// the header only declares that class.
NfseStore::~NfseStore() = default;

// The first call writes the documents held so far; from then on add writes each new one.
QString NfseStore::componentDatabase()
{
    if (!m_componente) {
        m_componente = std::make_unique<NfseComponentDatabase>();
        for (const NfseDocument& d : m_documents)
            m_componente->write(d);
    }
    return m_componente->parameters();
}

// Works on a copy so that a handle can be filled in: the first one given out is 1001, the next
// 1002. A document that brings its own handle keeps it.
void NfseStore::add(const NfseDocument& document)
{
    NfseDocument d = document;
    if (d.handle.isEmpty())
        d.handle = QString::number(++m_handles + 1000);
    m_documents.append(d);
    if (m_componente)
        m_componente->write(d);
}

// The pointer leads into m_documents and may dangle once a document is added or discarded, so it
// should not be kept across such a call.
const NfseDocument* NfseStore::find(const QString& integrationId) const
{
    for (const NfseDocument& d : m_documents)
        if (d.integrationId == integrationId)
            return &d;
    return nullptr;
}

QList<NfseStore::Request> NfseStore::requests(const QByteArray& path) const
{
    QList<Request> r;
    for (const Request& q : m_requests)
        if (q.path == path)
            r << q;
    return r;
}

// Walks the batch line by line: INCLUIRRPS starts an RPS and drops what was gathered before,
// SALVARRPS closes it and makes it a document. An RPS without SALVARRPS is ignored. Each closed
// one adds a reply line, in batch order.
HttpAnswer NfseStore::serveSend(const HttpRequest& request)
{
    const QStringList lines =
        m_requests.last().field(QStringLiteral("arquivo")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList reply;
    QStringList rps;
    for (const QString& l : lines) {
        if (l == u"INCLUIRRPS") {
            rps = {l};
            continue;
        }
        rps << l;
        if (l != u"SALVARRPS")
            continue;
        NfseDocument d;
        d.integrationId = valueOf(rps, {QStringLiteral("idIntegracao")});
        d.number = valueOf(rps, {QStringLiteral("NumeroRps"), QStringLiteral("Numerort")});
        d.series = valueOf(rps, {QStringLiteral("SerieRps"), QStringLiteral("codigoseriert")});
        d.tx2 = rps.join(QStringLiteral("\r\n"));
        // This also catches a repeat within the same batch, because add has already stored the
        // earlier RPS. The batch then goes on with the next one.
        bool exists = false;
        for (const NfseDocument& known : m_documents)
            exists = exists || (known.number == d.number && known.series == d.series);
        if (exists) {
            reply << QStringLiteral("EXCEPTION,EspdManNFSeJaExiste,Já existe um RPS com o número rps(") +
                         d.number + QStringLiteral(") e série(") + d.series + QStringLiteral(") no Manager");
            continue;
        }
        // Without a script the document keeps NfseDocument's defaults and counts as authorised.
        const auto script = m_scripts.constFind(d.integrationId);
        if (script != m_scripts.constEnd()) {
            d.situation = script->first;
            d.reason = script->second;
        }
        d.protocol = QStringLiteral("P") + d.integrationId;
        add(d);
        // The handle is read from the list because add fills it in on its own copy and d.handle is
        // still empty. With "|" and integration id 7, the first RPS answers "1001|7|AUTORIZADA".
        reply << m_documents.last().handle + m_delimiter + d.integrationId + m_delimiter + d.situation;
    }
    Q_UNUSED(request);
    return HttpAnswer::text(reply.join(QStringLiteral("\r\n")));
}

// In "cnpj=1+and+nRPS=12+and+serie=A" the separator still has its plus signs, as nfseFields leaves
// them alone. Names are lowered first, and one not tested below, such as cnpj, narrows nothing.
// The first document that passes is returned, so a filter without any tested name gives the first
// in the list.
NfseDocument* NfseStore::byFilter(const QString& filter)
{
    const QStringList terms = filter.split(QStringLiteral("+and+"));
    QHash<QString, QString> wanted;
    for (const QString& t : terms) {
        const qsizetype equals = t.indexOf(u'=');
        wanted.insert(t.left(equals).toLower(), t.mid(equals + 1));
    }
    for (NfseDocument& d : m_documents) {
        if (wanted.contains(QStringLiteral("handle")) && wanted.value(QStringLiteral("handle")) != d.handle)
            continue;
        if (wanted.contains(QStringLiteral("idintegracao")) &&
            wanted.value(QStringLiteral("idintegracao")) != d.integrationId)
            continue;
        if (wanted.contains(QStringLiteral("nrps")) && wanted.value(QStringLiteral("nrps")) != d.number)
            continue;
        if (wanted.contains(QStringLiteral("serie")) && wanted.value(QStringLiteral("serie")) != d.series)
            continue;
        return &d;
    }
    return nullptr;
}

// The columns have fixed places, so an empty one keeps its delimiter:
// "P5|5|Autorizada|AUTORIZADA|N|||15/12/2026 10:00:00|12|A|" is an authorised RPS 12 of series A.
// A cancelled one still shows its authorisation time.
QString NfseStore::line(const NfseDocument& d) const
{
    const bool cancelled = d.situation == u"CANCELADA";
    const QString authorised = d.situation == u"AUTORIZADA" || cancelled ? d.authorisedAt : QString();
    return QStringList{d.protocol,
                       d.integrationId,
                       d.reason,
                       d.situation,
                       QStringLiteral("N"),
                       QString(),
                       cancelled ? d.cancelledAt : QString(),
                       authorised,
                       d.number,
                       d.series,
                       cancelled ? d.cancelProtocol : QString()}
        .join(m_delimiter);
}

HttpAnswer NfseStore::serveCancel()
{
    const Request& r = m_requests.last();
    const QString id = r.field(QStringLiteral("IDIntegracao"));
    QString filter = QStringLiteral("idintegracao=") + id;
    if (id.isEmpty())
        filter = QStringLiteral("nrps=") + r.field(QStringLiteral("NumRPS")) + QStringLiteral("+and+serie=") +
                 r.field(QStringLiteral("SerieRPS"));
    NfseDocument* d = byFilter(filter);
    if (!d)
        return HttpAnswer::text(QStringLiteral("EXCEPTION,EspdManNFSeException,RPS ") +
                                r.field(QStringLiteral("NumRPS")) + QStringLiteral(" não encontrado"));
    // A refusal returns before anything is changed, so the reply shows the situation the RPS still
    // has.
    const auto refusal = m_refusals.constFind(d->integrationId);
    if (refusal != m_refusals.constEnd())
        return HttpAnswer::text(d->handle + m_delimiter + d->situation + m_delimiter + *refusal);
    d->situation = QStringLiteral("CANCELADA");
    d->reason = QStringLiteral("Cancelada");
    d->cancelledAt = m_cancelledAt;
    d->cancelProtocol = QStringLiteral("C") + d->integrationId;
    return HttpAnswer::text(d->handle + m_delimiter + d->situation + m_delimiter +
                            QStringLiteral("Cancelamento da NFS-e homologado"));
}

HttpAnswer NfseStore::servePrint()
{
    const Request& r = m_requests.last();
    const QString number = r.field(QStringLiteral("NumRPS"));
    NfseDocument* d = byFilter(QStringLiteral("nrps=") + number + QStringLiteral("+and+serie=") +
                               r.field(QStringLiteral("SerieRPS")));
    if (!d)
        return HttpAnswer::text(QStringLiteral("EXCEPTION,EspdManNFSeException,RPS ") + number +
                                QStringLiteral(" não encontrado"));
    // Anything but "1", a missing field included, counts as a print on a printer.
    if (r.field(QStringLiteral("url")) != u"1")
        return HttpAnswer::text(d->printReply);
    return HttpAnswer::text(m_server.servePdf("/nfse/pdf/" + number.toUtf8() + ".pdf",
                                              FakeDocManager::samplePdf(QStringLiteral("NFS-e ") + number)));
}

HttpAnswer NfseStore::serveConsult(const HttpRequest&)
{
    const Request& r = m_requests.last();
    NfseDocument* d = byFilter(r.field(QStringLiteral("Filtro")));
    if (!d)
        return HttpAnswer::text(QStringLiteral("Nenhum registro encontrado"));
    if (r.field(QStringLiteral("Campos")) == u"handle")
        return HttpAnswer::text(d->handle);
    return HttpAnswer::text(line(*d));
}

} // namespace fakes
