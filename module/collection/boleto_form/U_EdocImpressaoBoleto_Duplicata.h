#pragma once

#include <QString>

#include <stdexcept>

namespace report {
class Report;
}

// What the managers raise when the duplicata print entry of the
// configuration cannot be found.
class ErroCarregandoDll : public std::runtime_error {
public:
    explicit ErroCarregandoDll(const QString& Mensagem)
        : std::runtime_error(Mensagem.toStdString())
    {
    }
};

// The SQL of Q_Duplicata: one row per receivable title of the invoices of
// key list 8, of the companies the user may see, ordered by payer, invoice
// and due date.
QString SQLDuplicata();

// Lays out ppRpDuplicata: A4, one title per page in two copies ("1ª Via"
// at the top, "2ª Via" below it), over the rows of Q_Duplicata.
void MontaRelatorioDuplicata(report::Report& Relatorio);
