#pragma once

#include <QString>

class DocumentTransport;
namespace db {
class Database;
} // namespace db

// The start date of a technical note for a company, document model and
// environment letter (the host's KORDA_PDV.DATAVIGENCIANOTATECNICA), as a
// date number.
double dataVigenciaNotaTecnica(db::Database* banco, const QString& codigo, const QString& modelo,
                               const QString& ambiente, double versao, double empresa);

// A natural-person issuer may only use the series 920 to 969.
void validarSeriePessoaFisica(int serie, bool pessoaFisica);

// The service's "NumeroAutomatico" setting of a kind ("NFCE", "NFE", "MDFE",
// "CTE"); empty when absent or for any other kind.
void buscarNumeroAutomaticoManager(DocumentTransport& transporte, const QString& tipo, QString& valor);
