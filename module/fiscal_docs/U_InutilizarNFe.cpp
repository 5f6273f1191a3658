/*
 * Sends one voiding request and always hands back a record, even for a reply that cannot be read
 * as a voiding reply.
 */
#include "module/fiscal_docs/U_InutilizarNFe.h"

#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"

TRetornoManager InutilizarNFe(const edoc::DocumentComponent& componente, const QString& ano,
                              const QString& cnpj, const QString& modelo, const QString& serie,
                              const QString& numeroInicial, const QString& numeroFinal,
                              const QString& justificativa)
{
    const QString resposta =
        componente.voidRange(QString(), ano, cnpj, modelo, serie, numeroInicial, numeroFinal, justificativa);
    TRetornoManager retorno = LeRetornoInutilizacao(resposta).value_or(TRetornoManager());
    // Keeps the raw reply, one list entry per line, when reading it gave no text.
    if (!retorno.XML)
        retorno.XML = std::make_shared<QStringList>(resposta.split(u'\n'));
    return retorno;
}
