#pragma once

#include <QString>

#include <map>
#include <memory>

namespace report {
class Report;
class MemoryRowSource;
} // namespace report

namespace edoc {

// What the DAMDFE prints of an MDF-e's XML (mdfeProc, or a bare MDFe, layout
// 3.00, road modal), read by the schema's paths: the header's texts by the
// layout's label names, and the rows of its vehicles, drivers, toll vouchers
// and documents carried.
struct DamdfeContents {
    std::map<QString, QString> texts;
    std::unique_ptr<report::MemoryRowSource> vehicles, drivers, tolls, documents;
    QString key;
};
// edoc::Error when the XML holds no manifest.
DamdfeContents readDamdfe(const QString& xml);

// The DAMDFE on A4 in the blocks of the authorities' manual: on every sheet
// the issuer, the title, the key with its bars, the protocol and the
// identification (model, series, number, sheet, issue, loading and
// unloading states); on the first the road modal (totals, RNTRC and CIOT,
// vehicles, drivers, toll vouchers, route); then the documents carried, one
// a line, and the additional information.
void buildDamdfe(report::Report& r, const DamdfeContents& contents);

} // namespace edoc
