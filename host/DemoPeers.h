#pragma once

#include <memory>

namespace fakes {
class FakeSefaz;
}

// The demo has no fiscal authority to ask. Unless KORDA_SEFAZ_URL names one,
// the loopback stand-in of the tests answers in its place (every document
// authorised), so the screens behind an authority check can be reached.
class DemoPeers {
public:
    DemoPeers();
    ~DemoPeers();

    void start();

private:
    std::unique_ptr<fakes::FakeSefaz> m_sefaz;
};
