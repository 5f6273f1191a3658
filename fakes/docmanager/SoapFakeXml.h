#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// What the loopback SOAP fakes share to read a call and write a reply.
namespace fakes::soap {

// An element's name without its namespace prefix.
const char* localName(const pugi::xml_node& node);

// The first element child named `name` (any prefix), or the first element
// child at all when `name` is null.
pugi::xml_node child(const pugi::xml_node& parent, const char* name);

// Text made safe for an element's content, as UTF-8.
QByteArray escaped(const QString& text);

} // namespace fakes::soap
