/*
 * Points the observations query at a single document and checks the ticked CT-e before their
 * observations may be changed. A selection that does not qualify ends in rtl::Abort, so the
 * caller's remaining steps run only for an accepted one.
 */
#include "module/edoc_manager/core/U_eDoc_ObservacoesDocumento.h"

#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"

void abreObservacoesDocumento(db::Query& Q_Observacoes, const QString& chave, const rtl::Variant& id)
{
    Q_Observacoes.Close();
    for (const char* nome : {"ID_NOTA_FISCAL", "ID_CTE", "ID_MDFE"})
        Q_Observacoes.ParamByName(QString::fromLatin1(nome)).Clear();
    Q_Observacoes.ParamByName(chave).SetValue(id);
    Q_Observacoes.Open();
}

void verificaSelecaoObservacoesCTe(db::Query& selecao)
{
    int total = 0, foraDigitacao = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++total;
        // Whatever differs from D counts, a blank status included: rows D, A, D give total 3 and
        // foraDigitacao 1, which refuses the whole selection.
        foraDigitacao += selecao.FieldByName(QStringLiteral("SITUACAO")).AsString() != u"D";
    }
    selecao.First();
    const QString recusa =
        total == 0 ? QStringLiteral("Selecione um conhecimento para prosseguir!")
        : foraDigitacao > 0
            ? QStringLiteral(
                  "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!")
            : QString();
    if (recusa.isEmpty())
        return;
    ui::MessageDlg(recusa, ui::mtWarning, ui::mbOK);
    rtl::Abort();
}
