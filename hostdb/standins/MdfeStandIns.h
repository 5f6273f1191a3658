#pragma once

namespace hostdb {

// Stand-ins of the MDF-e package and the NF-e contingency function the
// manager calls:
//
//   KORDA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(situacao_mdfe)
//   KORDA_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO(forma_emissao)
//   KORDA_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE(tipo_emitente)
//     The words the MDF-e list shows for a state letter, an emission form
//     (1 Normal, 2 Contingência) and an issuer kind (1 carrier, 2 own cargo,
//     3 own cargo with CT-e globalised).
//   KORDA_NFE.CHAVE_ACESSO_CONTINGENCIA(id_nota_fiscal)
//     The 36-digit second bar code of an NF-e printed in FS-DA contingency:
//     state code, emission form and issuer CNPJ from the access key, the
//     total in cents (14 digits), "22" (own ICMS and ST flags), the day of
//     the month of its exit date and a modulus-11 check digit. Null for an
//     unknown NF-e or one without a key.
//
// Registering again replaces them.
void registerMdfeStandIns();

} // namespace hostdb
