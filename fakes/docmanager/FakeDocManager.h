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
    static constexpr char nfeImprime[] = "/ManagerAPIWeb/nfe/imprime";
    static constexpr char nfeXml[] = "/ManagerAPIWeb/nfe/xml";

    using FakeHttpServer::FakeHttpServer;

    // The port as the settings hold it.
    QString portText() const { return QString::number(port()); }
    // Serves the bytes as a PDF at the path; returns its full address.
    QString servePdf(const QByteArray& path, const QByteArray& bytes);

    // The NF-e print route "imprime?ChaveNota=<key>&Url=1": answers with the
    // address of the key's DANFE, which serves the PDF bytes (under
    // "/danfe/<key>.pdf"). A key without a PDF answers the service's
    // not-found exception.
    void serveDanfe(const QString& key, const QByteArray& pdf);
    // The print route of a kind ("nfe", "cte", "nfse", "mdfe"):
    // "<kind>/imprime?ChaveNota=<key>&url=1" answers the address of the
    // key's PDF (served under "/<kind>/<key>.pdf"); any other request of the
    // key (a print on a printer) answers `printReply`. A key without a PDF
    // answers the service's not-found exception.
    void servePrint(const QString& kind, const QString& key, const QByteArray& pdf,
                    const QString& printReply = QStringLiteral("OK"));
    // A one-page PDF showing the text (ASCII), as the service renders a document.
    static QByteArray samplePdf(const QString& text);
    // The print route's request path of a kind.
    static QByteArray printPath(const QString& kind);

    // The NF-e XML route "xml?ChaveNota=<key>&...": answers the key's text
    // as given (a document, or an exception text); an unknown key answers
    // the service's not-found exception.
    void serveNfeXml(const QString& key, const QString& text);

private:
    struct Printable {
        QString address;
        QString printReply;
    };
    QHash<QString, QHash<QString, Printable>> m_printables; // kind -> key
    QHash<QString, QString> m_xmls;
};

} // namespace fakes
