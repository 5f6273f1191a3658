#pragma once

#include "module/fiscal_docs/U_SAT.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EdocManagerCore;
class QColor;
class QTextEdit;
namespace db {
class Database;
class Query;
} // namespace db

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
};

// The tape's colour and style for the lines that follow: black and plain
// for progress, green and bold for success, red and bold for failure.
void corFitaNFCe(QTextEdit* mmFita, const QColor& cor);

// The field writer of the point-of-sale tag queries: the rules of the NF-e
// text (every column but the last, when not null).
void gerarCamposTX2FD(QStringList& lista, db::Query& query);
