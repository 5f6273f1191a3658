#pragma once

// libFuzzer grows inputs only up to -max_len, 4,096 bytes unless told: a
// document nested deep enough to matter is far larger. The targets that read
// whole documents raise the cap (a -max_len given on the command line wins).

#include <cstring>
#include <vector>

namespace fuzz {

inline void AceitaEntradasGrandes(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=4194304";
    args.assign(*argv, *argv + *argc);
    args.push_back(maxLen);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

} // namespace fuzz
