#pragma once

#include <QString>

// The freight letters of the selected CT-e (key list 1) that are also in
// the key list given: 6 for letters never printed, 5 for those printed
// before. One row per letter, with the CT-e's first driver and cargo row.
namespace carta_frete_sql {

QString CartaFrete(int lista);
// RETIRAR_CABECALHO_CARTA_FRETE of the carrier whose entity is
// :ID_ENTIDADE, when it asks for the header removal.
QString RetirarCabecalho();
QString ImpressaoCartaFrete();
QString InsereImpressaoCartaFrete();
QString ModificaImpressaoCartaFrete();
QString ExcluiImpressaoCartaFrete();
QString UsuarioSegundaVia();

} // namespace carta_frete_sql
