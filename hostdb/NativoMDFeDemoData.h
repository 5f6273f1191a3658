#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// Company 7's manifest 9201 (number 7201, in typing) for the in-process
// manager's MDF-e tab: it carries the authorised NF-e 7101 (180 kg,
// 3.480,00) from Curitiba to Curitiba, issued through the MDF-e component.
inline constexpr int DemoMDFeNativo = 9201;
// Company 7's MDF-e key (state 41, model 58, series 1, normal emission)
// of the manifest's number, its numeric code the manifest's id.
QString chaveDemoMDFeNativo(int numero, int id);
// One of company 7's manifests in typing, from Curitiba to Curitiba, with
// one NF-e (`idNotaFiscal`) among its documents; `romaneio` 0 for none.
struct TMDFeDemoNativo {
    int id;
    int numero;
    double valorCarga;
    double pesoCarga;
    int romaneio;
    int idNotaFiscal;
};
void insereMDFeDemoNativo(db::Database& d, const TMDFeDemoNativo& mdfe);
void registerNativoMDFeDemoData();
void fillNativoMDFeDemoData(db::Database& database);

} // namespace hostdb
