#pragma once

#include "platform/edoc/Error.h"

#include <functional>
#include <string>

namespace edoc_teste {

// What a component call ends with: "recusa: " and the message of a
// document or request its schema refuses, the message of another error, or
// "<sem erro>".
inline std::string Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const edoc::SchemaRefusal& e) {
        return "recusa: " + e.message().toStdString();
    } catch (const edoc::Error& e) {
        return e.message().toStdString();
    }
    return "<sem erro>";
}

} // namespace edoc_teste
