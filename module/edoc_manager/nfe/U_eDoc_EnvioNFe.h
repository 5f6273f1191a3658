#pragma once

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QString>

#include <functional>
#include <memory>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// What the manager window tells the NF-e send and resolve: the mode and the
// contingency reason chosen (read each time they are needed: the user may
// change them between two documents), the TX2 context and the tab shown.
struct TContextoEnvioNFe {
    std::function<TFormaEmissao()> formaEmissao;
    std::function<QString()> motivoContingencia;
    TContextoTX2NFe tx2;
    bool abaOrdemCompra = false;
};

namespace envio_nfe {
// Only a 44-digit access key names a file.
bool chaveValida(const QString& chave);
// A purchase order's entry and return invoices go one after the other: a
// selection of both shows the error and answers true.
bool recusaEntradaESaida(db::Query& selecao);
} // namespace envio_nfe

// The e-mail of one document to the 'FA' addresses of an entity, as the
// NF-e and CT-e e-mails share it; failures are logged in red.
struct TEmailDocumento {
    QString caminho;
    QString assunto; // followed by the number
    QString texto;
    QString semEmail; // followed by the name, `documento` and the number
    QString documento;
    QString enviado; // after the reply, followed by the number
};
void enviarEmailDocumento(EdocManagerCore& nucleo, const TEmailDocumento& textos, const QString& chave,
                          const QString& nome, const QString& numero, double entidade);
// The export of one document's XML into pasta/<key>.xml: a key of 44 digits
// only, the XML `buscaXml` fetches; a failure shows "Problemas ao exportar
// XML!" and raises that text.
void exportarXmlDocumento(EdocManagerCore& nucleo, const QString& chave, const QString& pasta,
                          const std::function<QString()>& buscaXml);

// The log line of a document's reply (kind "NFe", "CTe", ...): green for
// authorised, cancelled or accepted in contingency; red for the states
// that need the user (P, D, G) with the code; black otherwise.
void exibirRetornoDocumento(EdocManagerCore& nucleo, const TRetornoManager& retorno, const QString& tipo);

// The life of the company's own NF-e at the document-manager service: the
// batch send, the state each reply gives the stored NF-e, the resolve of a
// pending one and its discard at the service.
class TEnvioNFe {
public:
    TEnvioNFe(EdocManagerCore& nucleo, TContextoEnvioNFe contexto);
    ~TEnvioNFe();
    TEnvioNFe(const TEnvioNFe&) = delete;
    TEnvioNFe& operator=(const TEnvioNFe&) = delete;

    // The selection's send check ('E' send, 'R' resolve): each refusal shows
    // its warning; false when any was shown.
    bool validarSelecaoNFe(db::Query& selecao, QChar operacao);

    // One batch of the selection (ordered as the selection query orders it);
    // the last reply applied.
    TRetornoManager enviarNFe(db::Query& selecao);
    // One NF-e again in a batch of its own, past the contingency mode.
    void reenviarNFeIgnorandoModo(double id, const QString& chave);
    void setarSituacaoNFe(const TRetornoManager& retorno, bool reenviarEPEC);
    // Resolves one pending NF-e; errors go to the log in red.
    TRetornoManager resolverNFe(double id, const QString& chave);
    void descartarNFe(const QString& chave);
    void exibirRetornoDocumento(const TRetornoManager& retorno, const QString& tipo);

    void setarSituacaoNFeAutorizada(const TRetornoManager& retorno);
    void gravarXMLNFe(const TRetornoManager& retorno);
    void setarSituacaoNFeDenegada(double id);
    void setarFormaEmissao(double id, int codigo);
    void validarRegraTransportadora(double id);
    void atribuirFormaEmissaoNFe(TNFe& nfe);
    // The number, series and key now stored, into the selection's current row
    // and the NF-e's row of the list shown.
    void atualizarNumeracaoNFe(db::Query& selecao, double id);

    // E-mails the NF-e to the entity's invoice addresses ('FA'), one request each.
    void enviarEmailNFe(const QString& chave, const QString& nome, const QString& numero, double entidade);
    // The NF-e's XML at the service written to pasta/<key>.xml.
    void exportarXMLDocumento(const QString& chave, const QString& pasta, double id);

private:
    // Posts the batch, checks the reply and consults the batch's documents.
    QStringList transmitirLote(const QStringList& lote, double numeroLote, const QString& aviso);
    QString descricaoModo() const;
    void log(const QString& texto, const QColor& cor);

    EdocManagerCore& m_nucleo;
    TContextoEnvioNFe m_contexto;
    std::unique_ptr<TGeradorTX2NFe> m_tx2;
};
