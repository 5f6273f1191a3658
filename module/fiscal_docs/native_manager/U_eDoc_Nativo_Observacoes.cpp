// The trip tab's "Observações": the observations editor over the CT-e
// ticked first, when every ticked CT-e is still in typing.
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/fiscal_docs/U_eDoc_ObservacoesDocumento.h"
#include "module/fiscal_docs/native_manager/U_eDoc_Nativo.h"
#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QBoxLayout>
#include <QPushButton>

void TF_eDoc_Nativo::ligaObservacoesViagem()
{
    // The trip tab's button row; the shared window's own button, where it
    // has one, is taken over.
    const QString nome = QStringLiteral("btnObservacoesViagem");
    auto* botao = TabSheetViagem->findChild<QPushButton*>(nome);
    if (!botao) {
        botao = ui::create<QPushButton>(TabSheetViagem, nome);
        botao->setText(QStringLiteral("Observações"));
        auto* linha = new QHBoxLayout;
        linha->addWidget(botao);
        linha->addStretch(1);
        qobject_cast<QBoxLayout*>(TabSheetViagem->layout())->insertLayout(0, linha);
    }
    LigaClique(botao, [this](QObject* s) { btnObservacoesViagemClick(s); });
}

void TF_eDoc_Nativo::verificaSelecaoObservacoesCTe(db::Query& selecao)
{
    ::verificaSelecaoObservacoesCTe(selecao);
}

void TF_eDoc_Nativo::btnObservacoesViagemClick(QObject*)
{
    verificaSelecaoObservacoesCTe(selecionarCTe());
    db::Query& selecao = selecionarCTe();
    db::Query& q = Q_Observacoes();
    abreObservacoesDocumento(q, QStringLiteral("ID_CTE"),
                             selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
    // The window's observations as the editor's data source; it outlives the editor.
    db::DataSource DS_Observacoes;
    DS_Observacoes.SetDataSet(&q);
    TF_eDocObservacao editor(this);
    editor.prc_set_situacaoDocumento(selecao.FieldByName(QStringLiteral("SITUACAO")).AsString());
    editor.prc_set_tipoObservacao(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TIPO")).AsString());
    editor.prc_set_database(q.GetDatabase());
    editor.prc_set_dsObservacoes(&DS_Observacoes);
    // The editor calls back into this window, which outlives it.
    editor.prc_set_telaEdoc(
        std::shared_ptr<IImplementsEdoc>(std::shared_ptr<void>(), static_cast<TF_eDoc*>(this)));
    editor.ShowModal();
}
