#pragma once

#include <QString>

// The tag queries of the MDF-e TX2: each column's alias is its TX2 field id
// (quoted as the layout spells it), the last column the row's key or a constant 0,
// never written. Every query takes ID_MDFE; the header also hashCSRT, the
// documents of a municipality CODIGO_MUNICIPIO_IBGE, the endorsements
// ID_MDFE_SEGURO, and the queries of the technical notes' fields their flags
// NT_2021_001, NT_2021_002 and NT_2022_001 (1 in force, else 0).
namespace mdfe_tx2_sql {

// The header from the MDF-e view, its fiscal classification and the
// company's NF-e parameters (inner join: a company without them has no key).
QString TagsMDFe();
QString TagsMDFeMunicipioCarregamento();
QString TagsMDFePercurso();
QString TagsMunicipioDescarga();
QString TagsMDFeCTe();
QString TagsMDFeCT();
QString TagsMDFeNFe();
QString TagsMDFeNF();
QString TagsMDFeLacre();
QString TagsMDFeModalRodoviario();
QString TagsMDFeCiotRodoviario();
QString TagsMDFeCondutor();
QString TagsMDFeReboque();
QString TagsMDFeValePedagio();
QString TagsMDFeContratante();
QString TagsMDFeSeguro();
QString TagsMDFeAverbacao();
QString TagsMDFeInfPag();
QString TagsMDFeComp();
QString TagsMDFeInfPrazo();
// CHAVE_ACESSO, CODIGO_EMPRESA and ENVIA_HASH (the company's switch, 0 when
// unset) of the MDF-e.
QString DadosHashMDFe();

} // namespace mdfe_tx2_sql
