#pragma once

#include "platform/office/Suite.h"

namespace office {

// LibreOffice through its program "soffice": conversions run headless with
// a profile of their own, so a suite the user has open neither takes the
// job over nor is disturbed by it; documents the user is to read open in
// the user's own suite.
class LibreOffice : public Suite {
public:
    explicit LibreOffice(QString program);

    // The program found on the path; empty when LibreOffice is not installed.
    static QString findProgram();

    QString name() const override { return QStringLiteral("LibreOffice"); }
    QString convert(const QString& path, const QString& format, const QString& folder) override;
    void show(const QString& path) override;

private:
    QString m_program;
};

} // namespace office
