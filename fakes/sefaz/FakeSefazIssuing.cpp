/*
 * Builds the replies of NF-e issuing: batch, receipt and cancellation. A batch answered 103 stores
 * its keys under a new receipt number and the issue time of each key. The receipt request reads
 * both back to write one protocol block per key, and the cancellation uses the issue time to date
 * its registration. Order therefore matters: a receipt number that no batch produced has no keys
 * to report.
 */
#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/ReplyXml.h"

#include <pugixml.hpp>

namespace fakes {

namespace {

using reply::add;
using reply::firstText;
using reply::notBefore;
using reply::receivedAt;
using reply::text;

constexpr char nfeNamespace[] = "http://www.portalfiscal.inf.br/nfe";
constexpr char applicationVersion[] = "KORDA-SEFAZ-1.0";

// A reply's document element as the authority writes it: its namespace and version.
pugi::xml_node replyRoot(pugi::xml_document& document, const char* name)
{
    // The returned node is a handle into the document, so the caller must keep the document alive
    // while filling it.
    pugi::xml_node root = document.append_child(name);
    root.append_attribute("xmlns").set_value(nfeNamespace);
    root.append_attribute("versao").set_value("4.00");
    return root;
}

} // namespace

void FakeSefaz::setProtocol(const QString& accessKey, int cStat, const QString& reason)
{
    // Looked up when the receipt is answered, not when the batch arrives, so it may be set between
    // the two. A second call for the key replaces the first.
    m_protocols[accessKey] = {cStat, reason};
}

// Whatever is neither a batch nor a receipt falls through to the cancellation reply, so the caller
// must pass only the three NF-e issuing operations.
QString FakeSefaz::issuingReply(Operation operation, const Answer& answer, const QString& body)
{
    pugi::xml_document request;
    const QByteArray bytes = body.toUtf8();
    request.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    const pugi::xml_node in = request.document_element();
    pugi::xml_document document;

    if (operation == NfeAuthorization) {
        pugi::xml_node root = replyRoot(document, "retEnviNFe");
        add(root, "tpAmb", QStringLiteral("2"));
        add(root, "verAplic", QString::fromLatin1(applicationVersion));
        add(root, "cStat", QString::number(answer.code));
        add(root, "xMotivo", answer.text);
        add(root, "cUF", QStringLiteral("41"));
        add(root, "dhRecbto", QString::fromLatin1(receivedAt));
        // Only 103 accepts the batch. With another code no receipt number is used up, and
        // lastReceipt() still gives the previous one.
        if (answer.code == 103) {
            // The counter is padded to four digits: the first batch's receipt ends in 0001, the
            // second's in 0002.
            m_lastReceipt = QStringLiteral("41100000000%1").arg(++m_receiptCounter, 4, 10, QLatin1Char('0'));
            QStringList keys;
            for (pugi::xml_node nfe = in.child("NFe"); nfe; nfe = nfe.next_sibling("NFe")) {
                // The Id is "NFe" followed by the access key; the prefix is cut so that keys match
                // those given to setProtocol.
                keys << QString::fromUtf8(nfe.child("infNFe").attribute("Id").value()).mid(3);
                m_issuedAt[keys.last()] = firstText(nfe, "dhEmi");
            }
            m_receiptKeys[m_lastReceipt] = keys;
            pugi::xml_node info = root.append_child("infRec");
            add(info, "nRec", m_lastReceipt);
            add(info, "tMed", QStringLiteral("1"));
        }
        return text(document);
    }

    if (operation == NfeReceipt) {
        const QString receipt = QString::fromUtf8(in.child("nRec").text().get());
        pugi::xml_node root = replyRoot(document, "retConsReciNFe");
        add(root, "tpAmb", QStringLiteral("2"));
        add(root, "verAplic", QString::fromLatin1(applicationVersion));
        add(root, "nRec", receipt);
        add(root, "cStat", QString::number(answer.code));
        add(root, "xMotivo", answer.text);
        add(root, "cUF", QStringLiteral("41"));
        // The batch is processed after its last document was issued.
        QString processedAt = QString::fromLatin1(receivedAt);
        // An unknown receipt number gets an empty list here, so both loops do nothing and the
        // reply has no protocols.
        for (const QString& key : m_receiptKeys[receipt]) {
            const QString at = notBefore(receivedAt, m_issuedAt[key], 60);
            // Keeps the latest time of the batch: documents at 10:05 and 10:07 give 10:07. The
            // times are compared as dates, because text order would be wrong between different UTC
            // offsets.
            if (QDateTime::fromString(at, Qt::ISODate) > QDateTime::fromString(processedAt, Qt::ISODate))
                processedAt = at;
        }
        add(root, "dhRecbto", processedAt);
        if (answer.code == 104) {
            // Counts only the documents given a protocol number. Statuses 100, 204 and 100 give
            // numbers ending in 0001, none and 0002. It restarts with each receipt, so numbers
            // repeat between batches.
            int n = 0;
            for (const QString& key : m_receiptKeys[receipt]) {
                const auto scripted = m_protocols.find(key);
                const int status = scripted == m_protocols.end() ? 100 : scripted->second.first;
                const QString reason = scripted == m_protocols.end()
                                           ? QStringLiteral("Autorizado o uso da NF-e")
                                           : scripted->second.second;
                pugi::xml_node prot = root.append_child("protNFe");
                prot.append_attribute("versao").set_value("4.00");
                pugi::xml_node info = prot.append_child("infProt");
                add(info, "tpAmb", QStringLiteral("2"));
                add(info, "verAplic", QString::fromLatin1(applicationVersion));
                add(info, "chNFe", key);
                // Computed as in the loop above, so no document is dated later than the batch's
                // own dhRecbto.
                add(info, "dhRecbto", notBefore(receivedAt, m_issuedAt[key], 60));
                if (status == 100 || status == 150 || status == 110)
                    add(info, "nProt", QStringLiteral("14126000000%1").arg(++n, 4, 10, QLatin1Char('0')));
                add(info, "cStat", QString::number(status));
                add(info, "xMotivo", reason);
            }
        }
        return text(document);
    }

    // The cancellation event.
    pugi::xml_node batch = document.append_child("retornoEvento").append_child("retEnvEvento");
    add(batch, "idLote", QString::fromUtf8(in.child("idLote").text().get()));
    // The batch's code is 128 whatever was scripted; the answer's code goes into the event's own
    // cStat below, so a refusal shows only there.
    add(batch, "cStat", QStringLiteral("128"));
    add(batch, "xMotivo", QStringLiteral("Lote de evento processado"));
    pugi::xml_node info = batch.append_child("retEvento").append_child("infEvento");
    add(info, "tpAmb", QStringLiteral("2"));
    add(info, "cStat", QString::number(answer.code));
    add(info, "xMotivo", answer.text);
    // The request holds the key and the sequence as direct children of its root, chave and
    // sequencia; the reply returns them as chNFe and nSeqEvento.
    add(info, "chNFe", QString::fromUtf8(in.child("chave").text().get()));
    add(info, "tpEvento", QStringLiteral("110111"));
    add(info, "nSeqEvento", QString::fromUtf8(in.child("sequencia").text().get()));
    // Only these two codes register the event; with others the reply ends without a registration
    // time or protocol. The inner notBefore repeats the receipt's calculation, so the cancellation
    // is dated from the same authorisation time that the document's protocol showed.
    if (answer.code == 135 || answer.code == 155) {
        // Registered after the document it cancels was authorised.
        add(info, "dhRegEvento",
            notBefore(
                "2026-12-11T09:15:00-03:00",
                notBefore(receivedAt, m_issuedAt[QString::fromUtf8(in.child("chave").text().get())], 60),
                60));
        add(info, "nProt", QStringLiteral("141260000009999"));
    }
    return text(document);
}

} // namespace fakes
