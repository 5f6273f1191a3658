#pragma once

#include "platform/edoc/Component.h"

#include <QString>
#include <QStringList>

namespace edoc {

// One e-mail of a document component: the settings it was sent with (SMTP
// server, port, sender, login, subject and text), the recipients (to, cc
// and bcc apart) and the files attached.
struct MailMessage {
    DocumentComponent::EmailSettings settings;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QStringList attachments;
};

// What sends a component's e-mail on the wire (an SMTP client).
class MailSender {
public:
    virtual ~MailSender() = default;
    // Throws on any failure.
    virtual void send(const MailMessage& message) = 0;
};

} // namespace edoc
