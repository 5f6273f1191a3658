/*
 * Wraps another transport and runs the `antesDaRequisicao` hook ahead of the four request methods,
 * so that the address and company can be bound as late as possible. The requests reach the wrapped
 * client through vinculado(); configuration and plain getters go to it directly.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo_Transporte.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"

TTransporteEdocNativo::TTransporteEdocNativo(std::unique_ptr<DocumentTransport> cliente)
    : m_cliente(cliente ? std::move(cliente) : std::make_unique<TEdocClienteWeb>())
{
}

TTransporteEdocNativo::~TTransporteEdocNativo() = default;

void TTransporteEdocNativo::configure(const TLoginEdoc& login)
{
    m_cliente->configure(login);
}

void TTransporteEdocNativo::clear()
{
    m_cliente->clear();
}

QString TTransporteEdocNativo::servidor() const
{
    return m_cliente->servidor();
}

QString TTransporteEdocNativo::delimitador() const
{
    return m_cliente->delimitador();
}

// The hook runs before each request, not just the first, so it must itself decide whether binding
// is still needed. It may call configure() or servidor() without coming back here, but a request
// made from inside it would recurse.
DocumentTransport& TTransporteEdocNativo::vinculado()
{
    if (antesDaRequisicao)
        antesDaRequisicao();
    return *m_cliente;
}

QString TTransporteEdocNativo::get(const QString& caminho)
{
    return vinculado().get(caminho);
}

QString TTransporteEdocNativo::postForm(const QString& caminho, const TCamposEdoc& campos)
{
    return vinculado().postForm(caminho, campos);
}

QString TTransporteEdocNativo::postTx2(const QString& caminho, const QStringList& linhas,
                                       const TCamposEdoc& extras)
{
    return vinculado().postTx2(caminho, linhas, extras);
}

QString TTransporteEdocNativo::postTextoCodificado(const QString& caminho, const TCamposEdoc& campos)
{
    return vinculado().postTextoCodificado(caminho, campos);
}
