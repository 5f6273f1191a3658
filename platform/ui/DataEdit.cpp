/*
 * Edits a field as text, as a date or as a memo. The link's onDataChange calls showField() to put
 * the field into the edit; typing just marks the link as modified, and the text is turned into a
 * field value when the link calls onUpdateData. DataDateEdit takes over both ends by overriding
 * showField() and storeText(), while DateEdit has the mask and the calendar without a field. The
 * single-line edits check their text before they set the field, so an error raised by the check
 * leaves the field as it was.
 */
#include "platform/ui/DataEdit.h"

#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/FieldText.h"

#include <QFocusEvent>

#include <cmath>
#include <stdexcept>

namespace ui {

namespace {
const QString kDateMask = QStringLiteral("!99/99/0000;1;_");

// The day a date edit shows, or none while its text is no date.
QDate shownDate(const QString& text)
{
    rtl::TDateTime value = 0;
    if (text.trimmed().isEmpty() || !rtl::TryStrToDate(text.trimmed(), value))
        return {};
    return rtl::ToQDate(value);
}
// A value longer than its box shows its start, not its end; a read-only box
// (a description beside a code) gives the whole value as its tip, unless the
// screen set a tip of its own.
void showStart(QLineEdit& edit)
{
    if (!edit.hasFocus())
        edit.setCursorPosition(0);
    // Marks a tip set here, which may be replaced by the next value; a tip found without the mark
    // belongs to the screen and stays.
    const char* const key = "kordaTipIsValue";
    if (!edit.isReadOnly() || (!edit.toolTip().isEmpty() && !edit.property(key).toBool()))
        return;
    edit.setToolTip(edit.text());
    edit.setProperty(key, true);
}

} // namespace

rtl::TDateTime dateOfText(const QString& text)
{
    // Empty text, 0 and a Null field stand for one another: setDate(0) clears the edit, and
    // storeText() clears the field for a date of 0.
    if (text.trimmed().isEmpty())
        return 0;
    rtl::TDateTime value = 0;
    if (!rtl::TryStrToDate(text.trimmed(), value))
        throw std::runtime_error(QStringLiteral("'%1' não é uma data válida").arg(text).toStdString());
    return value;
}

// ---- DataEdit

DataEdit::DataEdit(QWidget* parent)
    : MaskEdit(parent)
{
    m_binding = new DataBinding(this, DataBinding::Input::Text);
    FieldDataLink& link = m_binding->link;
    link.onDataChange = [this] {
        showField();
        showStart(*this);
    };
    link.onUpdateData = [this] { storeText(); };
    // textEdited is sent for the user's typing and not for setText(), so showing a field does not
    // mark it as modified.
    connect(this, &QLineEdit::textEdited, this, [this] { m_binding->link.setModified(); });
}

void DataEdit::setEditMask(const QString& delphiMask)
{
    m_ownMask = !delphiMask.isEmpty();
    if (m_ownMask)
        MaskEdit::setEditMask(delphiMask);
    else
        showField();
}

namespace {

// Money and quantities read right-aligned, as in the grids. Set when the
// edit meets its field, so an alignment a screen sets afterwards stays.
void alignForField(QLineEdit& edit, const db::Field* f)
{
    // The name of the field last aligned for is kept on the edit. Without a field it is empty,
    // which equals the unset property, so an edit that has never met a field is left alone.
    const QString name = f ? f->FieldName() : QString();
    const char* const key = "kordaAlignedFor";
    if (edit.property(key).toString() == name)
        return;
    edit.setProperty(key, name);
    const bool number = f && f->DataType() == db::FieldType::Float;
    edit.setAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

} // namespace

void DataEdit::showField()
{
    db::Field* f = Field();
    alignForField(*this, f);
    if (!m_ownMask)
        MaskEdit::setEditMask(f ? f->EditMask : QString());
    // Goes in before the text, as QLineEdit cuts text to its limit; 32767 is QLineEdit's default.
    if (MaxLength() == 0)
        QLineEdit::setMaxLength(f && f->DataType() == db::FieldType::String && f->Size() > 0 ? f->Size()
                                                                                             : 32767);
    if (!f) {
        setTextValue({});
        return;
    }
    if (isMasked())
        setTextValue(f->AsString());
    else if (hasFocus())
        setTextValue(editText(*f));
    else
        setTextValue(ui::displayText(*f, f->Value()));
}

void DataEdit::storeText()
{
    validateEdit();
    db::Field* f = Field();
    const QString value = Text();
    if (value.isEmpty())
        f->Clear();
    else
        f->SetAsString(value);
}

void DataEdit::focusInEvent(QFocusEvent* event)
{
    // Edit the plain value, not its display format.
    if (!m_binding->link.modified() && !isMasked() && Field())
        showField();
    // The base runs after the text has been replaced, so a selection it makes covers the plain
    // value.
    MaskEdit::focusInEvent(event);
}

void DataEdit::focusOutEvent(QFocusEvent* event)
{
    MaskEdit::focusOutEvent(event);
    // The focus may have come back while the base ran; the plain value then stays.
    if (!m_binding->link.modified() && !isMasked() && Field() && !hasFocus())
        showField();
}

// ---- DateEdit

DateEdit::DateEdit(QWidget* parent)
    : MaskEdit(parent)
{
    setEditMask(kDateMask);
    new CalendarPopup(
        this, [this] { return shownDate(Text()); },
        [this](const QDate& day) { setDate(rtl::FromQDate(day)); });
}

rtl::TDateTime DateEdit::Date() const
{
    return dateOfText(Text());
}

void DateEdit::setDate(rtl::TDateTime date)
{
    setTextValue(date == 0 ? QString() : rtl::FormatDateTime(u"dd/mm/yyyy", date));
}

void DateEdit::validateDate() const
{
    validateEdit();
    (void)Date();
}

// ---- DataDateEdit

DataDateEdit::DataDateEdit(QWidget* parent)
    : DataEdit(parent)
{
    DataEdit::setEditMask(kDateMask);
    // A day picked on the calendar is written at once, as if typed and left.
    new CalendarPopup(
        this, [this] { return shownDate(Text()); },
        [this](const QDate& day) {
            guard([&] {
                FieldDataLink& link = m_binding->link;
                // Asked before the text is set, so a refusal leaves the shown date as it is.
                if (!link.edit())
                    return;
                setTextValue(rtl::FormatDateTime(u"dd/mm/yyyy", rtl::FromQDate(day)));
                link.setModified();
                link.updateRecord();
            });
        });
}

rtl::TDateTime DataDateEdit::Date() const
{
    return dateOfText(Text());
}

void DataDateEdit::showField()
{
    db::Field* f = Field();
    if (!f || f->IsNull())
        setTextValue({});
    else
        setTextValue(rtl::FormatDateTime(u"dd/mm/yyyy", f->AsDateTime()));
}

void DataDateEdit::storeText()
{
    validateEdit();
    const rtl::TDateTime date = Date();
    db::Field* f = Field();
    // With 45000.75 stored and day 45000 typed, the floor equals the date and the field keeps its
    // 0.75, which is 18:00.
    if (date == 0)
        f->Clear();
    else if (!f->IsNull() && std::floor(f->AsDateTime()) == date)
        return; // the same day: keep a stored time of day
    else
        f->SetAsDateTime(date);
}

// ---- DataMemo

DataMemo::DataMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_binding = new DataBinding(this, DataBinding::Input::Text);
    FieldDataLink& link = m_binding->link;
    link.onDataChange = [this] { showField(); };
    link.onUpdateData = [this] {
        const QString text = toPlainText();
        if (text.isEmpty())
            Field()->Clear();
        else
            Field()->SetAsString(text);
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged is also sent for setPlainText(), so m_loading tells a field being shown from
        // typing.
        if (m_loading)
            return;
        if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
            QTextCursor cursor = textCursor();
            // setPlainText() sends textChanged again from in here; that inner run finds the text
            // within the limit and ends at setModified(). The cursor is then set to the end, as
            // replacing the text moves it to the start.
            setPlainText(toPlainText().left(m_maxLength));
            cursor.setPosition(m_maxLength);
            setTextCursor(cursor);
        }
        m_binding->link.setModified();
    });
}

void DataMemo::showField()
{
    m_loading = true;
    db::Field* f = Field();
    setPlainText(f ? f->AsString() : QString());
    m_loading = false;
}

} // namespace ui
