#pragma once

#include "platform/rtl/DateTime.h"

#include <QColor>
#include <QString>

#include <memory>
#include <set>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// The cancellation of the company's authorised NF-e at the document-manager
// service: the business cancellation in the database (stock, receivables,
// orders) in one transaction with the service's answer, and the stored
// cancellation (event XML, protocol, date, 'C').
class TCancelamentoNFe {
public:
    explicit TCancelamentoNFe(EdocManagerCore& nucleo);
    ~TCancelamentoNFe();
    TCancelamentoNFe(const TCancelamentoNFe&) = delete;
    TCancelamentoNFe& operator=(const TCancelamentoNFe&) = delete;

    // The cancellation dialog (the one open, or one of its own), then each
    // selected NF-e from the first; an NF-e with a return occurrence is
    // skipped. `tipoDocumento` is the selection check's ("0"/"1"). False
    // when the user left the dialog.
    bool gerenciaCancelamento(db::Query& selecao, const QString& tipoDocumento);
    // One NF-e, after the dialog confirmed. A refusal of the service rolls
    // the business cancellation back and leaves the NF-e in processing; any
    // error shows the error box, rolls back and is raised again.
    void cancelarNFe(const QString& chave, double id);
    // The package's business cancellation, in the caller's transaction,
    // with the dialog's answers (an empty justification takes the NF-e's
    // stored one, else "Erro na Digitação da Nota Fiscal").
    void cancelarNFeBanco(double id, rtl::TDateTime data_cancelamento);
    // Stores the cancellation (the service's event XML, protocol, date
    // "dd/MM/yyyy hh:mm:ss", 'C') and commits; the business cancellation is
    // run first unless this object already ran it for the NF-e.
    void setarSituacaoNFeCancelada(const QString& chave, const QString& protocolo, const QString& data,
                                   double id);

    // Whether the NF-e read in Q_cancelamento may be cancelled here; a
    // refusal shows its warning. Every check that can forbid the
    // cancellation of an NF-e belongs here.
    bool cancelamentoPermitido(db::Query& nota);

    // The NF-e being cancelled: key, id, number, series, state, stored
    // justification, emission date and the cancellation date
    // (DATA_CANCELAMENTO_NFE, "DD/MM/YYYY HH24:MI:SS": the stored one, else now).
    db::Query& Q_cancelamento() { return *m_Q_cancelamento; }

private:
    void abreCancelamento(double id);
    void log(const QString& texto, const QColor& cor);

    EdocManagerCore& m_nucleo;
    std::unique_ptr<db::Query> m_Q_cancelamento;
    // The NF-e whose business cancellation this object ran and not yet stored.
    std::set<double> m_canceladasNoBanco;
};
