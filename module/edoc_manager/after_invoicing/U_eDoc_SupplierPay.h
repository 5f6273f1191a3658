#pragma once

#include <memory>

class EdocManagerCore;
namespace db {
class Query;
}

// The invoices of customers whose credit the Supplier Pay financing service
// analyses (customer FORMA_ANALISE_CREDITO 2) go in step with that service:
// its pre-authorisations are validated again before the send, the
// invoicing is reported and its boletos requested after it, and a
// cancelled NF-e's invoicing is cancelled there. The service calls are the
// database package KORDA_VEN.PKG_SUPPLIER_PAY's; this side picks the
// invoices of key list 1, calls the package per invoice and logs.
class TSupplierPay {
public:
    explicit TSupplierPay(EdocManagerCore& nucleo);
    ~TSupplierPay();
    TSupplierPay(const TSupplierPay&) = delete;
    TSupplierPay& operator=(const TSupplierPay&) = delete;

    // An error raises the package's text translated: the caller stops the send.
    void validarPreAutorizacoesSupplierPay();
    // An error puts that NF-e back into processing, is logged in red, and the
    // next invoice follows.
    void enviarFaturamentoSupplierPay();
    // An error is logged in red and the next invoice follows.
    void solicitarBoletosSupplierPay();
    // Only an NF-e cancelled here, not yet at the service, of an order with a
    // Supplier Pay transaction. An error rolls back, puts the NF-e back into
    // processing and raises the translated text.
    void cancelarFaturamentoSupplierPay(double id_nota_fiscal);

    db::Query& Q_SupplierPayClientes() { return *m_clientes; }

private:
    // Opens the Supplier Pay invoices of the selection (filtrarAutorizada 0
    // every one, 1 those the service is told of); false when none.
    bool abreClientes(int filtrarAutorizada);
    // The package procedure for the NF-e, in the form's database transaction.
    void executa(const char* procedimento, double id_nota_fiscal);

    EdocManagerCore& m_nucleo;
    std::unique_ptr<db::Query> m_clientes;
};
