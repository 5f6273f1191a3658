/*
 * Supplies the texts, size and delete confirmation of one editor variant, leaving the record
 * handling to the base class. Its Grava override puts the focused edit's exit handler ahead of the
 * transaction, so saves from the buttons and from the close prompt both pass through it.
 */
#include "module/framework/C_DetailGrid2.h"

#include "module/framework/C_Global_Form.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kPerguntaExclusao = QStringLiteral("Deseja excluir registro?");

} // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* AOwner)
    : TF_DetailGridBase(AOwner,
                        {QStringLiteral("Grava e insere um novo registro"),
                         QStringLiteral("Grava e fecha a tela"), QStringLiteral("Fechar a tela"),
                         kPerguntaExclusao, QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                         QKeySequence(Qt::ALT | Qt::Key_Return)})
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
    setWindowTitle(QStringLiteral("F_DetailGrid2"));
    BordaRedimensionavel(this);
    resize(535, 245);
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable)
{
    // An answer other than Yes leaves the table untouched.
    if (ui::MessageDlg(kPerguntaExclusao, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    ExcluiRegistroConfirmado(MTable);
}

void TF_DetailGrid2::Grava()
{
    // The focused edit's pending value is validated and stored first; its
    // failure ends the save before any transaction starts.
    ExecutaOnExit();
    GravaTransacao();
}
