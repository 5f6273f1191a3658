#pragma once

#include "platform/edoc/Settings.h"

#include <QString>

namespace edoc {

enum class DocumentKind { Nfe, Cte };

// A recipient-manifest event of an NF-e (kind 1: confirmation of the operation).
struct RecipientEvent {
    int kind = 1;
    QString accessKey;
    QString recipientCnpj;
    QString justification;
    QString dateTime; // yyyy-MM-ddThh:mm:ss in the recipient's time zone
    int sequence = 1;
    QString timeZone;  // "-03:00"
    QString authority; // "91": the national environment
};

// One document component (NF-e or CT-e) configured for a company. The
// caller sets the CNPJ and state the request speaks for; each operation
// returns the fiscal authority's reply XML as text and throws edoc::Error
// when there is no usable answer. Requests run synchronously (a local event
// loop waits for the reply).
class DocumentComponent {
public:
    DocumentComponent(DocumentKind kind, int companyCode, Settings settings = defaultSettings());

    DocumentKind kind() const { return m_kind; }
    int companyCode() const { return m_companyCode; }
    QString cnpj;
    QString uf;

    QString queryByKey(const QString& accessKey) const;
    // NF-e only.
    QString sendRecipientEvent(const RecipientEvent& event) const;

private:
    QString post(const char* path, const QByteArray& body) const;

    DocumentKind m_kind;
    int m_companyCode;
    Settings m_settings;
};

} // namespace edoc
