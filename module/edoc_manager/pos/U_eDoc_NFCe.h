#pragma once

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/fiscal_docs/U_SAT.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EdocManagerCore;
class QColor;
class QComboBox;
class QTextEdit;
namespace db {
class Database;
class Query;
} // namespace db

// The document manager's status for the point of sale: the environment,
// the SCAN and normal services' states and the current mode (0 Normal, 1
// FS-DA, 2 DPEC, 3 SCAN, 4 SVC-AN or EPEC, 5 SVC-RS).
struct TStatusNFCe {
    QString Ambiente;
    QString SitScan;
    QString SitSefaz;
    int Modo = 0;
};
// The NFC-e status reply, and the NF-e one (read as the NF-e screens read it).
TStatusNFCe lerStatusNFCe(const QString& retorno);
TStatusNFCe lerStatusNFeParametros(const QString& retorno);

// Who drives the coupon operations; it decides what the operation log stores.
enum class TOrigemEnvio_Log { oePDV, oeGerenciadoreDOC, oeThreadEnvio };

// The manager's operations on point-of-sale coupons (KORDA_PDV.CUPOM) issued
// as NFC-e or NF-e through the document-manager service: the service client
// for a company and point of sale, the operation log and the coupon's TX2
// text. Everything runs on the point-of-sale connection the caller hands
// over (a database object of its own, with its own transactions), except
// the order-category look-ups, which read the shared one.
class TeDocNFCe {
public:
    TeDocNFCe(EdocManagerCore& nucleo, db::Database* conexaoPDV);
    ~TeDocNFCe();
    TeDocNFCe(const TeDocNFCe&) = delete;
    TeDocNFCe& operator=(const TeDocNFCe&) = delete;

    db::Database* conexaoPDV() const { return m_pdv; }
    EdocManagerCore& nucleo() { return m_nucleo; }
    // The caption of the manager's environment label ("Produção",
    // "Homologação"); empty without a window.
    std::function<QString()> ambienteMostrado;

    TTipoConexao FtipoConexao = TTipoConexao::tcDBE;
    TOrigemEnvio_Log fOrigemEnvioNota = TOrigemEnvio_Log::oePDV;

