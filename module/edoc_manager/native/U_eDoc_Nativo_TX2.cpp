/*
 * Builds the TX2 texts of the NF-e and the CT-e through two generators that are created on first
 * use and then kept by the manager. The NF-e generator receives a fresh context each time it is
 * fetched, while the CT-e one keeps the policy it was created with. The remaining methods pass the
 * document on to the matching generator, or store the finished CT-e text.
 */
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/edoc_manager/prints/U_eDoc_Preferencias.h"

#include <QLabel>

TContextoTX2NFe TF_eDoc_Nativo::contextoTX2NFe()
{
    // The row is read for each document: the user may change it in another
    // window while this one stays open.
    const TPreferenciaImpressao preferencia = carregarPreferenciaImpressao(nucleo().banco());
    TContextoTX2NFe contexto;
    // Takes whatever the label shows at this moment, so the label must be filled before a document
    // is built.
    contexto.ambienteMostrado = lblAmbiente->text();
    // 0 prints nothing and 1 leaves the printing to the component's own
    // printer; any other choice names the user's printer.
    if (preferencia.existe && preferencia.utiliza != 0 && preferencia.utiliza != 1)
        contexto.impressora = preferencia.impressora;
    contexto.referenciasUnicas = true;
    return contexto;
}

TGeradorTX2NFe& TF_eDoc_Nativo::geradorTX2NFe()
{
    if (!m_tx2NFe)
        m_tx2NFe = std::make_unique<TGeradorTX2NFe>(nucleo(), contextoTX2NFe());
    else
        m_tx2NFe->definirContexto(contextoTX2NFe());
    // The same object is handed out each time, so fetching it again also changes the context seen
    // through an earlier reference.
    return *m_tx2NFe;
}

TGeradorTX2CTe& TF_eDoc_Nativo::geradorTX2CTe()
{
    // The policy is read at creation only; changing it later would need a new generator.
    if (!m_tx2CTe) {
        TPoliticaTX2CTe politica;
        politica.linhaEmail = false;
        m_tx2CTe = std::make_unique<TGeradorTX2CTe>(nucleo(), politica);
    }
    return *m_tx2CTe;
}

void TF_eDoc_Nativo::montarTX2NFe(TNFe& nfe)
{
    geradorTX2NFe().gerarTX2NFe(nfe);
}

void TF_eDoc_Nativo::montarPagamentosTX2NFe(QStringList& lista, double idNotaFiscal)
{
    geradorTX2NFe().gerarPagamentoTX2NFe(lista, idNotaFiscal);
}

bool TF_eDoc_Nativo::validarTagsCTe(const QString& chave, int idCte)
{
    return geradorTX2CTe().validarTagsCTe(chave, idCte);
}

bool TF_eDoc_Nativo::ufValida(const QString& uf)
{
    // Static check, so no CT-e generator is created for it.
    return TGeradorTX2CTe::validarUF(uf);
}

void TF_eDoc_Nativo::montarTX2CTe(TCTe& cte)
{
    geradorTX2CTe().gerarTX2CTe(cte);
}

void TF_eDoc_Nativo::gravarTX2CTe(const TCTe& cte)
{
    ::gravarTX2CTe(nucleo().banco(), cte.id_cte, cte.CTe.join(QStringLiteral("\r\n")));
}
