#pragma once

#include <QString>
#include <QStringList>

namespace edoc {

// The NF-e (and NFC-e) documents of a TX2 batch as the XML the authority
// reads: one <NFe> per INCLUIR ... SALVAR block inside an <enviNFe>, each
// field line ("<tag>_<layout id>=value", the name in any case) in the group
// of the layout its id belongs to, the groups and fields in the layout's
// order. INCLUIRITEM / INCLUIRPARTE=<part> / INCLUIRCOBRANCA open a new
// instance of their repeating group. The component's own directives
// (NumLote, e-mail, printer) are accepted and left out; "ignorarmodo=true"
// marks the batch (attribute ignorarModo of enviNFe) for the normal
// service whatever the component's mode. The date-times written without an
// offset (dhEmi, dhSaiEnt, dhCont as "2026-12-10T08:00:00") get `timeZone`
// ("-03:00") when one is given. An edoc::Error names the line the layout
// does not take: a field or part it does not know, an item's field outside
// INCLUIRITEM ... SALVARITEM, a part out of its place (an item's part outside
// an item, the document's inside one, ADI outside its DI), a field given
// twice in one instance of its group.
QString nfeBatchToXml(const QString& tx2, const QString& timeZone = QString());

// The access keys of the batch's documents, in order (their Id without "NFe").
QStringList nfeBatchKeys(const QString& xml);

} // namespace edoc
