#pragma once

#include <memory>
#include <vector>

class EdocManagerCore;
namespace db {
class Query;
}

// Orders paid by card through the card checkout are pre-authorised there
// when taken; their invoice may be sent only while that pre-authorisation
// holds and covers it, and the payment is captured once it is authorised.
// Both work on the card sales among the invoices of key list 1; each
// failure is a red line, and the next invoice follows.
class TVendasCartao {
public:
    explicit TVendasCartao(EdocManagerCore& nucleo);
    ~TVendasCartao();
    TVendasCartao(const TVendasCartao&) = delete;
    TVendasCartao& operator=(const TVendasCartao&) = delete;

    // Before the send: the card sales about to be sent (state D). Those that
    // fail keep their state and are answered, for the send to leave out.
    std::vector<double> validarPreAutorizacaoCartao();
    // After the send or a resolve: the authorised card sales. One whose
    // capture fails goes back into processing.
    void capturarTransacoesCartao();

    db::Query& Q_VendasCartao() { return *m_vendas; }
    db::Query& Q_HistoricoTransacaoCartao() { return *m_historico; }

private:
    bool abreVendas(const char* situacao);

    EdocManagerCore& m_nucleo;
    std::unique_ptr<db::Query> m_vendas, m_historico;
};
