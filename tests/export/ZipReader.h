#pragma once

#include <QByteArray>
#include <QString>

// Reads one member of a zip archive (stored or deflated, sizes from the
// central directory); enough to open what the XLSX writer produced.
// Returns false when the file or the member is missing or damaged.
bool readZipMember(const QString& archive, const QString& member, QByteArray& contents);
