/*
 * Checks that a field's background follows its read-only state once the look is installed, and
 * that a field with a colour of its own keeps it.
 */
#include "UiTest.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ReadOnlyLook.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QColor fundo(const QWidget& w)
{
    // Names the Active group outright, because these widgets are never shown or activated.
    return w.palette().color(QPalette::Active, QPalette::Base);
}

TEST(ReadOnlyLook, AReadOnlyFieldHasTheWindowsBackgroundAndAnEditableOneTheEditsOwn)
{
    ui::installReadOnlyLook();
    const QPalette padrao = QApplication::palette();
    const QColor janela = padrao.color(QPalette::Active, QPalette::Window);
    const QColor edicao = padrao.color(QPalette::Active, QPalette::Base);
    // If both colours were equal, the comparisons below would prove nothing.
    ASSERT_NE(janela, edicao);

    QLineEdit edit;
    QPlainTextEdit memo;
    QDoubleSpinBox spin;
    for (QWidget* w : std::initializer_list<QWidget*>{&edit, &memo, &spin}) {
        EXPECT_EQ(fundo(*w), edicao) << w->metaObject()->className();
        ui::setReadOnly(w, true);
        EXPECT_EQ(fundo(*w), janela) << w->metaObject()->className();
        ui::setReadOnly(w, false);
        EXPECT_EQ(fundo(*w), edicao) << w->metaObject()->className();
    }
    // Set straight on the widget, too.
    edit.setReadOnly(true);
    EXPECT_EQ(fundo(edit), janela);
}

TEST(ReadOnlyLook, AFieldWithItsOwnColourKeepsIt)
{
    ui::installReadOnlyLook();
    QLineEdit edit;
    ui::setValueMode(&edit, ui::ValueMode::Released);
    const QColor amarelo = fundo(edit);
    // The colour given by Released outranks the read-only look.
    edit.setReadOnly(true);
    EXPECT_EQ(fundo(edit), amarelo);
    // A new value mode still replaces the colour while the field is read-only.
    ui::setValueMode(&edit, ui::ValueMode::Computed);
    EXPECT_EQ(fundo(edit), ui::toQColor(ui::clBtnFace));
}

} // namespace
