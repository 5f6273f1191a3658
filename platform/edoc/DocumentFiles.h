#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace edoc {

// What the components share for the documents they read and leave behind.

// The text parsed; edoc::Error "<what> mal formado." when it is not XML.
pugi::xml_document parseDocument(const QString& text, const QString& what);
// Only a key of 44 digits names a file: the reply is outside input.
bool validAccessKey(const QString& key);
// Writes the file whole (or not at all) into the folder, created when missing.
void writeDocumentFile(const QString& folder, const QString& name, const QByteArray& bytes);
// A CNPJ or CPF as the messages carry it: its letters and digits, without
// the punctuation it is kept with ("12.345.678/0002-76" -> "12345678000276").
QString taxNumber(const QString& formatted);
// A child element with its text.
void appendText(pugi::xml_node parent, const char* name, const QString& value);

// The event accepted, kept as its kind's processed event (the request's
// event renamed, followed by the authority's result) in `<key>-caneve.xml`.
struct EventProc {
    const char* root;
    const char* xmlNamespace;
    const char* version;
    const char* event;
};
void writeEventProc(const QString& folder, const QString& accessKey, const EventProc& kind,
                    pugi::xml_node event, pugi::xml_node result);

} // namespace edoc
