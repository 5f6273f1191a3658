#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

namespace fakes {

// The document-manager service's paths ("ManagerAPIWeb") on a scripted
// loopback server. Nothing is answered until the test scripts a route; the
// service's replies are plain texts.
class FakeDocManager : public FakeHttpServer {
public:
    static constexpr char nfceEnvia[] = "/ManagerAPIWeb/nfce/envia";
    static constexpr char nfceConsulta[] = "/ManagerAPIWeb/nfce/consultaoffline";
    static constexpr char nfceCancela[] = "/ManagerAPIWeb/nfce/cancela";
    static constexpr char nfceImprime[] = "/ManagerAPIWeb/nfce/imprime";
    static constexpr char nfeInutiliza[] = "/ManagerAPIWeb/nfe/inutiliza";
    static constexpr char nfseInutiliza[] = "/ManagerAPIWeb/nfse/inutiliza";
    static constexpr char cteInutiliza[] = "/ManagerAPIWeb/cte/inutiliza";

    using FakeHttpServer::FakeHttpServer;

    // The port as the settings hold it.
    QString portText() const { return QString::number(port()); }
    // Serves the bytes as a PDF at the path; returns its full address.
    QString servePdf(const QByteArray& path, const QByteArray& bytes);
};

} // namespace fakes
