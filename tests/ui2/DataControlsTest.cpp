/*
 * Binds edits, date edits, a check box, a radio group, combos and a memo to a dataset and checks
 * what they show, when they write and how a refused write ends. The fixture places two edits on
 * one form, bound to NOME and VALOR of the same source, so moving the focus between them triggers
 * a write. Text controls write when they are left or when the active control is cleared, while
 * choices made by click or from a list are written at once. A refusal goes to errors after a focus
 * change, but is thrown to the caller by setActiveControl.
 */
#include "Ui2Test.h"

#include "platform/ui/CalendarPopup.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Form.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

class DataControls : public DataTest {
protected:
    void SetUp() override
    {
        // The edits below are bound to the inherited source, so the base set-up comes first.
        DataTest::SetUp();
        auto* layout = new QVBoxLayout(&form);
        edit = new ui::DataEdit(&form);
        other = new ui::DataEdit(&form);
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setDataSource(&source);
        edit->setDataField(u"NOME"_s);
        other->setDataSource(&source);
        other->setDataField(u"VALOR"_s);
        // The form must be the active window before setFocus has an effect that the tests can see.
        showActive(&form);
        edit->setFocus();
    }

    ui::Form form;
    // Both edits are children of form, which deletes them.
    ui::DataEdit* edit;
    ui::DataEdit* other;
};

TEST_F(DataControls, EditFollowsTheRecordAndWritesOnExitBeforeOnExitRuns)
{
    EXPECT_EQ(edit->text(), u"Parafuso"_s);
    table.Next();
    EXPECT_EQ(edit->text(), u"Porca"_s);

    QString seenByExit;
    // Reads the field rather than the edit, so the captured text shows whether the write came
    // before the handler.
    ui::events(edit).OnExit = [&](QObject*) { seenByExit = field("NOME").AsString(); };
    // Selecting the text makes the typing replace Porca instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, u"Rosca"_s);
    EXPECT_EQ(table.State(), db::DataSetState::Edit) << "typing puts the dataset into edit";
    EXPECT_EQ(field("NOME").AsString(), u"Porca"_s) << "nothing is written while typing";
    other->setFocus();
    EXPECT_EQ(field("NOME").AsString(), u"Rosca"_s);
    EXPECT_EQ(seenByExit, u"Rosca"_s);
    table.Post();
    EXPECT_EQ(table.State(), db::DataSetState::Browse);
}

TEST_F(DataControls, ClearingTheActiveControlWritesAndARefusedValueKeepsFocus)
{
    // Throwing here refuses the new value before it is stored, which is why the field still holds
    // 10.5 afterwards.
    field("VALOR").OnValidate = [](db::Field& f) {
        if (f.AsFloat() < 0)
            throw std::runtime_error("Atenção! Valor negativo.");
    };
    other->setFocus();
    other->selectAll();
    QTest::keyClicks(other, u"-5"_s);
    // The caller receives the validation error itself, so this refusal adds nothing to errors.
    EXPECT_THROW(form.setActiveControl(nullptr), std::runtime_error);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_DOUBLE_EQ(field("VALOR").AsFloat(), 10.5);

    // Moving the focus reports the refusal to the hook and keeps the focus.
    edit->setFocus();
    // One entry only, from the focus change; the earlier refusal was caught by EXPECT_THROW.
    EXPECT_EQ(errors, QStringList{u"Atenção! Valor negativo."_s});
    EXPECT_EQ(QApplication::focusWidget(), other);

    other->selectAll();
    // A comma is the decimal separator in the edit, so "12,75" is stored as 12.75.
    QTest::keyClicks(other, u"12,75"_s);
    form.setActiveControl(nullptr);
    EXPECT_DOUBLE_EQ(field("VALOR").AsFloat(), 12.75);
    EXPECT_EQ(other->text(), u"12,75"_s);
}

TEST_F(DataControls, TypingIsRefusedWhenTheFieldCannotBeWritten)
{
    // Typing may put a dataset into edit only with AutoEdit on, so in browse state the key is
    // refused.
    edit->dataLink().AutoEdit = false;
    QTest::keyClicks(edit, u"x"_s);
    EXPECT_EQ(edit->text(), u"Parafuso"_s) << "browse state without AutoEdit";
    EXPECT_EQ(table.State(), db::DataSetState::Browse);

    // Switched back on so that the read-only field is the single reason for the next refusal.
    edit->dataLink().AutoEdit = true;
    field("NOME").ReadOnly = true;
    QTest::keyClicks(edit, u"x"_s);
    EXPECT_EQ(edit->text(), u"Parafuso"_s) << "read-only field";
    field("NOME").ReadOnly = false;

    other->setFocus();
    QTest::keyClicks(other, u"abc"_s);
    EXPECT_EQ(other->text(), u"10,5"_s) << "a number field takes no letters";

    // A closed dataset has no value to show, so the edit is empty and typing leaves it so.
    table.Close();
    edit->setFocus();
    QTest::keyClicks(edit, u"x"_s);
    EXPECT_EQ(edit->text(), QString()) << "closed dataset";
}

