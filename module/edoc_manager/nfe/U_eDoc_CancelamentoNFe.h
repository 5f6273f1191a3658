#pragma once

#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/rtl/DateTime.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <set>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// How a cancellation reaches the fiscal authority. Left empty, through the
// document-manager service; the in-process manager sends the event through
// its NF-e component and reads the event file the component left.
struct TEnvioCancelamentoNFe {
    // Sends the cancellation of the NF-e (key, id) with the dialog's
    // justification and answers the authority's word: the state letter in
    // `situacao`, the cancellation protocol and date ("dd/MM/yyyy hh:mm:ss")
    // and, in `retorno_completo`, the reason to log.
    std::function<TRetornoManager(const QString& chave, double id)> enviar;
    // The cancellation XML of the key kept with the cancelled NF-e.
    std::function<QString(const QString& chave)> xmlCancelamento;
    // NFC-e cancellation (in-process manager): set for an NFC-e, whose
    // resolve belongs to the point of sale, so it is not put in processing
    // before the event; its coupon is marked cancelled inside the
    // cancellation's transaction in place of the business cancellation,
    // which then runs with the stored state.
    std::function<void(double id)> marcarCupomCancelado;
    // The NFS-e's cancellation: no Supplier Pay invoicing is undone after it.
    bool supplierPay = true;
    // The refused cancellation's lines: green for the service's answer (the
    // web-API manager), red for the authority's refusal the in-process
    // components read.
    bool recusaEmVermelho = false;
};

// The cancellation of the company's authorised NF-e at the fiscal authority:
// the business cancellation in the database (stock, receivables, orders) in
// one transaction with the authority's answer, and the stored cancellation
// (event XML, protocol, date, 'C').
class TCancelamentoNFe {
public:
    explicit TCancelamentoNFe(EdocManagerCore& nucleo, TEnvioCancelamentoNFe envio = {});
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
    // One invoice printed on a pre-printed form (a company without NF-e),
    // after the dialog confirmed: cancelled in the database alone. Any
    // error shows the error box (not where VAT is included in the price,
    // whose log shows it), rolls back and is raised again.
    void cancelarNotaImpressa(double id);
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

    // The service's cancellation of the NF-e.
    TRetornoManager enviarAoServico(const QString& chave, double id);

    EdocManagerCore& m_nucleo;
    TEnvioCancelamentoNFe m_envio;
    std::unique_ptr<db::Query> m_Q_cancelamento;
    // The NF-e whose business cancellation this object ran and not yet stored.
    std::set<double> m_canceladasNoBanco;
};
