#pragma once

#include "platform/report/Document.h"

#include <QDateTime>

namespace report {

class Report;

struct GenerateOptions {
    QDateTime printDateTime; // what the date/time system data print; invalid: now
};

// Runs the report over its row source and returns its pages. Runs the
// report's and the bands' events; the page count is known afterwards.
// Throws ReportError when a data text names a field the source lacks.
Document generate(Report& report, const GenerateOptions& options = {});

} // namespace report
