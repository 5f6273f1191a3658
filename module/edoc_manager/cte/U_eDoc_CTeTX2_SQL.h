#pragma once

#include <QString>

// The tag queries of the CT-e TX2: each column's alias is its TX2 field id
// (quoted as the layout spells it), the last column the row's key, never written.
// Every query takes the parameter id_cte; the header also hashCSRT, the
// complement's components id_cte_complemento.
namespace cte_tx2_sql {

// The header, from the CT-e view and the company's parameters: one branch
// per layout (2.00 for any version but 3.00 and 4.00); a CT-e without a
// modal version matches none.
QString TagsCTe();

QString TagsCTeInfNFe();
QString TagsCTeInfOutros();
QString TagsCTeCompPrest();
QString TagsCTeCarga();
QString TagsCTeSeguro();
QString CTeDocAnteriorEmissor();
QString CteDocAnterior();
QString TagsCTeDocMultimodal();
QString TagsCTeComplemento();
QString TagsCTeComplementoCompPrest();
QString TagsCTeValePedagio();
QString TagsCTeVeiculos();
QString TagsCTeMotoristas();
// The billing addresses ('FA') of the party in the taker role: PAPEL (its
// word), ID_ENTIDADE, NOME, EMAIL (null when it has none).
QString EnvEmail();

} // namespace cte_tx2_sql
