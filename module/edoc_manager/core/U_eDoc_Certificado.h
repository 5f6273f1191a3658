#pragma once

#include <QString>

class EdocManagerCore;
namespace db {
class Database;
}

// The notice of the signing certificate the service holds.
struct TAvisoCertificado {
    QString texto; // the panel's text
    QString data;  // the expiry as the service gives it
    bool vermelho = false;
};

// Asks the service for the certificate's expiry of a kind ("nfe", "cte",
// "mdfe", "nfse") and words the notice from the company's notification days.
// A failure shows its error box and gives an empty notice: the manager goes on.
TAvisoCertificado VerificaVencimentoCertificado(EdocManagerCore& nucleo, const QString& tipo);

// The notice of an expiry date ("dd/mm/yyyy", with or without the time):
// the remaining days as the database counts them (the expiry's day minus
// today's), worded against the notification days.
TAvisoCertificado avisoVencimentoCertificado(db::Database* banco, const QString& data, int dias);
