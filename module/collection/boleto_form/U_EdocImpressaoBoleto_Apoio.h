#pragma once

#include <QString>

namespace db {
class Dataset;
}

// Small readers of the boleto source shared by the boleto form's units.
namespace u_edocimpressaoboleto {

QString Texto(const db::Dataset& d, const char* nome);
bool Nulo(const db::Dataset& d, const char* nome);
// 0 for a null.
double Numero(const db::Dataset& d, const char* nome);
// The error message with one button, then a silent abort.
[[noreturn]] void Recusa(const QString& texto);

} // namespace u_edocimpressaoboleto
