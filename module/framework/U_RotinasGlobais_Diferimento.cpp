/*
 * Settles the deferral flag first, from the argument or from the tax situation's row, then
 * switches the edit, its colour and its field together.
 */
#include "module/framework/U_RotinasGlobais_Diferimento.h"

#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/Field.h"
#include "platform/ui/Colors.h"

#include <QWidget>

void HabilitaCampoDiferimento(const QString& CST, QWidget& Campo, db::Field& CampoDados, int Diferimento)
{
    if (Diferimento == -1 && !CST.isEmpty())
        Diferimento = int(ValorCampoRotinas(QStringLiteral("KORDA_FIS.SITUACAO_TRIBUTARIA"),
                                            QStringLiteral("DIFERIMENTO"),
                                            QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QString(), CST)
                              .toInt());
    if (Diferimento == 1) {
        Campo.setEnabled(true);
        ui::setControlColor(&Campo, ui::clWhite);
    } else {
        // Every flag other than 1 ends here, including a -1 kept because CST is empty.
        Campo.setEnabled(false);
        CampoDados.SetAsFloat(0);
        ui::setControlColor(&Campo, ui::clMenu);
    }
}
