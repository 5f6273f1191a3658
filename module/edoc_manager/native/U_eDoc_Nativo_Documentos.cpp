// The in-process manager's documents after invoicing: the shared
// documents action, certificates, commitment term, receipts, stub list,
// fuel orders and pre-printed notes, under this manager's policy.
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/prints/U_eDoc_AbastecimentoViagem.h"
#include "platform/db/Query.h"

void TF_eDoc_Nativo::ligaDocumentos()
{
    // Every selected note has its documents: ligaPosFaturamento leaves
    // entry returns invoiced like any other note.
    // Receipts of authorised and cancelled notes (a denied note has none),
    // each page in two copies; a failed print ends without a word.
    politicaComprovante.situacoesImpressas = QStringLiteral("AC");
    politicaComprovante.fimRecusa.clear();
    politicaComprovante.vias = 2;
    politicaComprovante.erroNoLog = false;
    abastecimentoViagem().duasOrdensPorPagina();
}

void TF_eDoc_Nativo::atualizarListaImpressao(db::Query& selecao)
{
    atualizarListaSelecionados(selecao);
}
