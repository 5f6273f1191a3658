#pragma once

#include <array>
#include <string>

namespace edoc {

// How pugixml writes each ASCII character (1 to 127) in text and in
// attribute values, asked of pugixml itself once (XmlText.cpp): its tables
// have changed between releases. The characters above ASCII are written as
// themselves.
struct PugixmlEscapes {
    std::array<std::string, 128> text;
    std::array<std::string, 128> attribute;
};

const PugixmlEscapes& pugixmlEscapes();

} // namespace edoc
