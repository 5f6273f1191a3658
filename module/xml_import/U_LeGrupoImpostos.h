#pragma once

#include <QString>

namespace xml {
class Node;
}

// The tax groups of a supplier document item, as their XML text (decimal
// point, no conversion): an absent element reads as empty. Each reader
// starts from empty outputs, so a group read after another never keeps the
// earlier item's values.
struct TGrupoICMS {
    QString Aliquota, AliquotaST, Base, BaseST, Valor, ValorST, Reducao, ReducaoST, CST;
};
struct TGrupoImposto {
    QString Aliquota, Base, Valor, CST;
};

// An NF-e item's imposto/ICMS: CST groups give orig + CST ("000"), Simples
// Nacional groups their CSOSN; ICMSSN900 is read when no earlier group matched.
TGrupoICMS leGrupoICMSNFe(const xml::Node& icms);
// The same for an NF-e 3.10 item: no base reductions are read; the shared
// (ICMSPart) and retained-for-the-destination (ICMSST) groups are read too.
TGrupoICMS leGrupoICMSNFe310(const xml::Node& icms);
// An NF-e 2.00 item: the 3.10 groups, ICMS40 reading its vICMS.
TGrupoICMS leGrupoICMSNFe200(const xml::Node& icms);
// A CT-e's infCte/imp.
TGrupoICMS leGrupoICMSCTe(const xml::Node& imp);
// A CT-e 2.00's infCte/imp: ICMS45 reads zeros, ICMS90 its base reduction,
// base and credit in the substitution outputs; no other-state or Simples
// Nacional group.
TGrupoICMS leGrupoICMSCTe200(const xml::Node& imp);
TGrupoImposto leGrupoIPI(const xml::Node& ipi);
TGrupoImposto leGrupoPIS(const xml::Node& pis);
TGrupoImposto leGrupoCOFINS(const xml::Node& cofins);
