#pragma once

#include <QString>

#include <memory>

class EdocManagerCore;
class QTextEdit;
namespace db {
class Query;
}

// The boletos of the invoices just issued: generated and e-mailed by the
// boleto form, or, for a company whose account is registered with the
// boleto REST service, sent there as one batch, fetched back and the first
// one opened. The manager window owns one for its life: the title query's
// text is kept as it was when the window was made, and every opening
// starts again from it.
class TBoletosFaturamento {
public:
    // The service client writes its lines straight into the window's log.
    TBoletosFaturamento(EdocManagerCore& nucleo, QTextEdit* RichProgresso);
    ~TBoletosFaturamento();
    TBoletosFaturamento(const TBoletosFaturamento&) = delete;
    TBoletosFaturamento& operator=(const TBoletosFaturamento&) = delete;

    // After a send: the boleto form, the service batch or nothing, by the
    // remittance type.
    void processarBoletosFaturamento(db::Query& selecao);
    // Operacao 0 send, 1 send again. Never raises: errors end in a red line.
    // After a send (`aposEnvio`) an invoice without an open title in
    // collection ('CO') opens no boleto step; asked for again by the user,
    // the form says there is none.
    void gerarBoletosFaturamento(db::Query& selecao, int operacao, bool aposEnvio = false);
    // Every group of titles of key list 7 by collection kind, account and
    // Supplier Pay code passes the boleto homologation (the first that does
    // not shows its warning); true without titles.
    bool validarContasBoleto();

    // The service batch.
    void enviarBoletosServico();
    void consultarEAbrirBoletosServico();
    void gerarNossoNumero(double sequencial_titulo_receber);
    void abrirNotasBoleto();
    void abrirParametrosBoleto();
    void fecharConsultasBoleto();
    // "PG" for an account registered with the service, else the account's
    // remittance type, "SM" when it has none.
    QString tipoRemessaBoleto();
    bool devolucaoEntradaBoleto(double codigo_empresa);

    // Whether an entry's return ("DE") gets boletos only under the company's
    // DEVOLUCAO_ENTRADA_BOLETO, and then as a preview; off, every
    // authorised invoice is treated alike.
    bool tratarDevolucaoEntrada = true;

    db::Query& Q_Documentos_Financeiros() { return *m_documentosFinanceiros; }
    db::Query& Q_NotasPlugBoleto() { return *m_notas; }
    db::Query& Q_NotaSaidaPlugBoleto() { return *m_notaSaida; }
    db::Query& Q_ParametrosPlugBoleto() { return *m_parametros; }
    db::Query& Q_Obs_Bancos() { return *m_obsBancos; }
    db::Query& Q_SolicitaPlugBoleto() { return *m_solicita; }
    const QString& FSQLPlugBoleto() const { return m_sqlPlugBoleto; }

private:
    // The before-open events.
    void Q_NotasPlugBoletoBeforeOpen();
    void Q_NotaSaidaPlugBoletoBeforeOpen();
    void Visi();
    void Q_Obs_BancosBeforeOpen();
    void Q_SolicitaPlugBoletoBeforeOpen();

    EdocManagerCore& m_nucleo;
    QTextEdit* m_log;
    std::unique_ptr<db::Query> m_documentosFinanceiros, m_notas, m_notaSaida, m_parametros, m_obsBancos,
        m_solicita;
    QString m_sqlPlugBoleto;
};
