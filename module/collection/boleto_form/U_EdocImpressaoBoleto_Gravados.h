#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QWidget;

// What the boleto e-mail reaches of the e-document managers: the log of the
// manager whose form exists, the web-API manager's first. The managers
// install it while their forms live; with none, the e-mail's configuration
// gaps show as a warning dialog.
class ILogGerenciadoresBoleto {
public:
    virtual ~ILogGerenciadoresBoleto() = default;
    // Whether the web-API or the native manager's form exists.
    virtual bool GerenciadorAberto() const = 0;
    // A line in the colour in the web-API manager's log when its form
    // exists, else in the native manager's.
    virtual void exibirLog(const QString& Texto, const QColor& Cor) = 0;
};
// Installs the managers' logs (not owned); nullptr removes them. Returns the
// previous one.
ILogGerenciadoresBoleto* DefineLogGerenciadoresBoleto(ILogGerenciadoresBoleto* Log);

// The boleto form's operations on the boletos stored as PDF in
// KORDA_FIN.TITULO_RECEBER_BOLETO: the boleto form derives from it, and the
// e-document managers call its class-level operations without a form.
class TBoletosGravados {
public:
    // Creating the form clears the once-per-form limit of the e-mail's
    // missing-address log line. Dono owns the notification composer.
    explicit TBoletosGravados(QWidget* Dono = nullptr);
    virtual ~TBoletosGravados() = default;

    // The title's newest stored boleto written into the temporary folder
    // under its stored name (or "Tit" + title + the digits of now + ".pdf");
    // its path, or empty when there is none or it cannot be written.
    static QString carregarBoleto(double SequencialTitulo);
    // The newest stored boleto opened (Visualizar) or printed; false when
    // there is none or on any error, without a message.
    static bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    // The files merged, in order, into "Merge.pdf", opened when the user's
    // document mode is "V", else printed; false on any error, without a message.
    static bool ImprimeBoletosGerados(const QStringList& Boletos);
    // Queues the boleto e-mail of the title to the client's financial
    // addresses, with the PDF at Caminho (empty: the newest stored one).
    // True when queued or when nothing is to be sent; false when the
    // composer fails or the client or the process has no address.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
    {
        return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
    }

private:
    QWidget* m_dono;
};
