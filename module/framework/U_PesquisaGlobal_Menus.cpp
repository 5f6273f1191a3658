/*
 * Assembles a lookup dialog's pop-up menus on its form and returns pointers to their items. The
 * search items, Pesquisar1 and ItemGrade, come back without a click handler, so the caller has to
 * connect them, while OK1 and Cancela1 are wired before the return.
 */
#include "module/framework/U_PesquisaGlobal_Menus.h"

#include "module/framework/C_ToolBarStrip.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

TMenusPesquisa CriaMenusPesquisa(ui::Form* Form, const QString& CaptionPesquisar1,
                                 const QString& NomeItemGrade, const QString& CaptionItemGrade,
                                 QToolButton* B_OK, QToolButton* B_Cancela)
{
    TMenusPesquisa m;
    m.PopupMenu1 = CriaMenuForm(Form, QStringLiteral("PopupMenu1"));
    m.Pesquisar1 = AdicionaItemMenu(Form, m.PopupMenu1, QStringLiteral("Pesquisar1"), CaptionPesquisar1,
                                    QKeySequence(Qt::Key_F3));
    AdicionaSeparadorMenu(m.PopupMenu1, QStringLiteral("N1"));
    // Enter and Esc belong to the focused control (grid or search edit),
    // so these two items are not previewed by the form.
    m.OK1 = m.PopupMenu1->addAction(QStringLiteral("OK"));
    m.OK1->setObjectName(QStringLiteral("OK1"));
    m.Cancela1 = m.PopupMenu1->addAction(QStringLiteral("Cancela"));
    m.Cancela1->setObjectName(QStringLiteral("Cancela1"));
    m.PopupMenu2 = ui::create<QMenu>(Form, QStringLiteral("PopupMenu2"));
    m.ItemGrade = m.PopupMenu2->addAction(CaptionItemGrade);
    m.ItemGrade->setObjectName(NomeItemGrade);
    // The buttons are captured by pointer and used later, so both must be non-null and live as
    // long as the items. A disabled button ignores click(), so the menu item then does nothing
    // either.
    LigaClique(m.OK1, [B_OK](QObject*) { B_OK->click(); });
    LigaClique(m.Cancela1, [B_Cancela](QObject*) { B_Cancela->click(); });
    return m;
}
