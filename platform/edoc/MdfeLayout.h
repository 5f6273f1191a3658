#pragma once

#include <QString>

namespace edoc {

// The namespace of every MDF-e element the authority reads.
inline constexpr char mdfeNamespace[] = "http://www.portalfiscal.inf.br/mdfe";

// The MDF-e of a TX2 text as the XML of the MDF-e 3.00 layout: an
// <enviMDFe> ("versao" and "idLote" from those lines of the header) with one
// <MDFe><infMDFe Id versao> per "incluirenviMDFe" block, each field line
// ("<tag>_<layout id>=value", the name in any case) in its element of the
// layout, groups and fields in the schema's order. The header's block
// ("incluirenviMDFe" ... "salvarenviMDFe") is followed by the manifest's
// groups, each "incluir<group>" ... "salvar<group>" (in any case) opening a
// new instance of the repeating element it names (a municipality, a
// document, a driver, a trailer, a payment, ...). The component's
// "Formato=tx2" line is accepted and left out. A line the layout does not
// know, a paper document (the 3.00 layout carries none), an unbalanced group
// or another version is an edoc::Error naming it.
QString mdfeTx2ToXml(const QString& tx2);

// An MDF-e field id as the layout spells it ("NMDF_10" -> "nMDF_10"); the
// name itself when the layout has no such field.
QString mdfeFieldId(const QString& name);

// The access key of the first manifest of the XML (its infMDFe Id without
// "MDFe"); empty when there is none.
QString mdfeKey(const QString& xml);

} // namespace edoc
