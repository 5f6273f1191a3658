#pragma once

#include <memory>

namespace fakes {
class FakeDocManager;
class FakeMonitoring;
class ManagerStore;
class NfseStore;
} // namespace fakes

// The demo has no fiscal authority to ask. Unless KORDA_SEFAZ_URL names one,
// the loopback stand-in of the tests answers in its place (every document
// authorised), so the screens behind an authority check can be reached.
// The demo company's document-manager service is a loopback fake with a
// memory, holding the demo's NF-e; the demo rows name its port. The
// trip-monitoring providers are a loopback fake answering as working
// services, whose port the demo rows take likewise.
class DemoPeers {
public:
    DemoPeers();
    ~DemoPeers();

    void start();

private:
    void startDocumentManager();
    void startMonitoring();
    void provideComponentSettings();

    std::unique_ptr<fakes::FakeDocManager> m_docManager;
    std::unique_ptr<fakes::ManagerStore> m_store;
    std::unique_ptr<fakes::NfseStore> m_nfse;
    std::unique_ptr<fakes::FakeMonitoring> m_monitoring;
};
