/*
 * Builds the parts that CT-e and MDF-e replies share, with the element names, namespace and
 * version taken from an AnswerKind. For a send, answerProtocol writes the header and returns an
 * unfinished infProt, which closeProtocol must then complete. For a situation, situationAnswer
 * returns the root, and knownProtocol may append the protocol group to it. Nodes are appended in
 * call order, so changing the order of calls changes the order of the reply. No state is kept
 * between calls; the nodes returned belong to the caller's document.
 */
#include "fakes/sefaz/IssuedDocument.h"

#include "platform/edoc/StateCodes.h"

#include <QDateTime>

#include <sstream>

namespace fakes::issued {

QByteArray alone(const pugi::xml_node& document, const char* ns)
{
    pugi::xml_document copy;
    pugi::xml_node root = copy.append_copy(document);
    // A document may inherit its namespace from the request around it, and would lose it once
    // copied out. Removing the attribute first avoids declaring it twice when the document has its
    // own.
    root.remove_attribute("xmlns");
    root.prepend_attribute("xmlns").set_value(ns);
    std::ostringstream out;
    copy.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

// An issue at 2026-12-16T10:00:59-03:00 gives 2026-12-16T10:01:01-03:00.
QString receivedAfterIssue(const pugi::xml_node& info, const char* fallback)
{
    const QString issued = QString::fromUtf8(info.child("ide").child("dhEmi").text().get()).trimmed();
    const QDateTime at = QDateTime::fromString(issued, Qt::ISODate);
    // The cuts below need 19 characters of date and time plus a 6-character offset. A time ending
    // in Z without fractions has 20 characters and takes the fallback.
    if (!at.isValid() || issued.size() != 25)
        return QString::fromLatin1(fallback);
    // The issue's own clock and offset, two seconds on.
    const QDateTime local = QDateTime::fromString(issued.left(19), Qt::ISODate).addSecs(2);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + issued.right(6);
}

namespace {

// The text is copied into the document, so the temporary UTF-8 buffer may end with the statement.
void put(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

} // namespace

// Environment and state come from the signed document's ide, not from the request around it. The
// returned node points into `answer`, which must outlive it.
pugi::xml_node answerProtocol(pugi::xml_document& answer, const AnswerKind& kind, const pugi::xml_node& info,
                              const QString& key, const QString& received, int code, const QString& reason)
{
    const pugi::xml_node ide = info.child("ide");
    QString environment = QString::fromUtf8(ide.child("tpAmb").text().get());
    if (environment.isEmpty())
        environment = QStringLiteral("2");
    pugi::xml_node root = answer.append_child(kind.root);
    root.append_attribute("xmlns").set_value(kind.ns);
    root.append_attribute("versao").set_value(kind.version);
    put(root, "tpAmb", environment);
    put(root, "cUF", QString::fromUtf8(ide.child("cUF").text().get()));
    put(root, "verAplic", QString::fromLatin1(applicationVersion));
    put(root, "cStat", QString::number(code));
    put(root, "xMotivo", reason);
    pugi::xml_node group = root.append_child(kind.protocol);
    group.append_attribute("versao").set_value(kind.version);
    pugi::xml_node protocol = group.append_child("infProt");
    put(protocol, "tpAmb", environment);
    put(protocol, "verAplic", QString::fromLatin1(applicationVersion));
    put(protocol, kind.key, key);
    put(protocol, "dhRecbto", received);
    return protocol;
}

// Call it once for each answerProtocol, as it appends the last elements of infProt. An empty
// number marks a refusal, which gets a status and reason only.
void closeProtocol(pugi::xml_node protocol, const QString& number, const pugi::xml_node& document, int code,
                   const QString& reason)
{
    if (!number.isEmpty()) {
        put(protocol, "nProt", number);
        const char* digest = document.child("Signature")
                                 .child("SignedInfo")
                                 .child("Reference")
                                 .child("DigestValue")
                                 .text()
                                 .get();
        // Missing nodes along the path read as empty text and not as null, so an unsigned document
        // simply gets no digVal.
        if (*digest)
            put(protocol, "digVal", QString::fromUtf8(digest));
    }
    put(protocol, "cStat", QString::number(code));
    put(protocol, "xMotivo", reason);
}

// A missing tpAmb, or a value such as "3", becomes "2".
QString requestEnvironment(const pugi::xml_node& request)
{
    const QString environment = QString::fromUtf8(request.child("tpAmb").text().get());
    return environment == u"1" ? environment : QStringLiteral("2");
}

// With a code that names no state and a key starting with 35, the answer is "35"; if neither names
// a state it is "41".
QString answeringState(const QString& code, const QString& key)
{
    if (!edoc::stateOfCode(code).isEmpty())
        return code;
    return edoc::stateOfCode(key.left(2)).isEmpty() ? QStringLiteral("41") : key.left(2);
}

// The root is returned open after cUF, so that the protocol group and any events can follow it.
pugi::xml_node situationAnswer(pugi::xml_document& answer, const AnswerKind& kind,
                               const pugi::xml_node& request, const QString& key, int code,
                               const QString& reason)
{
    pugi::xml_node root = answer.append_child(kind.root);
    root.append_attribute("xmlns").set_value(kind.ns);
    root.append_attribute("versao").set_value(kind.version);
    put(root, "tpAmb", requestEnvironment(request));
    put(root, "verAplic", QString::fromLatin1(applicationVersion));
    put(root, "cStat", QString::number(code));
    put(root, "xMotivo", reason);
    put(root, "cUF", answeringState(QString(), key));
    return root;
}

void knownProtocol(pugi::xml_node answer, const AnswerKind& kind, const pugi::xml_node& request,
                   const QString& key, const QString& receivedAt, const QString& protocol,
                   const QString& reason)
{
    pugi::xml_node group = answer.append_child(kind.protocol);
    group.append_attribute("versao").set_value(kind.version);
    pugi::xml_node info = group.append_child("infProt");
    put(info, "tpAmb", requestEnvironment(request));
    put(info, "verAplic", QString::fromLatin1(applicationVersion));
    put(info, kind.key, key);
    put(info, "dhRecbto", receivedAt);
    put(info, "nProt", protocol);
    // This is the status of the original authorization; the root's cStat tells the present one,
    // such as 101 after a cancellation.
    put(info, "cStat", QStringLiteral("100"));
    put(info, "xMotivo", reason);
}

// For "MDF-e" the fixed text takes 40 characters, leaving 215 for the error; a longer error loses
// its end.
QString schemaReason(const QString& kind, const QString& error)
{
    const QString reason =
        QStringLiteral("Rejeição: Falha no Schema XML do ") + kind + QStringLiteral(": ") + error;
    return reason.left(255);
}

} // namespace fakes::issued
