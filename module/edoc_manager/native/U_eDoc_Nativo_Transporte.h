#pragma once

#include "module/edoc_manager/core/U_eDoc_Transporte.h"

#include <functional>
#include <memory>

// The in-process manager's road to the document-manager service, which it
// still uses for a few kinds of work (NFS-e, NFC-e, the CT-e mode query).
// It has no address and no reply delimiter until the first request: the
// manager binds it then (`antesDaRequisicao`), for the company of the
// document shown, so that a company without the service's parameters still
// opens the manager and works its NF-e, CT-e and MDF-e.
class TTransporteEdocNativo : public DocumentTransport {
public:
    // Without a client, the document-manager HTTP client.
    explicit TTransporteEdocNativo(std::unique_ptr<DocumentTransport> cliente = nullptr);
    ~TTransporteEdocNativo() override;

    std::function<void()> antesDaRequisicao;

    void configure(const TLoginEdoc& login) override;
    void clear() override;
    QString servidor() const override;
    QString delimitador() const override;
    QString get(const QString& caminho) override;
    QString postForm(const QString& caminho, const TCamposEdoc& campos) override;
    QString postTx2(const QString& caminho, const QStringList& linhas,
                    const TCamposEdoc& extras = {}) override;
    QString postTextoCodificado(const QString& caminho, const TCamposEdoc& campos) override;

private:
    DocumentTransport& vinculado();
    std::unique_ptr<DocumentTransport> m_cliente;
};
