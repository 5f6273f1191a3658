#pragma once

#include <QString>

#include <memory>

namespace report {
class Report;
class MemoryRowSource;
} // namespace report

namespace edoc {

// The DANFC-e of an NFC-e's XML: the title, number, issuer, key with its
// bars, protocol, recipient and total by label name, then the items. A
// third party's CNPJ, when given, is printed as the document's holder.
struct DanfceContents {
    std::unique_ptr<report::Report> layout;
    std::unique_ptr<report::MemoryRowSource> items;
    QString key;
};
// edoc::Error when the XML holds no NF-e.
DanfceContents readDanfce(const QString& xml, const QString& thirdPartyCnpj);

} // namespace edoc
