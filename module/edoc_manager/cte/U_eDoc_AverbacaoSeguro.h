#pragma once

#include "module/fiscal_docs/U_AverbacaoCTe.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// What the manager window lends the endorsement run: the CT-e status
// consult, the re-ticking of the
// selection in the grid shown, and the insurer's call (the fiscal-document
// service's AverbaCTe unless a test puts its own).
struct TContextoAverbacao {
    std::function<void()> consultarStatusServicoCTe;
    std::function<void(db::Query&)> remarcarSelecaoCTe;
    std::function<TXMLAverbacao(uint8_t tipo, double id_cte)> averbaCTe;
    // The retry of the pending endorsements reloads the selection query with
    // them. Set, the CT-e given are put back in it and ticked again; clear,
    // the pending ones are the rows ticked.
    bool remarcarSelecaoDada = false;
};

// The manager's loop around the insurer's endorsement of CT-e cargo: the
// CT-e of a query are endorsed (or, when cancelled, their endorsement is
// cancelled), each answer is stored on the CT-e's insurance rows, on its
// trip orders' and on the MDF-e insurance that carries it, and the cancelled
// CT-e whose endorsement is still pending are tried again.
class TAverbacaoSeguroCTe {
public:
    TAverbacaoSeguroCTe(EdocManagerCore& nucleo, TContextoAverbacao contexto);
    ~TAverbacaoSeguroCTe();
    TAverbacaoSeguroCTe(const TAverbacaoSeguroCTe&) = delete;
    TAverbacaoSeguroCTe& operator=(const TAverbacaoSeguroCTe&) = delete;

    // The "Averbar Seguro" buttons, on the selection the caller took.
    void btnAverbarSeguroClick(const std::function<db::Query&()>& selecionarCTe);
    // The query needs ID_CTE, SITUACAO and NUMERO_DOCUMENTO. Errors end the
    // run in the log.
    void averbarSeguroCTe(db::Query& query, bool consultarStatus);
    void processarAverbacaoCTes(db::Query& query);
    // One answer, stored whole or not at all.
    void gravarRetornoAverbacao(const TXMLAverbacao& retorno, bool cancelamento, double id_cte);
    // Key list 1 filled with the pending CT-e and the selection reopened over them.
    db::Query& selecionarCTeAverbacaoPendente();

private:
    void log(const QString& texto, const QColor& cor);
    QString dataAverbacao(const TXMLAverbacao& retorno) const;

    EdocManagerCore& m_nucleo;
    TContextoAverbacao m_contexto;
    std::unique_ptr<db::Query> m_Q_CtePendenteAverbacaoSeguro;
};
