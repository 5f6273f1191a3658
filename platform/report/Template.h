#pragma once

#include <QByteArray>

#include <memory>

namespace report {

class Report;

// Report templates as text (FORMAT.md): what the database keeps by name and
// loads into the same model that code builds. Events are code and are not
// part of a template; the caller binds them to bands by name after loading.
QByteArray saveTemplate(const Report& report);

// Throws ReportError, with the reason, on a text that is not a valid template.
std::unique_ptr<Report> loadTemplate(const QByteArray& text);

} // namespace report
