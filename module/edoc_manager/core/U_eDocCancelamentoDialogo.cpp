/*
 * Reopens the sales-parameter query for one company and runs the modal cancellation dialog, whose
 * answer comes back through a global, not ShowModal's result.
 */
#include "module/edoc_manager/core/U_eDocCancelamentoDialogo.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QPlainTextEdit>

void abreParametrosVendasDocumentoAtual(EdocManagerCore& nucleo)
{
    db::Query& vendas = nucleo.Q_ParametrosVendas();
    db::Query* lista = nucleo.queryDocumentoAtual();
    vendas.Close();
    // A null list gives company 0, and the query is still reopened.
    vendas.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetAsFloat(lista ? lista->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0);
    vendas.Open();
}

bool dialogoCancelamentoConfirmado(const QString& tipoDocumento)
{
    {
        TF_eDocCancelamento dialogo;
        // Points at a stack object, so the normal and the throwing exit both null it before the
        // dialog is destroyed.
        F_eDocCancelamento = &dialogo;
        dialogo.MemoJustificativaCancelamento->clear();
        dialogo.validaReimpressao(tipoDocumento);
        try {
            dialogo.ShowModal();
        } catch (...) {
            F_eDocCancelamento = nullptr;
            throw;
        }
        F_eDocCancelamento = nullptr;
    }
    // Readable here because the answer outlives the dialog.
    return DadosCancelamentoEdoc.cancelamento_nota;
}
