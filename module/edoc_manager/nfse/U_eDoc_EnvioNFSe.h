#pragma once

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QColor>
#include <QString>

#include <functional>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// What the manager window tells the NFS-e work: the printer its rule names
// (empty for none), the key dialog shown before a handle reply is resolved
// (with the number of that reply's RPS), the NFS-e status run before a send
// or resolve, the boleto step after a send, and how an NFS-e the service
// holds cancelled is stored (GravarNFSeCancelada when empty).
struct TContextoEnvioNFSe {
    std::function<QString()> impressora;
    std::function<void(const QString& numero)> informarChave;
    std::function<void()> consultarStatus;
    std::function<void()> boletos;
    std::function<void(const TRetornoManager& retorno)> cancelada;
    // The e-mail's addresses (column EMAIL) of the recipient entity: its
    // billing addresses when unset; the in-process manager's are bound to the
    // company of its parameters too.
    std::function<void(db::Query& Q_email, double idEntidade)> abreEmails;
    // The e-mail's green line: the service's reply without its "OK," words
    // (the web-API manager's), or whole.
    bool retornoEmailSemOK = true;
};

// The life of the company's own NFS-e (rows of KORDA_NFE.NOTA_FISCAL) at the
// document-manager service: the RPS text, the batch send, the reading and
// applying of the replies, the resolve, the discard, the handle and the
// consults, and the e-mail. The company's city and CNPJ come from the
// window's parameters (Q_Parametros), opened for the NFS-e shown.
class TEnvioNFSe {
public:
    TEnvioNFSe(EdocManagerCore& nucleo, TContextoEnvioNFSe contexto);

    // The RPS text of nfe.id_nota into nfe.NFe, stored with the invoice.
    void gerarNFSe(TNFe& nfe);

    void enviarNFSeFacade(db::Query& selecao);
    void enviarNFSe(db::Query& selecao);
    void resolverNFSeFacade(db::Query& selecao);
    void resolverNFSe(db::Query& selecao);

    TRetornoManager lerRetornoNFSe(const QString& linha) const;
    void aplicarRetornoNFSe(const TRetornoManager& retorno);
    void descartarNFSe(double id);

    QString buscarHandleNFSe(double id);
    QString consultarNFSePorHandle(const QString& handle);
    QString consultarNFSePorIntegracao(double id);
    QString consultarNFSePorRps(const QString& cnpj, const QString& numero, const QString& serie);
    // The consult of the RPS an "already exists" reply names ("rps(n)" and "série(s)").
    QString consultarNFSeDuplicada(const QString& linha);
    static bool nfseEncontrada(const QString& retorno);

    // "Reenvia Email" on the NFS-e tab.
    void gerenciaReenvioemailsNFSe(db::Query& selecao);
    void verificaSelecaoReenviarEmailNFSe(db::Query& selecao);
    void enviarEmailNFSe(double id, const QString& nome, const QString& numero, double entidade);
    // Every row of the query, without check or question.
    void enviarEmailsNFSe(db::Query& documentos);

    // The NFS-e's XML as the service exports it, saved as pasta/<number>.xml,
    // in UTF-8 or, for `paginaAnsi`, in the workstation's ANSI code page.
    void exportarXMLNFSe(double id, const QString& pasta, bool paginaAnsi = false);

    QString cidade() const;
    QString cnpj() const;

private:
    void log(const QString& texto, const QColor& cor);
    // The selection check of the operation ('E', 'R'), the NFS-e status, a
    // clear log, the work, the selection ticked again; errors in red.
    void facade(db::Query& selecao, QChar operacao, const std::function<void()>& trabalho);
    QString consulta(const QString& filtro, const QString& visao = QStringLiteral("visao"));
    void gerarTX2NFSeImpressora(QStringList& lista);
    void gerarEmailTX2NFSe(QStringList& lista, double id_nota);
    QString dadosImpressao(double id_nota);

    EdocManagerCore& m_nucleo;
    TContextoEnvioNFSe m_contexto;
};
