#pragma once

#include <QString>

namespace db {
class Query;
} // namespace db
namespace edoc {
struct MailSettings;
} // namespace edoc

// The e-mails the in-process manager sends through its components: the
// billing addresses ('FA') of the recipient entity beside the company's
// SMTP settings, one row per address.
void abreEmailsEntidadeNativo(db::Query& Q_email, double idEntidade, double codigoEmpresa);
// The component's settings for the current address row of `Q_email`.
void preencheEmailNativo(edoc::MailSettings& email, db::Query& Q_email, const QString& assunto,
                         const QString& mensagem);
// A text written whole to `caminho`; raises with the path and the reason.
void gravaArquivoTextoNativo(const QString& caminho, const QString& texto);
