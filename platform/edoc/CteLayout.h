#pragma once

#include <QString>

namespace edoc {

// One CT-e's TX2 text as the CT-e XML of the layout its versao_2 field
// names (4.00; 3.00 and 2.00 as their layouts placed the fields they
// differ in): <CTe> with its <infCte Id versao>, each field line
// ("<tag>_<layout id>=value", the name in any case) in its element of the
// layout, groups and fields in the schema's order. The text is
// "incluirCTe", the header's fields, "salvarCTe", then the groups, each
// "incluir<group>" ... "salvar<group>" opening a new instance of the
// repeating element it names (a document, a component, a cargo quantity,
// an observation, ...). A field the version no longer carries is left out;
// the component's "Formato=tx2" line too. A line the layout does not know,
// an unbalanced group or a text without its key is an edoc::Error naming it.
QString cteTx2ToXml(const QString& tx2);

// A CT-e field id as the layout spells it ("CUF_5" -> "cUF_5"); the name
// itself when the layout has no such field.
QString cteFieldId(const QString& name);

} // namespace edoc
