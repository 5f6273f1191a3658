#pragma once

#include <QString>

class TgbTitulo;
struct TEstadoBoleto;

namespace db {
class Dataset;
}

// Fills the boleto component for the current row of the boleto source
// (Q_Impressao_Boleto_Laser), bank by bank, with its instruction lines.
// Every title starts from the component's start values, so nothing of the
// title before reaches it. A beneficiary code that is not a number raises
// rtl::EConvertError.
void PreencheBoleto(TgbTitulo& gbBoleto, const db::Dataset& Fonte, TEstadoBoleto& Estado);

// The guarantor's tax number: the digits of the text read as a number with
// at least 14 digits, "000000000000000" when it has none.
QString formatarCnpjAvalista(const QString& Texto);
