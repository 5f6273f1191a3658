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
// service whatever the component's mode. A
// line the layout does not know is an edoc::Error naming it.
QString nfeBatchToXml(const QString& tx2);

// The access keys of the batch's documents, in order (their Id without "NFe").
QStringList nfeBatchKeys(const QString& xml);

} // namespace edoc