// A long value shows its start in a narrow box; a read-only box offers the
// whole value as its tip, and a tip of the screen's own stays.
TEST_F(DataControls, LongValueShowsItsStart)
{
    // Binds this edit to the name as well, so that a text too long for 30 pixels can be shown.
    other->setDataField(u"NOME"_s);
    other->setFixedWidth(30);
    ui::setReadOnly(other, true);
    table.Next();
    EXPECT_EQ(other->text(), u"Porca"_s);
    // QLineEdit puts the cursor at the end after setText, which would scroll a narrow box to the
    // end of the text.
    EXPECT_EQ(other->cursorPosition(), 0);
    EXPECT_EQ(other->toolTip(), u"Porca"_s);
    table.Prior();
    // The tip made from the value has to follow the record, here from Porca back to Parafuso.
    EXPECT_EQ(other->toolTip(), u"Parafuso"_s);
    // Set before the edit becomes read-only, so the automatic tip finds one already there and
    // leaves it alone.
    edit->setToolTip(u"Nome do item"_s);
    ui::setReadOnly(edit, true);
    table.Next();
    EXPECT_EQ(edit->toolTip(), u"Nome do item"_s);
}

// Values read right-aligned, texts left-aligned; a screen's own choice stays.
TEST_F(DataControls, EditAlignsValuesToTheRight)
{
    // The mask removes the vertical flags, which play no part in this comparison.
    EXPECT_EQ(other->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    other->setAlignment(Qt::AlignCenter);
    table.Next();
    // AlignCenter combines both directions, and its horizontal part is AlignHCenter. Moving to
    // another record must not reset it.
    EXPECT_EQ(other->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Binding another field chooses the alignment anew and drops the one set by the screen.
    other->setDataField(u"NOME"_s);
    EXPECT_EQ(other->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(DataControls, EditTakesFieldSizeMaskAndCase)
{
    edit->setCharCase(ui::CharCase::ecUpperCase);
    edit->selectAll();
    // Fifteen letters are typed; the first ten are kept, in capitals.
    QTest::keyClicks(edit, u"abcdefghijklmno"_s);
    EXPECT_EQ(edit->text(), u"ABCDEFGHIJ"_s) << "the field holds 10 characters";

    // Set on the field before the edit is bound to it, so the edit takes the mask over when
    // binding.
    field("CHAVE").EditMask = u"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"_s;
    other->setDataField(u"CHAVE"_s);
    other->setFocus();
    // Typing into a masked edit starts at the cursor, so it has to stand at the first position.
    other->home(false);
    QTest::keyClicks(other, u"35240612345678000190550010000012341000012345"_s);
    edit->setFocus();
    // The field stores the 44 digits alone; the separators of the mask exist only on display.
    EXPECT_EQ(field("CHAVE").AsString(), u"35240612345678000190550010000012341000012345"_s);
    EXPECT_EQ(other->displayText(), u"35-2406-12.345.678/0001-90-55-001-000001234-100001234-5"_s);
}

TEST_F(DataControls, DateEditStoresDatesAndRefusesImpossibleOnes)
{
    auto* date = new ui::DataDateEdit(&form);
    form.layout()->addWidget(date);
    // A child added to a form that is already visible stays hidden until it is shown.
    date->show();
    date->setDataSource(&source);
    date->setDataField(u"EMISSAO"_s);
    EXPECT_EQ(date->displayText(), u"15/03/2023"_s);
    date->setFocus();
    date->home(false);
    // The digits fill the mask as 31/02/2024. That day does not exist, so leaving the edit reports
    // an error and the focus stays.
    QTest::keyClicks(date, u"31022024"_s);
    edit->setFocus();
    EXPECT_EQ(errors, QStringList{u"'31/02/2024' não é uma data válida"_s});
    EXPECT_EQ(QApplication::focusWidget(), date);
    date->home(false);
    // 2024 is a leap year, so 29/02 is accepted and the focus can move on.
    QTest::keyClicks(date, u"29022024"_s);
    edit->setFocus();
    EXPECT_EQ(field("EMISSAO").AsDateTime(), rtl::EncodeDate(2024, 2, 29));
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    edit->setFocus();
    EXPECT_TRUE(field("EMISSAO").IsNull()) << "an emptied date stores Null";
}

// Date edits offer a calendar: the trailing button or Alt+Down opens it on
// the shown day; a chosen day is shown (and written at once when bound);
// a read-only or disabled edit offers none.
TEST_F(DataControls, DateEditsOfferACalendar)
{
    ui::DateEdit plain(&form);
    form.layout()->addWidget(&plain);
    plain.show();
    plain.setDate(rtl::EncodeDate(2026, 2, 10));
    auto* popup = plain.findChild<ui::CalendarPopup*>();
    ASSERT_NE(popup, nullptr);
    // Triggering the action does the same as pressing the trailing button.
    popup->action()->trigger();
    ASSERT_NE(popup->calendar(), nullptr);
    EXPECT_EQ(popup->calendar()->selectedDate(), QDate(2026, 2, 10));
    EXPECT_EQ(popup->calendar()->locale().language(), QLocale::Portuguese);
    // Emitted by hand in place of a click on the day.
    Q_EMIT popup->calendar()->clicked(QDate(2026, 2, 28));
    // The calendar is removed by deferred deletion, which waits for the event loop; this delivers
    // it now so that the null check can hold.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popup->calendar(), nullptr) << "choosing closes the calendar";
    EXPECT_EQ(plain.Text(), u"28/02/2026"_s);

    auto* bound = new ui::DataDateEdit(&form);
    form.layout()->addWidget(bound);
    bound->show();
    bound->setDataSource(&source);
    bound->setDataField(u"EMISSAO"_s);
    bound->setFocus();
    // Opens the calendar from the keyboard, on the field's own date.
    QTest::keyClick(bound, Qt::Key_Down, Qt::AltModifier);
    auto* boundPopup = bound->findChild<ui::CalendarPopup*>();
    ASSERT_NE(boundPopup->calendar(), nullptr);
    EXPECT_EQ(boundPopup->calendar()->selectedDate(), QDate(2023, 3, 15));
    // The calendar's other signal for a choice, sent on Enter or a double click, has to work as
    // well.
    Q_EMIT boundPopup->calendar()->activated(QDate(2024, 2, 29));
    EXPECT_EQ(field("EMISSAO").AsDateTime(), rtl::EncodeDate(2024, 2, 29)) << "written without leaving";
    EXPECT_EQ(bound->displayText(), u"29/02/2024"_s);
    EXPECT_EQ(errors, QStringList());

    // Clears away the second calendar before the refusals are tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plain.setReadOnly(true);
    popup->action()->trigger();
    EXPECT_EQ(popup->calendar(), nullptr);
    // Made writable again so that the disabled state alone explains the next refusal.
    plain.setReadOnly(false);
    plain.setEnabled(false);
    popup->action()->trigger();
    EXPECT_EQ(popup->calendar(), nullptr);
}

TEST_F(DataControls, CheckBoxWritesItsValuesAtOnceBeforeOnClick)
{
    ui::DataCheckBox check(&form);
    // The field holds these texts rather than a boolean, and the box translates between them and
    // its state.
    check.setValueChecked(u"S"_s);
    check.setValueUnchecked(u"N"_s);
    check.setDataSource(&source);
    check.setDataField(u"ATIVO"_s);
    EXPECT_TRUE(check.isChecked());
    table.Next();
    EXPECT_FALSE(check.isChecked());

    QString seen;
    // The handler reads the field, so seeing S there proves that the value was written first.
    ui::events(&check).OnClick = [&](QObject*) { seen = field("ATIVO").AsString(); };
    check.click();
    EXPECT_EQ(field("ATIVO").AsString(), u"S"_s);
    EXPECT_EQ(seen, u"S"_s);
    EXPECT_EQ(table.State(), db::DataSetState::Edit);
    // Cancel restores N in the record and the box follows it back.
    table.Cancel();
    EXPECT_FALSE(check.isChecked());

    // Cancel returned the dataset to browse state, so without AutoEdit the click cannot start an
    // edit and the box must not change.
    check.dataLink().AutoEdit = false;
    QTest::mouseClick(&check, Qt::LeftButton);
    EXPECT_FALSE(check.isChecked()) << "the click is refused while the field cannot be written";
}

TEST_F(DataControls, RadioGroupCarriesItemValues)
{
    ui::DataRadioGroup group(&form);
    group.setItems({u"Ativo"_s, u"Inativo"_s, u"X"_s});
    // One value fewer than there are items: the third item has none and writes its caption.
    group.setValues({u"S"_s, u"N"_s});
    group.setDataSource(&source);
    group.setDataField(u"ATIVO"_s);
    EXPECT_EQ(group.ItemIndex(), 0);
    int clicks = 0;
    ui::events(&group).OnClick = [&](QObject*) { ++clicks; };
    // The second record holds N, the second value, so the index goes from 0 to 1.
    table.Next();
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1) << "a new record's value fires OnClick as in Delphi";
    // The third item has no value of its own, so X is written from its caption.
    group.button(2)->click();
    EXPECT_EQ(field("ATIVO").AsString(), u"X"_s) << "no value given: the caption";
    EXPECT_EQ(group.ItemIndex(), 2);
    table.Cancel();
    EXPECT_EQ(group.ItemIndex(), 1);
    table.Edit();
    // A Null field matches no item, so the index becomes -1.
    field("ATIVO").Clear();
    EXPECT_EQ(group.ItemIndex(), -1);
    // Radio buttons that exclude each other normally keep one checked, so the buttons are asked
    // too and not just the index.
    EXPECT_FALSE(group.button(0)->isChecked() || group.button(1)->isChecked() ||
                 group.button(2)->isChecked());
}

TEST_F(DataControls, LookupComboWritesTheKeyAndMovesTheList)
{
    db::MemDataset list;
    list.AddField(u"CODIGO"_s, db::FieldType::Integer);
    list.AddField(u"DESCRICAO"_s, db::FieldType::String, 20);
    list.CreateDataSet();
    // The keys are deliberately out of order, so a row number cannot be mistaken for a key: row 0
    // holds 10 and row 2 holds 3.
    for (auto [code, text] : {std::pair{10, u"Dez"}, {2, u"Dois"}, {3, u"Três"}}) {
        list.Append();
        list.FieldByName(u"CODIGO"_s).SetAsInteger(code);
        list.FieldByName(u"DESCRICAO"_s).SetAsString(QString::fromUtf16(text));
        list.Post();
    }
    db::DataSource listSource(&list);
    // Gives the record a key that is in the list before the combo is bound to it.
    table.Edit();
    field("ID").SetAsInteger(3);
    table.Post();

    ui::DataLookupCombo combo(&form);
    combo.setListSource(&listSource);
    combo.setKeyField(u"CODIGO"_s);
    combo.setListField(u"DESCRICAO"_s);
    combo.setDataSource(&source);
    combo.setDataField(u"ID"_s);
    EXPECT_EQ(combo.Text(), u"Três"_s);
    int clicks = 0;
    ui::events(&combo).OnClick = [&](QObject*) { ++clicks; };
    combo.setCurrentIndex(0);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand.
    Q_EMIT combo.activated(0);
    EXPECT_EQ(field("ID").AsInteger(), 10);
    EXPECT_EQ(list.FieldByName(u"CODIGO"_s).AsInteger(), 10) << "the list dataset follows the choice";
    EXPECT_EQ(clicks, 1);

    list.Append();
    list.FieldByName(u"CODIGO"_s).SetAsInteger(4);
    list.FieldByName(u"DESCRICAO"_s).SetAsString(u"Quatro"_s);
    list.Post();
    EXPECT_EQ(combo.count(), 4) << "the list follows its dataset";
    // The list dataset now stands on the new record 4, but the combo still goes by the bound
    // field, which holds 10.
    EXPECT_EQ(combo.Text(), u"Dez"_s);

    ui::DataLookupCombo unbound(&form);
    unbound.setListSource(&listSource);
    unbound.setKeyField(u"CODIGO"_s);
    unbound.setListField(u"CODIGO;DESCRICAO"_s);
    // The index counts from 0, so 1 picks DESCRICAO for display out of the two fields.
    unbound.setListFieldIndex(1);
    // Without a data field the combo holds the key itself; key 2 is found in the list and shows
    // Dois.
    unbound.setKeyValue(rtl::Variant(2));
    EXPECT_EQ(unbound.Text(), u"Dois"_s);
}

TEST_F(DataControls, ComboAndMemoWriteTheirTexts)
{
    ui::DataComboBox combo(&form);
    combo.setItems({u"Parafuso"_s, u"Porca"_s});
    combo.setDataSource(&source);
    combo.setDataField(u"NOME"_s);
    EXPECT_EQ(combo.currentIndex(), 0);
    // The last record's name is neither of the two items.
    table.Last();
    EXPECT_EQ(combo.currentIndex(), -1) << "a value not in the list shows no item";
    combo.setCurrentIndex(1);
    // The write follows this signal, as with the lookup combo.
    Q_EMIT combo.activated(1);
    EXPECT_EQ(field("NOME").AsString(), u"Porca"_s);
    table.Post();

    auto* memo = new ui::DataMemo(&form);
    form.layout()->addWidget(memo);
    // Added after the form was shown, so it must be made visible before it can take the focus.
    memo->show();
    memo->setDataSource(&source);
    memo->setDataField(u"NOME"_s);
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, u"linha"_s);
    // In a memo Return adds a line break and does not move on, so the stored text ends with one.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // The memo writes when it loses the focus, so the field is checked after this move.
    edit->setFocus();
    EXPECT_EQ(field("NOME").AsString(), u"linha\n"_s);
}

} // namespace
