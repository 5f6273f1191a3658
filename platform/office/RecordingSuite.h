#pragma once

#include "platform/office/Suite.h"

#include <QList>
#include <QStringList>

namespace office {

// A suite for tests: installs itself while it lives and records what it was
// asked. A conversion writes a copy of the document under the new name (so
// a test reads the filled text in the "PDF"); showing records the file and
// the bytes it held. A test can make the next calls fail.
class RecordingSuite : public Suite {
public:
    RecordingSuite();
    ~RecordingSuite() override;
    RecordingSuite(const RecordingSuite&) = delete;
    RecordingSuite& operator=(const RecordingSuite&) = delete;

    QString name() const override { return QStringLiteral("LibreOffice"); }
    QString convert(const QString& path, const QString& format, const QString& folder) override;
    void show(const QString& path) override;

    struct Conversion {
        QString path;
        QString format;
        QString result;
    };
    const QList<Conversion>& conversions() const { return m_conversions; }
    const QStringList& shown() const { return m_shown; }
    const QList<QByteArray>& shownContents() const { return m_shownContents; }
    // Later calls throw office::Error with this text; empty: they work again.
    void failWith(const QString& message) { m_failure = message; }
    // Later calls throw an error that is not the suite's own (as a library
    // under it would); empty: they work again.
    void failUnexpectedly(const QString& message) { m_unexpected = message; }

private:
    QList<Conversion> m_conversions;
    QStringList m_shown;
    QList<QByteArray> m_shownContents;
    QString m_failure;
    QString m_unexpected;
    void failIfAsked() const;
};

} // namespace office
