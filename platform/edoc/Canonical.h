#pragma once

#include <QStringView>

#include <string>

namespace pugi {
class xml_node;
}

namespace edoc {

class XmlOutput;

// The canonical form of the element (XmlSignature.h's canonicalXml) into `out`.
void canonicalInto(std::string& out, const pugi::xml_node& element);

// The same from the text of the element's content as pugixml writes it
// (isPugixmlWritten, WrittenText.h), the tree giving only the element's own
// start tag: the text is read much faster than the tree is walked. False
// when the content declares a namespace or repeats an attribute name, which
// canonicalInto() then handles.
bool canonicalFromWritten(std::string& out, const pugi::xml_node& element, QStringView content);

// The element and the nodes below it written as pugixml writes them
// unindented into `out` and, in the same pass, in canonical form into
// `canonical`: the signed part of a document is most of its text, and one
// walk of it costs half of two. False when the element holds a node the
// writer does not write (XmlOutput.h); both outputs are then incomplete.
bool writeWithCanonical(XmlOutput& out, XmlOutput& canonical, const pugi::xml_node& element);

} // namespace edoc
