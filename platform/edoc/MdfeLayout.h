#pragma once

#include <QString>

namespace edoc {

// The namespace of every MDF-e element the authority reads.
inline constexpr char mdfeNamespace[] = "http://www.portalfiscal.inf.br/mdfe";

// The MDF-e of a TX2 text as the XML the authority reads: an <enviMDFe>
// (namespace of the MDF-e, "versao" and "idLote" from those lines) with one
// <MDFe><infMDFe> per "incluirenviMDFe" ... "salvarenviMDFe" block. The
// field lines ("<tag>_<layout id>=value") become elements named by the tag
// as the text spells it; "Id" becomes the infMDFe's attribute. The groups
// that follow the header ("incluir<group>" ... "salvar<group>", in any case)
// become elements of the last manifest, nested as they are opened. The
// component's "Formato=tx2" line is accepted and left out. An unbalanced
// group or a line that is neither is an edoc::Error naming it.
QString mdfeTx2ToXml(const QString& tx2);

// The access key of the first manifest of the XML (its infMDFe Id without
// "MDFe"); empty when there is none.
QString mdfeKey(const QString& xml);

} // namespace edoc
