/*
 * Specialises the base record editor with its own texts, two toolbar dividers and a delete that
 * may skip the question. Grava is not overridden here; instead the button and close handlers run
 * the focused edit's exit handler and then hand over to the base.
 */
#include "module/framework/C_DetailGrid5.h"

#include "module/framework/C_Global_Form.h"
#include "module/framework/C_OrdenaTitulo.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QToolBar>

namespace {

// The Portuguese texts of the translation component (IDS_0, IDS_1).
const QString IDS_0 = QStringLiteral("Deseja excluir registro?");
const QString IDS_1 = QStringLiteral("Dados alterados. Deseja gravar o registro?");

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* AOwner)
    : TF_DetailGridBase(AOwner, {QStringLiteral("Gravar e inserir um registro"),
                                 QStringLiteral("Gravar e fechar a tela"), QStringLiteral("Fechar a janela"),
                                 IDS_0, IDS_1, QKeySequence(Qt::Key_Return)})
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowTitle(QStringLiteral("F_DetailGrid5"));
    Template_Separator1 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator1"), B_Novo);
    Template_Separator2 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator2"), B_Sair);
    // Makes ConsultaRegistro return its four controls to the state they had before, rather than
    // enabling them all.
    m_consultaRestauraEstado = true;
    BordaSimples(this);
    resize(525, 347);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno)
{
    // With Pergunta false, the default Retorno of 0 is not a Yes, so nothing is deleted unless the
    // caller passes the answer explicitly.
    const int resposta = Pergunta ? ui::MessageDlg(IDS_0, ui::mtConfirmation, ui::mbYesNo) : Retorno;
    if (resposta != ui::mrYes)
        return;
    ExcluiRegistroConfirmado(MTable);
}

void TF_DetailGrid5::B_NovoClick(QObject* Sender)
{
    // An exception from the exit handler leaves here, before the base saves or inserts anything.
    ExecutaOnExit();
    TF_DetailGridBase::B_NovoClick(Sender);
}

void TF_DetailGrid5::B_GravaClick(QObject* Sender)
{
    ExecutaOnExit();
    TF_DetailGridBase::B_GravaClick(Sender);
}

void TF_DetailGrid5::FormClose(QObject* Sender, ui::CloseAction& Action)
{
    // Storing the pending text first lets the base compare the field's new value when it decides
    // whether to ask about saving.
    if (MainTable &&
        (MainTable->State() == db::DataSetState::Insert || MainTable->State() == db::DataSetState::Edit))
        ExecutaOnExit();
    TF_DetailGridBase::FormClose(Sender, Action);
}

void TF_DetailGrid5::CliqueTitulo(db::Query& query, const QString& campo)
{
    CliqueTituloQuery(query, campo, TRegraMarcadorWhere::SemMarcadorOrderBy);
}
