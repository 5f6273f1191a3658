#include "fakes/safetrace/DLLSafeTrace.h"

#include <array>
#include <string>
#include <vector>

namespace {

struct Estado {
    std::string answer;
    std::vector<std::array<std::string, 4>> calls;
};

Estado& estado()
{
    static Estado e;
    return e;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char* envioXML(const char* url, const char* xml,
                                                            const char* usuario, const char* senha)
{
    const auto texto = [](const char* s) { return std::string(s ? s : ""); };
    estado().calls.push_back({texto(url), texto(xml), texto(usuario), texto(senha)});
    return estado().answer.c_str();
}

__attribute__((visibility("default"))) void safetraceFakeScript(const char* answer)
{
    estado().answer = answer ? answer : "";
}

__attribute__((visibility("default"))) int safetraceFakeCallCount()
{
    return int(estado().calls.size());
}

__attribute__((visibility("default"))) const char* safetraceFakeCall(int call, int argument)
{
    if (call < 0 || call >= int(estado().calls.size()) || argument < 0 || argument > 3)
        return "";
    return estado().calls[size_t(call)][size_t(argument)].c_str();
}

__attribute__((visibility("default"))) void safetraceFakeReset()
{
    estado() = Estado();
}
}
