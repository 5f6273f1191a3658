#pragma once

#include <QColor>
#include <QString>

class QTextEdit;

// Sends the traceability XML of load manifests to the Safe Trace service
// through the outside library DLLSafeTrace, which talks to the service, and
// queues an e-mail notice when a sending fails.
class TEnvioSafeTrace {
public:
    // The folder the library is looked for in: the host program's.
    QString PastaAplicacao;

    TEnvioSafeTrace();

    // Builds (build true) and stores the XML of each enrolled order of the
    // manifest and sends it. Texto: passed empty by the callers; it is
    // cleared for every order that has no stored XML yet, and while it is
    // empty the order's XML is built. Raises the parameter refusals as they
    // are, and any other failure as "Falha no envio do XML. Erro: " + cause
    // after marking the manifest pending ("P") and queuing the notice.
    void EnviaRomaneioSafeTrace(QString& Texto, bool Build, double CodigoEmpresa, double SequencialRomaneio);

    // The answers of the library for the order's stored XML (", " between
    // them); Enviou tells whether any XML was handed over.
    QString EnviaXMLPedidos(const QString& URL, const QString& Usuario, const QString& Senha,
                            double SequencialPedido, double SequencialRomaneio, bool& Enviou);

    // One call of the library's envioXML; its answer.
    QString EnvioXMLDll(const QString& URL, const QString& XML, const QString& Usuario, const QString& Senha);

    // Queues the failure notice (KORDA.NOTIFICACAO) as an autonomous write;
    // a failure of it is shown and goes no further.
    static void NotificaFalhaSafeTrace(const QString& Destinatario, const QString& Resposta,
                                       double SequencialRomaneio, double IdAutoTexto, double CodigoEmpresa);

    // The library's file in PastaAplicacao.
    QString ArquivoBiblioteca() const;
};

// Appends a line to a progress log in that colour (bold unless black) and
// lets the interface repaint.
void ExibeLogSafeTrace(QTextEdit* Log, const QString& Texto, const QColor& Cor);
