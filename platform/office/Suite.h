#pragma once

#include <QString>

namespace office {

// The office suite a document template is shown and printed with. The text
// is filled by TextDocument; the suite converts (an old binary document to
// ODT, a filled document to PDF for the spooler) and opens documents for
// the user.
class Suite {
public:
    virtual ~Suite() = default;

    // The suite's name for messages.
    virtual QString name() const = 0;
    // Writes the document converted to `format` ("odt", "pdf") into folder,
    // under its own base name, and returns that file's path; office::Error
    // when the suite cannot.
    virtual QString convert(const QString& path, const QString& format, const QString& folder) = 0;
    // Opens the document in the suite for the user and returns at once.
    virtual void show(const QString& path) = 0;
};

// The suite in use: the one a test installed, else LibreOffice when its
// program is on the path; nullptr when there is none.
Suite* suite();
// Installs a suite (not owned) for the whole process; nullptr stands for a
// machine without any suite.
void setSuite(Suite* replacement);
// Back to looking for the system's own.
void useSystemSuite();

} // namespace office
