#pragma once

#include "platform/office/TextDocument.h"

#include <QByteArray>
#include <QStringList>

namespace office {

// A new text document with the least a suite needs to open it, whose body
// is the given paragraph XML (text:p elements of an ODT, w:p of a DOCX):
// how the demo's templates are made, and how tests lay out their runs.
QByteArray newTextPackage(PackageKind kind, const QByteArray& bodyXml);
// Plain paragraphs, one a line of text, as that body XML.
QByteArray paragraphsXml(PackageKind kind, const QStringList& paragraphs);

} // namespace office
