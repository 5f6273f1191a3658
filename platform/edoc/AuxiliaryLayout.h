#pragma once

// What the layouts of the auxiliary documents (DANFE, DACTE, DAMDFE) share:
// the controls placed in millimetres, the copy they print, and the values of
// the authorised XML as the documents print them.

#include "platform/report/Controls.h"
#include "platform/report/RowSource.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace report {
class Band;
}

namespace edoc {

// Which copy a layout prints: the document as authorised (the key's bars,
// the protocol) or the conference copy of a document not yet authorised,
// marked across the sheet as having no fiscal value.
enum class AuxiliaryCopy { Authorised, Conference };

namespace auxiliary {

QFont font(double points, bool bold = false, bool italic = false);

// Controls of one band, placed in millimetres from its top-left corner and
// named after the layout's own names (or prefix + a counter). Texts never
// run out of their box: one-line texts print smaller when they must.
class Sheet {
public:
    Sheet(report::Band& band, QString prefix);

    report::Band& band() { return m_band; }
    report::Label& label(const QString& text, double x, double y, double w, double points = 6,
                         bool bold = true, report::Alignment a = report::Alignment::Left,
                         const QString& name = {});
    report::DataText& data(const QString& field, double x, double y, double w, double points = 7,
                           report::Alignment a = report::Alignment::Left, const QString& mask = {},
                           const QString& name = {});
    // A wrapped text of `h` mm.
    report::DataText& memo(const QString& field, double x, double y, double w, double h, double points,
                           bool bold = false, report::Alignment a = report::Alignment::Left);
    report::ShapeControl& box(double x, double y, double w, double h);
    report::BarcodeControl& barcode(const QString& field, double x, double y, double w, double h,
                                    const QString& name);
    // Big pale words across the sheet.
    report::Label& mark(const QString& text, double x, double y, double w, double points,
                        const QString& name);

private:
    QString next();

    report::Band& m_band;
    QString m_prefix;
    int m_count = 0;
};

// Reading the authorised XML. Paths are the schema's element names below
// `node` ("ide/nCT"); the documents use the default namespace.
pugi::xml_node at(const pugi::xml_node& node, const char* path);
QString text(const pugi::xml_node& node, const char* path);
// The first child of `node` whose name begins with `prefix` ("ICMS" finds
// ICMS00, ICMS20, ...).
pugi::xml_node childStartingWith(const pugi::xml_node& node, const char* prefix);

// Values as the prints show them.
rtl::Variant number(const QString& text);   // "1850.00" as a number; Null when empty
rtl::Variant dateTime(const QString& text); // the wall time the document wrote, its offset aside
QString dateTimeText(const QString& text);  // "19/12/2026 10:00"
QString groupedKey(const QString& key);     // in groups of four digits
QString cnpjCpf(const QString& digits);     // "12.345.678/0001-99", "123.456.789-09"
QString cep(const QString& digits);         // "80000-000"
QString joined(const QStringList& parts, const QString& separator); // the non-empty parts
// The party's tax number, whichever of CNPJ and CPF it has, formatted.
QString partyDocument(const pugi::xml_node& party);

// One row of named values, turned into a row source of one record.
class Row {
public:
    void set(const QString& name, const rtl::Variant& value);
    void set(const char* name, const QString& value) { set(QString::fromLatin1(name), rtl::Variant(value)); }
    void set(const char* name, const rtl::Variant& value) { set(QString::fromLatin1(name), value); }
    std::unique_ptr<report::MemoryRowSource> source() const;

private:
    std::vector<std::pair<QString, rtl::Variant>> m_values;
};

// Rows of the same columns (the items, the documents carried).
class Rows {
public:
    explicit Rows(std::vector<QString> columns);
    void append(std::vector<rtl::Variant> values);
    std::unique_ptr<report::MemoryRowSource> source() const;

private:
    std::vector<QString> m_columns;
    std::vector<std::vector<rtl::Variant>> m_rows;
};

} // namespace auxiliary
} // namespace edoc
