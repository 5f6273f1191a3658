/*
 * Plays a document manager that remembers what it is sent, kept apart by company (the CNPJ in the
 * cookie) and by kind of document. The constructor maps the CT-e, NFC-e and MDF-e paths onto the
 * NF-e ones, so that serve can handle them with one set of branches, while serveMdfeEvent takes
 * the MDF-e's events. Both parse the request, log it, check its login and then pick the action.
 * Sending finds or creates a document and lets apply set its state from the script of its key;
 * resolving applies the script again, and consult reads the result back through field.
 */
#include "fakes/docmanager/FakeDocManagerStore.h"

#include <QUrl>

#include <algorithm>

namespace fakes {

namespace {

// The order matters: a plus sign sent as "%2B" survives only because raw ones are turned into
// spaces first, so "A+B%2BC" gives "A B+C".
QString storeDecoded(QByteArray bytes)
{
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

// The fields of a request body: a form, or a text of "name=value" lines
// encoded as one run (no "=" left raw in the body).
QList<QPair<QString, QString>> storeFields(const HttpRequest& request)
{
    // "a%3D1%0D%0Ab%3D2" has no raw "=", so it is decoded first and then cut into a=1 and b=2.
    if (request.body.isEmpty() || request.body.contains('='))
        return request.form();
    QList<QPair<QString, QString>> fields;
    for (const QString& line : storeDecoded(request.body).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        fields.append({line.left(equals), equals < 0 ? QString() : line.mid(equals + 1)});
    }
    return fields;
}

// The first field of that name wins. Case is ignored, which lets serve ask for "chaveNota" on one
// route and "ChaveNota" on another. A missing field gives an empty string.
QString storeField(const QList<QPair<QString, QString>>& fields, const QString& name)
{
    for (const auto& [key, value] : fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// A query item, whatever the case of its name.
QString storeQuery(const QByteArray& target, const QString& name)
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return {};
    // The items are split while still encoded, so a "%26" stays inside its value. Only the first
    // "=" separates: "Filtro=chave=K" gives the value "chave=K".
    for (const QByteArray& item : target.mid(mark + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (storeDecoded(equals < 0 ? item : item.left(equals)).compare(name, Qt::CaseInsensitive) == 0)
            return equals < 0 ? QString() : storeDecoded(item.mid(equals + 1));
    }
    return {};
}

// Tells whether the name is there at all. storeQuery cannot, as it gives an empty string both for
// a missing item and for a bare name such as "?getconfig".
bool storeHasQueryName(const QByteArray& target, const QString& name)
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return false;
    for (const QByteArray& item : target.mid(mark + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (storeDecoded(equals < 0 ? item : item.left(equals)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "Filtro=chave=K+and+situacao=AUTORIZADA": the conditions by name.
QHash<QString, QString> storeFilter(const QString& filter)
{
    // storeQuery has already turned the plus signs into spaces, so the separator is " and ". Names
    // are lowered for the lookups in consult. A part without "=" or with nothing before it is
    // dropped, and a repeated name keeps its last value.
    QHash<QString, QString> conditions;
    for (const QString& part : filter.split(QStringLiteral(" and "), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals > 0)
            conditions.insert(part.left(equals).trimmed().toLower(), part.mid(equals + 1).trimmed());
    }
    return conditions;
}

} // namespace

// In "ManagerAPIWeb=cnpj=123&grupo=G" the name starts at position 14 and the value at 19, past the
// five characters of "cnpj="; the "&" ends it, which gives "123". Without "&" a ";" ends it, and
// without either the rest of the cookie is taken. A cookie without "cnpj=" gives an empty string.
QString managerCookieCnpj(const QByteArray& cookie)
{
    const QString text = QString::fromUtf8(cookie);
    const qsizetype start = text.indexOf(QStringLiteral("cnpj="));
    if (start < 0)
        return {};
    const qsizetype from = start + 5;
    qsizetype end = text.indexOf(u'&', from);
    if (end < 0)
        end = text.indexOf(u';', from);
    return text.mid(from, end < 0 ? -1 : end - from);
}

// The handlers capture this, so the store must live as long as the server may call them. They take
// the paths by value because the arrays are gone once the constructor returns.
ManagerStore::ManagerStore(FakeDocManager& server, const QString& delimiter)
    : m_server(server)
    , m_delimiter(delimiter)
{
    const std::pair<QByteArray, QByteArray> routes[] = {
        {"POST", nfeEnvia},   {"GET", nfeConsulta}, {"POST", nfeResolve}, {"POST", nfeDescarta},
        {"POST", nfeCancela}, {"GET", nfeStatus},   {"GET", nfeModo},     {"GET", FakeDocManager::nfeXml},
    };
    for (const auto& [method, path] : routes)
        m_server.handle(method, path,
                        [this, path](const HttpRequest& r) { return serve(QStringLiteral("nfe"), path, r); });
    // The CT-e routes answer as the NF-e ones, by the same operation names.
    const std::pair<QByteArray, QByteArray> cteRoutes[] = {
        {"POST", cteEnvia},    {"GET", cteConsulta}, {"POST", cteResolve},
        {"POST", cteDescarta}, {"GET", cteStatus},   {"GET", cteModo},
        {"GET", cteXml},       {"POST", cteCancela}, {"POST", cteEmail},
    };
    for (const auto& [method, path] : cteRoutes) {
        // serve compares its route with NF-e paths, so "/cte/envia" has to reach it as
        // "/nfe/envia". The kind passed beside it keeps the documents apart.
        const QByteArray nfePath = QByteArray(path).replace("/cte/", "/nfe/");
        m_server.handle(method, path, [this, nfePath](const HttpRequest& r) {
            return serve(QStringLiteral("cte"), nfePath, r);
        });
    }
    // The point of sale's NFC-e routes answer as the NF-e ones (documents
    // learnt from "ID_A03=NFCE<key>").
    const std::pair<QByteArray, QByteArray> nfceRoutes[] = {
        {"POST", nfceEnvia},   {"GET", nfceConsulta}, {"POST", nfceResolve}, {"POST", nfceDescarta},
        {"POST", nfceCancela}, {"GET", nfceStatus},   {"GET", nfceModo},     {"POST", nfceEmail},
    };
    for (const auto& [method, path] : nfceRoutes) {
        const QByteArray nfePath = QByteArray(path).replace("/nfce/", "/nfe/");
        m_server.handle(method, path, [this, nfePath](const HttpRequest& r) {
            return serve(QStringLiteral("nfce"), nfePath, r);
        });
    }
    const std::pair<QByteArray, QByteArray> mdfeRoutes[] = {
        {"POST", mdfeEnvia},    {"GET", mdfeConsulta}, {"POST", mdfeResolve},
        {"POST", mdfeDescarta}, {"GET", mdfeStatus},   {"GET", mdfeModo},
    };
    for (const auto& [method, path] : mdfeRoutes) {
        const QByteArray nfePath = QByteArray(path).replace("/mdfe/", "/nfe/");
        m_server.handle(method, path, [this, nfePath](const HttpRequest& r) {
            return serve(QStringLiteral("mdfe"), nfePath, r);
        });
    }
    const std::pair<QByteArray, QByteArray> mdfeEvents[] = {
        {"POST", mdfeCancela}, {"POST", mdfeEncerra}, {"POST", mdfeIncCond},
        {"POST", mdfeEmail},   {"GET", mdfeXml},
    };
    // These keep their own paths, because serveMdfeEvent compares the route with the mdfe
    // constants.
    for (const auto& [method, path] : mdfeEvents)
        m_server.handle(method, path, [this, path](const HttpRequest& r) { return serveMdfeEvent(path, r); });
}

// The checks narrow step by step: login, known document, then the XML and e-mail routes, which
// take a document in any situation, and last the events, which need an authorised one.
HttpAnswer ManagerStore::serveMdfeEvent(const QByteArray& route, const HttpRequest& request)
{
    QList<QPair<QString, QString>> fields = storeFields(request);
    // All the fields in the first one's value: split them out.
    if (fields.size() == 1 && fields[0].second.contains(u'&')) {
        // When the "&" came encoded, the form yields a single field, such as ChaveNota with the
        // value "K&Justificativa=erro". Joined again and cut at each "&", it gives ChaveNota=K and
        // Justificativa=erro.
        const QStringList parts = QString(fields[0].first + u'=' + fields[0].second).split(u'&');
        fields.clear();
        for (const QString& part : parts) {
            const qsizetype equals = part.indexOf(u'=');
            fields.append({part.left(equals), equals < 0 ? QString() : part.mid(equals + 1)});
        }
    }
    QString cnpj;
    const bool accepted = loginAccepted(request, cnpj);
    // Logged before the login result is used, so refused requests are in m_log too.
    m_log.append({request.method, request.target, cnpj, fields});
    const QString d = m_delimiter;
    if (!accepted)
        return HttpAnswer::text(QStringLiteral("EXCEPTION") + d +
                                QStringLiteral("EspdAPIWebAuthenticationException") + d +
                                QStringLiteral("Usuário ou senha inválidos"));
    // The XML route is a GET with the key in its query; the others carry it in the body.
    const QString key = route == mdfeXml ? storeQuery(request.target, QStringLiteral("ChaveNota"))
                                         : storeField(fields, QStringLiteral("ChaveNota"));
    StoredDocument* doc = findMutable(cnpj, QStringLiteral("mdfe"), key);
    if (!doc)
        return HttpAnswer::text(QStringLiteral("EXCEPTION") + d +
                                QStringLiteral("EspdManMDFeHandleNotFoundException") + d +
                                QStringLiteral("MDFe não foi encontrado no Manager eDoc"));
    if (route == mdfeXml)
        return HttpAnswer::text(doc->xml.isEmpty() ? QStringLiteral("EXCEPTION") + d +
                                                         QStringLiteral("EspdManMDFeException") + d +
                                                         QStringLiteral("MDFe sem XML")
                                                   : doc->xml);
    if (route == mdfeEmail)
        return HttpAnswer::text(QStringLiteral("Email enviado com sucesso"));
    // Once an MDF-e is cancelled or closed below, its situation is no longer "AUTORIZADA" and
    // further events on it end here.
    if (doc->situation != u"AUTORIZADA")
        return HttpAnswer::text(QStringLiteral("EXCEPTION") + d +
                                QStringLiteral("EspdManMDFeEventoException") + d +
                                QStringLiteral("Somente MDFe autorizado aceita eventos"));
    const DocumentScript s = m_scripts.value(doc->key);
    // The refusal leaves the protocol column empty: with "|" and no code in the script it reads
    // "|999|" and the reason. It comes before the counter moves, so a refused event uses up no
    // number.
    if (s.outcome == DocumentOutcome::Reject)
        return HttpAnswer::text(d + (s.code.isEmpty() ? QStringLiteral("999") : s.code) + d + s.reason);
    // The counter is shared with apply and with the cancellation in serve, so the digits after the
    // first are not given twice. At count 7 this makes "900000000000007".
    const QString protocol = QStringLiteral("9%1").arg(++m_protocols, 14, 10, QLatin1Char('0'));
    if (route == mdfeCancela) {
        doc->situation = QStringLiteral("CANCELADA");
        doc->code = QStringLiteral("135");
        doc->reason = QStringLiteral("Evento registrado e vinculado a MDF-e");
        doc->cancelProtocol = protocol;
        doc->cancelledAt = nowText();
        // Escaping keeps a "<" or "&" in the justification from breaking the XML. Both values go
        // into one arg call, so a "%1" inside the text is not replaced in turn.
        doc->cancelXml =
            QStringLiteral("<procEventoMDFe><chMDFe>%1</chMDFe><xJust>%2</xJust></procEventoMDFe>")
                .arg(doc->key, storeField(fields, QStringLiteral("Justificativa")).toHtmlEscaped());
        return HttpAnswer::text(protocol + d + doc->code + d + doc->reason);
    }
    if (route == mdfeEncerra) {
        doc->situation = QStringLiteral("ENCERRADA");
        doc->code = QStringLiteral("135");
        doc->reason = QStringLiteral("Evento registrado e vinculado a MDF-e");
        doc->closeProtocol = protocol;
        doc->closedAt = nowText();
        return HttpAnswer::text(protocol + d + QStringLiteral("135") + d + doc->reason);
    }
    // The route left over is the added driver. The situation stays as it is, so more drivers or a
    // closing can follow.
    doc->drivers.append({storeField(fields, QStringLiteral("NomeCondutor")),
                         storeField(fields, QStringLiteral("CPFCondutor"))});
    return HttpAnswer::text(protocol + d + QStringLiteral("135") + d +
                            QStringLiteral("Evento registrado e vinculado a MDF-e"));
}

// From here on loginAccepted wants a cookie made of these values; it reads them by position, so
// their order counts.
void ManagerStore::setLogin(const QString& cnpj, const QString& group, const QString& user,
                            const QString& password)
{
    m_login = {cnpj, group, user, password};
}

// The indexes hold positions, not pointers, so they stay right while documents grows. The kind is
// part of each index key: "nfe:K" and "cte:K" are two documents. Adding a key again appends a
// second document and points byKey at it, so find gives the newer one while count includes both.
void ManagerStore::add(const QString& cnpj, const StoredDocument& document)
{
    Company& company = m_companies[cnpj];
    const int index = int(company.documents.size());
    company.documents.push_back(document);
    company.byKey.insert(document.kind + u':' + document.key, index);
    if (!document.batch.isEmpty())
        company.byBatch[document.kind + u':' + document.batch].append(index);
}

// Looks up with constFind, so asking about an unknown company or key gives null and creates
// nothing.
const StoredDocument* ManagerStore::find(const QString& cnpj, const QString& kind, const QString& key) const
{
    const auto company = m_companies.constFind(cnpj);
    if (company == m_companies.cend())
        return nullptr;
    const auto index = company->byKey.constFind(kind + u':' + key);
    return index == company->byKey.cend() ? nullptr : &company->documents[std::size_t(*index)];
}

// The cast only gives back the write access that a non-const store already has, which lets the
// lookup be written once.
StoredDocument* ManagerStore::findMutable(const QString& cnpj, const QString& kind, const QString& key)
{
    return const_cast<StoredDocument*>(find(cnpj, kind, key));
}

// An unknown company counts as 0. Discarded documents still count, because serve keeps them.
int ManagerStore::count(const QString& cnpj) const
{
    const auto company = m_companies.constFind(cnpj);
    return company == m_companies.cend() ? 0 : int(company->documents.size());
}

// A valid m_now stands in for the clock, so the times in documents and replies can be fixed in
// advance.
QString ManagerStore::nowText() const
{
    return (m_now.isValid() ? m_now : QDateTime::currentDateTime())
        .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// cnpj is filled in before any decision, since the callers log it even when the login fails. While
// no login is set, a cookie with a CNPJ is enough.
bool ManagerStore::loginAccepted(const HttpRequest& request, QString& cnpj) const
{
    const QByteArray cookie = request.header("Cookie");
    cnpj = managerCookieCnpj(cookie);
    if (m_login.isEmpty())
        return !cnpj.isEmpty();
    // The cookie is compared as a whole, so the order of its parts, their case and the closing ";"
    // all matter.
    const QString expected = QStringLiteral("ManagerAPIWeb=cnpj=%1&grupo=%2&usuario=%3&senha=%4;")
                                 .arg(m_login[0], m_login[1], m_login[2], m_login[3]);
    // The NFS-e tab logs in without a company (its requests name the CNPJ).
    const QString withoutCompany = QStringLiteral("ManagerAPIWeb=cnpj=&grupo=%1&usuario=%2&senha=%3;")
                                       .arg(m_login[1], m_login[2], m_login[3]);
    return QString::fromUtf8(cookie) == expected || QString::fromUtf8(cookie) == withoutCompany;
}

// Writes a script's outcome into the document. Only an authorisation touches protocol, time and
// XML; rejection, denial, processing and EPEC set just situation, code and reason. An exception
// changes nothing here, as send and serve answer it before they would call this.
void ManagerStore::apply(StoredDocument& d, const DocumentScript& s)
{
    switch (s.outcome) {
    case DocumentOutcome::Authorise:
        d.situation = QStringLiteral("AUTORIZADA");
        d.code = QStringLiteral("100");
        d.reason = QStringLiteral("Autorizado o uso da NF-e");
        // Drawn before the XML is built, because the XML carries it. At count 3 it is
        // "100000000000003".
        d.protocol = QStringLiteral("1%1").arg(++m_protocols, 14, 10, QLatin1Char('0'));
        d.authorisedAt = nowText();
        d.xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\"/></NFe><protNFe><infProt>"
                               "<chNFe>%1</chNFe><nProt>%2</nProt></infProt></protNFe></nfeProc>")
                    .arg(d.key, d.protocol);
        // The NF-e wording above also serves the NFC-e. CT-e and MDF-e replace the reason and the
        // XML but keep the situation, code, protocol and time already set.
        if (d.kind == u"cte") {
            d.reason = QStringLiteral("Autorizado o uso do CT-e");
            d.xml =
                QStringLiteral("<cteProc versao=\"3.00\"><CTe><infCte Id=\"CTe%1\"/></CTe><protCTe><infProt>"
                               "<chCTe>%1</chCTe><nProt>%2</nProt></infProt></protCTe></cteProc>")
                    .arg(d.key, d.protocol);
        }
        if (d.kind == u"mdfe") {
            d.reason = QStringLiteral("Autorizado o uso do MDF-e");
            d.xml = QStringLiteral(
                        "<mdfeProc versao=\"3.00\"><MDFe><infMDFe Id=\"MDFe%1\"/></MDFe><protMDFe>"
                        "<infProt><chMDFe>%1</chMDFe><nProt>%2</nProt></infProt></protMDFe></mdfeProc>")
                        .arg(d.key, d.protocol);
            // In contingency the MDF-e is only registered, so the marks of an authorisation set
            // above are taken back, though the protocol number stays used up. Code 999 also makes
            // send leave out the number at the start of the reply line.
            if (mode(QStringLiteral("mdfe")) == u"CONTINGENCIA") {
                d.situation = QStringLiteral("REGISTRADA");
                d.code = QStringLiteral("999");
                d.reason = QStringLiteral("MDF-e registrado em CONTINGÊNCIA");
                d.protocol.clear();
                d.authorisedAt.clear();
                d.xml.clear();
            }
        }
        if (m_xmlSize > d.xml.size())
            d.xml.insert(d.xml.indexOf(QStringLiteral("</NFe>")),
                         QStringLiteral("<infAdic><infCpl>%1</infCpl></infAdic>")
                             .arg(QString(m_xmlSize - d.xml.size(), u'x')));
        break;
    case DocumentOutcome::Reject:
        d.situation = QStringLiteral("REJEITADA");
        d.code = s.code.isEmpty() ? QStringLiteral("225") : s.code;
        d.reason = s.reason.isEmpty() ? QStringLiteral("Rejeicao: Falha no Schema XML da NFe") : s.reason;
        break;
    case DocumentOutcome::Deny:
        d.situation = QStringLiteral("DENEGADA");
        d.code = QStringLiteral("301");
        d.reason = QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente");
        break;
    case DocumentOutcome::Processing:
        d.situation = QStringLiteral("RECEBIDA");
        d.code = QStringLiteral("105");
        d.reason = QStringLiteral("Lote em processamento");
        break;
    case DocumentOutcome::Epec:
        d.situation = QStringLiteral("REGISTRADA");
        d.code = QStringLiteral("124");
        d.reason = QStringLiteral("EPEC RECEBIDO PELO SISTEMA DE CONTINGENCIA ELETRONICA");
        break;
    case DocumentOutcome::Exception:
        break;
    }
}

// Reads the whole text before acting on it, so a batch number or "ignorarmodo=true" holds for all
// its keys, wherever its line stands. Then each key in turn is looked up or created, gets its
// state from apply and adds one reply line.
QString ManagerStore::send(Company& company, const QString& kind, const QString& tx2)
{
    QString batch;
    QStringList keys;
    bool ignoreMode = false;
    for (const QString& raw : tx2.split(u'\n')) {
        // Splitting at "\n" leaves a "\r" on each line of a CRLF text; untrimmed, it would become
        // part of the keys and the batch number.
        const QString line = raw.trimmed();
        // Each mid skips exactly its prefix: "ID_A03=NFe" has ten characters, so "ID_A03=NFe35"
        // yields "35". If several lines name a batch, the last one counts.
        if (line.compare(u"ignorarmodo=true", Qt::CaseInsensitive) == 0)
            ignoreMode = true;
        else if (line.startsWith(u"NumLote=", Qt::CaseInsensitive))
            batch = line.mid(8);
        else if (line.startsWith(u"idLote=", Qt::CaseInsensitive))
            batch = line.mid(7);
        else if (line.startsWith(u"ID_A03=NFCE", Qt::CaseInsensitive))
            keys << line.mid(11);
        else if (line.startsWith(u"ID_A03=NFe", Qt::CaseInsensitive))
            keys << line.mid(10);
        else if (line.startsWith(u"ID_3=CTe", Qt::CaseInsensitive))
            keys << line.mid(8);
        else if (line.startsWith(u"ID_3=MDFe", Qt::CaseInsensitive))
            keys << line.mid(9);
    }
    QStringList lines;
    for (const QString& key : keys) {
        DocumentScript s = m_scripts.value(key);
        // Sent again past the contingency mode, an EPEC registration is authorised.
        if (ignoreMode && s.outcome == DocumentOutcome::Epec)
            s.outcome = DocumentOutcome::Authorise;
        // An exception ends the batch at once and is the whole reply. Documents of the keys before
        // it stay stored with their new state; the keys after it are not looked at.
        if (s.outcome == DocumentOutcome::Exception)
            return QStringLiteral("EXCEPTION") + m_delimiter + s.kindOfException + m_delimiter + s.reason;
        const QString id = kind + u':' + key;
        auto known = company.byKey.constFind(id);
        if (known == company.byKey.cend()) {
            StoredDocument d;
            d.kind = kind;
            d.key = key;
            // Positions in the 44-digit access key: state, year and month, CNPJ and model take 2 +
            // 4 + 14 + 2 = 22 digits, then come three of series and nine of number. "001000000123"
            // gives series "001" and number "123", since only the number passes through an
            // integer.
            d.series = key.mid(22, 3);
            d.number = QString::number(key.mid(25, 9).toLongLong());
            const int index = int(company.documents.size());
            company.documents.push_back(d);
            company.byKey.insert(id, index);
            // Looked up again, because the iterator from before the insertion does not point at
            // the new entry.
            known = company.byKey.constFind(id);
        }
        StoredDocument& d = company.documents[std::size_t(*known)];
        // Sending the same batch again does not list the document twice. One sent again under
        // another batch is added to the new list and stays in the old one, so consult finds it by
        // either number.
        if (!batch.isEmpty() && d.batch != batch) {
            d.batch = batch;
            company.byBatch[kind + u':' + batch].append(*known);
        }
        d.tx2 = tx2;
        apply(d, s);
        const QString line = key + m_delimiter + d.code + m_delimiter + d.reason + m_delimiter + d.situation;
        // The number in front is the document's position in the company, counted from 1, and does
        // not change when it is sent again. With "|", the first NF-e authorised reads
        // "1|K|100|Autorizado o uso da NF-e|AUTORIZADA", K being its key.
        lines << (d.code == u"999" ? line : QString::number(*known + 1) + m_delimiter + line);
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Several names lead to one member, so each kind can use its own, such as nNF, nCT and nMDF for
// the number. An unknown name gives an empty string, which keeps its column in consult's line.
QString ManagerStore::field(const StoredDocument& d, const QString& name) const
{
    const QString n = name.trimmed().toLower();
    if (n == u"nprotenvio")
        return d.protocol;
    if (n == u"chave")
        return d.key;
    if (n == u"cstat")
        return d.code;
    if (n == u"xmotivo" || n == u"motivo")
        return d.reason;
    if (n == u"situacao")
        return d.situation;
    if (n == u"dtcancelamento")
        return d.cancelledAt;
    if (n == u"dtautorizacao")
        return d.authorisedAt;
    if (n == u"nnf" || n == u"numero" || n == u"nct" || n == u"nmdf")
        return d.number;
    if (n == u"serie")
        return d.series;
    if (n == u"nprotcanc")
        return d.cancelProtocol;
    if (n == u"nlote")
        return d.batch;
    if (n == u"dtencerramento")
        return d.closedAt;
    if (n == u"nprotenc")
        return d.closeProtocol;
    if (n == u"xml")
        return d.xml;
    // The CDATA wrapper lets the XML travel as plain text inside a reply. Without XML the column
    // is empty rather than an empty wrapper.
    if (n == u"xmldestinatario" || n == u"xmlcteautorizado")
        return d.xml.isEmpty() ? QString() : QStringLiteral("<![CDATA[") + d.xml + QStringLiteral("]]>");
    if (n == u"xmlcancdestinatario" || n == u"xmlctecancelamento")
        return d.cancelXml.isEmpty() ? QString()
                                     : QStringLiteral("<![CDATA[") + d.cancelXml + QStringLiteral("]]>");
    return {};
}

// Collects positions, then filters, reverses and pages them in that order, so that Inicio and
// limite count only documents that passed the filter. A key goes before a batch, and a filter with
// neither finds nothing. An unknown company gives an empty reply.
QString ManagerStore::consult(const QString& cnpj, const QString& kind, const QByteArray& target) const
{
    const auto company = m_companies.constFind(cnpj);
    if (company == m_companies.cend())
        return {};
    const QHash<QString, QString> filter = storeFilter(storeQuery(target, QStringLiteral("Filtro")));
    std::vector<int> found;
    if (filter.contains(QStringLiteral("chave"))) {
        const auto index = company->byKey.constFind(kind + u':' + filter.value(QStringLiteral("chave")));
        if (index != company->byKey.cend())
            found.push_back(*index);
    } else if (filter.contains(QStringLiteral("lote"))) {
        for (int index : company->byBatch.value(kind + u':' + filter.value(QStringLiteral("lote"))))
            found.push_back(index);
    }
    if (filter.contains(QStringLiteral("situacao")))
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](int i) {
                                       return company->documents[std::size_t(i)].situation.compare(
                                                  filter.value(QStringLiteral("situacao")),
                                                  Qt::CaseInsensitive) != 0;
                                   }),
                    found.end());
    if (storeQuery(target, QStringLiteral("Ordem")).contains(u"desc", Qt::CaseInsensitive))
        std::reverse(found.begin(), found.end());
    // Inicio counts from 0 and is 0 when missing. With five found, Inicio=2 and limite=2 give the
    // third and fourth; without limite the rest follows.
    const int start = storeQuery(target, QStringLiteral("Inicio")).toInt();
    const QString limitText = storeQuery(target, QStringLiteral("limite"));
    const int limit = limitText.isEmpty() ? int(found.size()) : limitText.toInt();
    const QStringList fields = storeQuery(target, QStringLiteral("Campos")).split(u',', Qt::SkipEmptyParts);
    QStringList lines;
    for (int i = start; i < int(found.size()) && lines.size() < limit; ++i) {
        const StoredDocument& d = company->documents[std::size_t(found[std::size_t(i)])];
        QStringList values;
        for (const QString& name : fields)
            values << field(d, name);
        lines << values.join(m_delimiter);
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The route arrives in its NF-e form, and kind selects the documents and the wording. What no
// branch takes ends up in the mode handling at the bottom, so a new route needs its branch before
// that.
HttpAnswer ManagerStore::serve(const QString& kind, const QByteArray& route, const HttpRequest& request)
{
    const QList<QPair<QString, QString>> fields = storeFields(request);
    QString cnpj;
    const bool accepted = loginAccepted(request, cnpj);
    m_log.append({request.method, request.target, cnpj, fields});
    // A distribution request gets the prepared reply whatever the login result, and leaves the
    // stored documents alone.
    if (route == nfeEnvia && storeField(fields, QStringLiteral("Documento")) == u"dfe")
        return HttpAnswer::text(m_dfeReply);
    if (!accepted)
        return HttpAnswer::text(QStringLiteral("EXCEPTION") + m_delimiter +
                                QStringLiteral("EspdAPIWebAuthenticationException") + m_delimiter +
                                QStringLiteral("Usuário ou senha inválidos"));
    const QString notFound =
        kind == u"mdfe" ? QStringLiteral("EXCEPTION") + m_delimiter +
                              QStringLiteral("EspdManMDFeHandleNotFoundException") + m_delimiter +
                              QStringLiteral("MDFe não foi encontrado no Manager eDoc")
        : kind == u"nfce" ? QStringLiteral("EXCEPTION") + m_delimiter +
                                QStringLiteral("EspdManNFCeHandleNotFoundException") + m_delimiter +
                                QStringLiteral("Documento não encontrado")
        : kind == u"cte" ? QStringLiteral("EXCEPTION") + m_delimiter +
                               QStringLiteral("EspdManCTeHandleNotFoundException") + m_delimiter +
                               QStringLiteral("CTe não foi encontrado no Manager eDoc")
                         : QStringLiteral("EXCEPTION") + m_delimiter +
                               QStringLiteral("EspdManNFeHandleNotFoundException") + m_delimiter +
                               QStringLiteral("Documento não encontrado");
    // The subscript creates the company at its first accepted request, so send has a place to
    // store into.
    Company& company = m_companies[cnpj];
    if (route == nfeEnvia)
        return HttpAnswer::text(send(company, kind, storeField(fields, QStringLiteral("arquivo"))));
    if (route == nfeConsulta)
        return HttpAnswer::text(consult(cnpj, kind, request.target));
    if (route == nfeResolve || route == nfeDescarta) {
        StoredDocument* d = findMutable(cnpj, kind, storeField(fields, QStringLiteral("chaveNota")));
        if (!d)
            return HttpAnswer::text(notFound);
        // Discarding keeps the document in the store, where its key still finds it. With its
        // situation emptied it cannot be cancelled unless it is authorised again by a new sending
        // or a resolve.
        if (route == nfeDescarta) {
            d->situation.clear();
            d->code.clear();
            d->reason = QStringLiteral("Descartada");
            return HttpAnswer::text(QStringLiteral("OK") + m_delimiter +
                                    QStringLiteral("Descartada com sucesso"));
        }
        // The script is read afresh, so one set after the sending takes effect here: a document
        // left at "RECEBIDA" can become "AUTORIZADA". An exception is answered without touching
        // the document.
        const DocumentScript s = m_scripts.value(d->key);
        if (s.outcome == DocumentOutcome::Exception)
            return HttpAnswer::text(QStringLiteral("EXCEPTION") + m_delimiter + s.kindOfException +
                                    m_delimiter + s.reason);
        apply(*d, s);
        return HttpAnswer::text(d->situation + m_delimiter + d->code + m_delimiter + d->reason);
    }
    if (route == nfeCancela) {
        StoredDocument* d = findMutable(cnpj, kind, storeField(fields, QStringLiteral("ChaveNota")));
        if (!d)
            return HttpAnswer::text(notFound);
        if (d->situation != u"AUTORIZADA")
            return HttpAnswer::text(QStringLiteral("EXCEPTION") + m_delimiter +
                                    QStringLiteral("EspdManNFeCancelamentoException") + m_delimiter +
                                    QStringLiteral("Somente documentos autorizados podem ser cancelados"));
        // A document scripted as rejected has its cancellation answered with
        // the script's code (an event the authority refused, or "101", a
        // status other than 135 that still cancels).
        const DocumentScript s = m_scripts.value(d->key);
        // A rejecting script without a code does not count as a refusal here; the cancellation
        // then goes through with 135.
        const bool codigo = s.outcome == DocumentOutcome::Reject && !s.code.isEmpty();
        // The refusal has an empty protocol column, and the document stays authorised because
        // nothing has been changed yet.
        if (codigo && s.code != u"101")
            return HttpAnswer::text(m_delimiter + s.code + m_delimiter + s.reason);
        d->situation = QStringLiteral("CANCELADA");
        d->code = codigo ? s.code : QStringLiteral("135");
        d->reason = kind == u"cte" ? QStringLiteral("Evento registrado e vinculado a CT-e")
                                   : QStringLiteral("Evento registrado e vinculado a NF-e");
        d->cancelProtocol = QStringLiteral("2%1").arg(++m_protocols, 14, 10, QLatin1Char('0'));
        d->cancelledAt = nowText();
        const QString justificativa = storeField(fields, QStringLiteral("Justificativa")).toHtmlEscaped();
        d->cancelXml = kind == u"cte"
                           ? QStringLiteral("<procEventoCTe><chCTe>%1</chCTe><xJust>%2</xJust>"
                                            "</procEventoCTe>")
                                 .arg(d->key, justificativa)
                           : QStringLiteral("<procCancNFe><chNFe>%1</chNFe><xJust>%2</xJust></procCancNFe>")
                                 .arg(d->key, justificativa);
        return HttpAnswer::text(d->cancelProtocol + m_delimiter + d->code + m_delimiter + d->reason);
    }
    // The answer depends only on the document being known, whatever its situation; no mail leaves
    // from here.
    if (route == "/ManagerAPIWeb/nfe/email") {
        if (!find(cnpj, kind, storeField(fields, QStringLiteral("ChaveNota"))))
            return HttpAnswer::text(notFound);
        return HttpAnswer::text(QStringLiteral("Email enviado com sucesso"));
    }
    if (route == FakeDocManager::nfeXml) {
        // A known document without XML, for instance one rejected at its first sending, is
        // answered like an unknown one.
        const StoredDocument* d = find(cnpj, kind, storeQuery(request.target, QStringLiteral("ChaveNota")));
        if (!d || d->xml.isEmpty())
            return HttpAnswer::text(notFound);
        return HttpAnswer::text(d->xml);
    }
    // A status text set for the kind replaces the built one as a whole.
    if (route == nfeStatus)
        return HttpAnswer::text(m_status.value(
            kind, QStringLiteral("AMBIENTE=Homologação|MODOATUAL=") + mode(kind) +
                      QStringLiteral("|SCAN=    Desativado|NORMAL=    Em operação|[Estatística]")));
    // The mode route: change, configuration or certificate.
    if (storeHasQueryName(request.target, QStringLiteral("GETVENCIMENTOCERTIFICADO")))
        return HttpAnswer::text(m_certificate.value(kind));
    if (storeHasQueryName(request.target, QStringLiteral("getconfig")))
        return HttpAnswer::text(QStringLiteral("ModoOperacao=") + mode(kind) +
                                QStringLiteral("\r\nNumeroAutomatico=") +
                                (m_automaticNumbering.value(kind) ? u'1' : u'0'));
    // Stored in upper case, the form apply compares with, so "contingencia" works too. A missing
    // or empty Modo changes nothing, and the reply then just reports the mode.
    const QString chosen = storeQuery(request.target, QStringLiteral("Modo"));
    if (!chosen.isEmpty())
        m_modes.insert(kind, chosen.toUpper());
    return HttpAnswer::text(QStringLiteral("OK") + m_delimiter + QStringLiteral("Modo de operação: ") +
                            mode(kind));
}

} // namespace fakes