    // Configures the service client for the company and point of sale (0:
    // the company's first). Without a parameter row nothing else changes; a
    // missing value raises its message.
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                 TOrigemEnvio_Log Origem_Envio_log);
    // The point-of-sale parameters of the last configuration (layout
    // versions, printer, print form).
    db::Query& Q_Parametros_NFCe_DBE();

    // One step of the operation log; "Gravar" stores the tape without a line.
    void RegistrarLogNFCe(const QString& Ocorrencia, QTextEdit* mmFita, double idCupom);

    // The coupon's TX2 text into nfce.NFCe; a payment code the authority does
    // not take yet logs its reason and aborts silently.
    void gerarTX2NFCe(TNFCe& nfce, QTextEdit* mmFita);
    void gerarItensTX2NFCe(QStringList& lista, QTextEdit* mmFita, double id_cupom);
    void gerarPagamentosTX2NFCe(QStringList& lista, double id_cupom);
    void gerarEmailTX2NFCe(QStringList& lista, QTextEdit* mmFita, TTipoEnvioNFCe tipo, double id_cupom);

    // Statements run by the TX2 builds so far.
    int comandos() const { return m_comandos; }

    // ---- A coupon at the service: send, resend, resolve, discard, consult,
    // cancel, void, print, XML, e-mail, the service's status and modes, and
    // the CF-e through the SAT client. The /nfce/ or /nfe/ routes and the
    // kind word of the log follow the sending type.

    // Set by the last send or resolve that met the service's stand-by.
    bool exceptionStandBy = false;

    // Where the managers differ on a coupon; the defaults are the web-API
    // manager's.
    struct TPoliticaPDV {
        // The preview shows the NFC-e's own PDF, not the NF-e route's.
        bool previewPelaNFCe = false;
        // The resolve's lines go to the tape only, never into the coupon.
        bool resolveSoNaFita = false;
        // A recovery without a key says so in the coupon's send log.
        bool avisaXMLSemChave = false;
        // A failed NF-e send from the coupon leaves the stand-by flag alone.
        bool standBySoNFCe = false;
    };
    TPoliticaPDV politica;

    // The manager's progress box emptied (an NF-e sent from the point of sale).
    std::function<void()> limparProgresso;

    // The coupon's state, key, number, creator, emission form and ignored flag.
    db::Query& Q_NFCe();
    // The coupon's cancellation columns.
    db::Query& Q_Cancelamento_NFCe();
    void abreCupom(db::Query& q, double idCupom);

    double GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);
    // "E" send or "R" resolve; a refusal shows its warning.
    bool validarSituacaoCupom(db::Query& cupom, const QString& operacao, const TFormaEmissao& forma);
    bool EnviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                    TTipoEnvioNFCe TipoEnvio);
    void transmitirNFCe(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& resultado,
                        TTipoEnvioNFCe tipo, double id);
    void transmitirNFePDV(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& resultado,
                          TTipoEnvioNFCe tipo, double id);
    TRetornoManager consultarNFCePorChave(const QString& chave, TTipoEnvioNFCe tipo, double id);
    TRetornoManager lerRetornoConsultaNFCe(const QString& s, double id);
    // What was read is in `resultado` even when it raises.
    void interpretarRetornoNFCe(const QString& chave, const QString& retorno, TRetornoManager& resultado,
                                const QString& modo, TTipoEnvioNFCe tipo, double id);
    void setarSituacaoCupom(const TRetornoManager& resultado, QTextEdit* mmFita, TTipoEnvioNFCe tipo);
    bool ReenviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                      const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente);
    void TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom);
    QString ResolverNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                         TTipoEnvioNFCe TipoEnvio);
    QString postarResolveNFCe(const QString& chave, TTipoEnvioNFCe tipo);
    void DescartarNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                       TTipoEnvioNFCe TipoEnvio);
    QString postarDescarteNFCe(const QString& chave, TTipoEnvioNFCe tipo);

    // Consult, cancellation in the point-of-sale connection's transaction
    // (a failure shows its box, rolls back and aborts silently), voiding.
    TRetornoManager ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                                  TTipoEnvioNFCe TipoEnvio);
    void CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                      QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    void postarCancelamentoNFCe(const QString& chave, const QString& justificativa,
                                TRetornoManager& resultado, TTipoEnvioNFCe tipo, double id);
    // A refusal raises with MostrarExcecao; the accepted voiding (102) is returned.
    TRetornoManager InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin,
                                   const QString& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio);
    QString postarInutilizacaoNFCe(const QString& serie, const QString& inicial, const QString& final_,
                                   const QString& motivo, TTipoEnvioNFCe tipo);

    // Printing by the point of sale's print form ("E" the service's printer,
    // "P" its print manager, "L" the PDF printed here); "I" first print, "R"
    // the second copy. Files of the temporary folder take only a 44-digit key.
    QString ImprimirNFe_NFCeManagerEdoc(const QString& ID_CUPOM, const QString& chave_acesso,
                                        TTipoEnvioNFCe TipoEnvio, const QString& TipoImpressao);
    void ImprimirNFCe(const QString& chave_acesso, QTextEdit* mmFita);
    void PreviewNFCe(const QString& chave_acesso, QTextEdit* mmFita);
    void RecuperarXMLNFCe(const QString& chave_acesso, QTextEdit* mmFita, double id_Cupom,
                          TTipoEnvioNFCe TipoEnvio);
    QString buscarXMLNFCe(const QString& chave, TTipoEnvioNFCe tipo);
    void EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso,
                         QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    QString postarEmailNFCe(const QString& emails, const QString& chave, TTipoEnvioNFCe tipo);

    // The CF-e through the SAT client, on this connection.
    TRetornoManager EnviarCFeSAT(double id_Cupom, QTextEdit* mmFita,
                                 const TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio);
    bool ReenviarCFe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                     const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    void CancelarCFe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                     QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    // 'B', committed.
    void setarCupomNaoTransmitido(double id_cupom);

private:
    struct Consultas;
    Consultas& consultas();
    db::Query& abre(db::Query& q);
    // The environment text of the header and payments: the label, else the
    // service's status; the letter is its first character, "P" when empty.
    QString ambienteServico();
    static QString letra(const QString& ambiente);
    double vigencia2020006(double empresa, const QString& modelo, const QString& ambiente);

    EdocManagerCore& m_nucleo;
    db::Database* m_pdv;
    std::unique_ptr<db::Query> m_Q_Parametros_NFCe_DBE;
    std::unique_ptr<Consultas> m_q;
    int m_comandos = 0;
    std::unique_ptr<db::Query> m_Q_NFCe, m_Q_Cancelamento_NFCe;
};

// The tape's colour and style for the lines that follow: black and plain
// for progress, green and bold for success, red and bold for failure.
void corFitaNFCe(QTextEdit* mmFita, const QColor& cor);

// The field writer of the point-of-sale tag queries: the rules of the NF-e
// text (every column but the last, when not null).
void gerarCamposTX2FD(QStringList& lista, db::Query& query);
