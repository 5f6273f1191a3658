#pragma once

#include "platform/db/Query.h"

#include <QString>

#include <memory>

class TF_eDoc;
namespace report {
class DatasetRowSource;
class ImageControl;
class Report;
} // namespace report

// A customer's bill print, called with the manager by reference; it reads
// the manager's sql_impressao_duplicata.
using TImpressaoDuplicataCliente = void (*)(TF_eDoc*& Gerenciador);

// Whether the configured bill layout names one of the customer prints the
// managers accept ("EX_EDOC_IMPRESSAO_DUPLICATA_VELARDO", ...).
bool ImpressaoDuplicataAceita(const QString& Nome);
// The customer print of that name among the module's own entries; none is
// provided, so every accepted name ends in the error path of its caller.
TImpressaoDuplicataCliente ImpressaoDuplicataCliente(const QString& Nome);

// The load lists of the invoices of key list 1, one per line (CR LF): the
// parameter of the commitment term.
QString RomaneiosTermoCompromisso(db::Database* banco);

// The small reports of the documents action, kept for the manager's life so
// that each loads the company logo once: the return voucher `ppVoucher`
// over QVoucher, the pending stubs `ppRelatorio` over Q_Relatorio and the
// pallet vouchers `ValePallet` over Q_ValePallet (one detail band per copy,
// two to a page).
class TRelatoriosDocumentos {
public:
    explicit TRelatoriosDocumentos(db::Database* banco);
    ~TRelatoriosDocumentos();
    TRelatoriosDocumentos(const TRelatoriosDocumentos&) = delete;
    TRelatoriosDocumentos& operator=(const TRelatoriosDocumentos&) = delete;

    db::Query QVoucher;
    db::Query Q_Relatorio;
    db::Query Q_ValePallet;
    // Q_ValePallet opened for the invoice; whether it has a copy to print.
    bool abreValePallet(const rtl::Variant& idNota);
    // The pallet voucher of the selection's first NF-e, on screen; a failure
    // here never undoes the send it follows.
    void previewValePallet(db::Query& selecao);
    std::unique_ptr<report::Report> ppVoucher, ppRelatorio, ValePallet;
    report::ImageControl* ppImage7 = nullptr; // the voucher's logo
    report::ImageControl* ppImage9 = nullptr; // the pallet voucher's logo
    report::ImageControl* ppImageRelatorio = nullptr;

    void ppVoucherBeforePrint();
    void ValePalletBeforePrint();
    void ppRelatorioBeforePrint();

private:
    void criaVoucher();
    void criaRelatorio();
    void criaValePallet();
    std::unique_ptr<report::DatasetRowSource> m_voucher, m_relatorio, m_pallet;
};
