/*
 * Keeps the number as text and derives the value from it on demand: GetValue parses text(), and no
 * separate number is stored. A key goes from keyPressEvent through typedCharacter to KeyPress,
 * whose helpers may rewrite the text themselves before the character is inserted. Gaining the
 * focus rewrites the text in plain form; a real leave checks the range before OnExit runs. Without
 * the focus, paintEvent draws the formatted value and leaves text() as it is. The beep handler is
 * shared by the boxes.
 */
#include "platform/ui/NumEdit.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/FormatSettings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr QChar DecimalSeparator = rtl::settings::DecimalSeparator;
constexpr QChar Backspace = u'\b';
// The clipboard keys as the edit window receives them: Ctrl+C, Ctrl+V, Ctrl+X.
constexpr QChar CtrlC = QChar(0x03);
constexpr QChar CtrlV = QChar(0x16);
constexpr QChar CtrlX = QChar(0x18);
// The edit window's own gap between its frame and the text.
constexpr int TextMargin = 2;

std::function<void()>& beepHandler()
{
    static std::function<void()> handler = [] { QApplication::beep(); };
    return handler;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The period is the mask's own sign for the decimal point, whatever DecimalSeparator is: ",0" with
// 2 decimals gives ",0.00", and with 0 decimals it stays ",0".
QString decimalsMask(QStringView integerPart, int decimals)
{
    QString mask = integerPart.toString();
    if (decimals > 0)
        mask += u'.' + QString(decimals, u'0');
    return mask;
}

// The character a key stands for, as the edit window would have received it,
// or false for keys that only move, edit or leave (arrows, Delete, Enter, Tab).
bool typedCharacter(const QKeyEvent* event, QChar& ch)
{
    if (event->key() == Qt::Key_Backspace) {
        ch = Backspace;
        return true;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with a letter becomes a control code from 1 to 26, so C gives 3, which is CtrlC. Ctrl
    // together with Alt goes on to event->text(), because AltGr characters can arrive with both
    // modifiers.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
            ch = QChar(event->key() - Qt::Key_A + 1);
            return true;
        }
        return false;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text.front().isPrint())
        return false;
    ch = text.front();
    return true;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    ApplyAlignment();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

std::function<void()> TNumEdit::SetBeepHandler(std::function<void()> handler)
{
    return std::exchange(beepHandler(), std::move(handler));
}

void TNumEdit::SetAlignment(TAlignment value)
{
    m_alignment = value;
    ApplyAlignment();
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int value)
{
    m_decimals = std::clamp(value, 0, 255);
    SetValue(GetValue());
}

void TNumEdit::SetShowSeparator(bool value)
{
    m_showSeparator = value;
    update();
}

double TNumEdit::GetValue() const
{
    // A text equal to the object's name counts as zero; without this test the digits in a name
    // such as "Box12" would read as 12.
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return ParseText(text());
}

void TNumEdit::SetValue(double value)
{
    // The text is the only store, so decimals beyond m_decimals are lost here. The range is not
    // checked until the box is left.
    setText(PlainText(value));
    if (hasFocus())
        selectAll();
    update();
}

double TNumEdit::ParseText(QStringView text)
{
    // The leading zero lets an empty text or ",5" parse, the latter as "0,5". For "-1.234,56" the
    // loop drops the sign and the period, leaving "01234,56", and the sign is put back at the end.
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            number += c;
        } else if (c == DecimalSeparator && !separatorSeen) {
            number += c;
            separatorSeen = true;
        }
    }
    double value = 0;
    if (!rtl::TryStrToFloat(number, value) || value == 0)
        return 0; // "-0,00" is zero, never a negative zero
    if (number != u"0" && text.startsWith(u'-'))
        value = -value;
    return value;
}

QString TNumEdit::PaintedText() const
{
    return rtl::FormatFloat(decimalsMask(m_showSeparator ? u",0" : u"0", m_decimals), GetValue());
}

QString TNumEdit::PlainText(double value) const
{
    return rtl::FormatFloat(decimalsMask(u"0", m_decimals), value);
}

bool TNumEdit::InRange() const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double value = GetValue();
    return m_minValue <= value && value <= m_maxValue;
}

void TNumEdit::Refuse()
{
    beepHandler()();
}

void TNumEdit::ApplyAlignment()
{
    Qt::Alignment horizontal = Qt::AlignRight;
    if (m_alignment == taLeftJustify)
        horizontal = Qt::AlignLeft;
    else if (m_alignment == taCenter)
        horizontal = Qt::AlignHCenter;
    setAlignment(horizontal | Qt::AlignVCenter);
}

// --- focus ---------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_refocusing) {
        selectAll();
        return;
    }
    // The window coming back to the front, or a closed popup, is no entry.
    if (m_hasEntered)
        return;
    m_hasEntered = true;
    setText(PlainText(GetValue()));
    selectAll();
    // The press that gave the focus is still to be handled and would set the caret, losing the
    // selection; the flag makes the mouse handlers select again.
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
    if (OnEnter)
        OnEnter(this);
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Switching windows or opening a popup or menu keeps m_hasEntered set: the range is not
    // checked, and coming back is not a new entry.
    const bool leaving = m_hasEntered && reason != Qt::ActiveWindowFocusReason &&
                         reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
    if (!leaving) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // A box being hidden or disabled cannot keep the focus.
    if (!InRange() && isVisible() && isEnabled()) {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            Refuse();
        // setFocus can call focusInEvent before it returns, so the flag has to be up around it.
        // m_hasEntered stays true and OnExit does not run, as the visit goes on.
        m_refocusing = true;
        setFocus(Qt::OtherFocusReason);
        m_refocusing = false;
        selectAll();
        return;
    }
    // Cleared before OnExit, so a handler that gives the box the focus again starts a fresh entry.
    m_hasEntered = false;
    m_selectOnClick = false;
    QLineEdit::focusOutEvent(event);
    update();
    if (OnExit)
        OnExit(this);
}

// --- keys ----------------------------------------------------------------

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyDown) {
        OnKeyDown(this, key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QChar ch;
    // A read-only box changes neither by typing nor by the sign key.
    if (isReadOnly() || !typedCharacter(event, ch)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!KeyPress(ch))
        return;
    if (ch == Backspace || ch == CtrlC || ch == CtrlV || ch == CtrlX) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Inserts ch and not the event's text, since KeyPress may have changed it, for example a
    // period into the decimal separator. A selection is replaced.
    insert(QString(ch));
}

void TNumEdit::keyReleaseEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyUp) {
        OnKeyUp(this, key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

// Runs OnKeyPress first, so the rules below judge the character the handler left. True means the
// caller still has to carry out the key; false covers a refused key as well as one already dealt
// with by changing the text or the caret.
bool TNumEdit::KeyPress(QChar& key)
{
    if (OnKeyPress) {
        OnKeyPress(this, key);
        if (key.isNull())
            return false;
    }
    if (key == u',' || key == u'.')
        key = DecimalSeparator;
    const bool accepted = isDigit(key) || key == DecimalSeparator || key == u'-' || key == Backspace ||
                          key == CtrlC || key == CtrlV || key == CtrlX;
    if (!accepted) {
        Refuse();
        return false;
    }
    // With the caret in front of the minus of "-5", a typed 1 would give "1-5". The minus key
    // passes, since it can remove the sign from there.
    if (GetValue() < 0 && !hasSelectedText() && cursorPosition() == 0 && key != u'-') {
        Refuse();
        return false;
    }
    if (key == DecimalSeparator && m_decimals == 0) {
        Refuse();
        return false;
    }
    // An empty text counts as wholly selected (0 equals 0), which lets a minus start a new number.
    const bool wholeSelected = selectedText().size() == text().size();
    if (key == u'-')
        return wholeSelected || ToggleSign();
    if (key == DecimalSeparator)
        return TypeDecimalSeparator();
    // Only a digit takes a decimal's place; control keys never cut the text.
    if (isDigit(key))
        return MakeRoomForDecimal();
    return true;
}

// Rewrites the text itself, so it returns false in every case. A value of zero is left without a
// sign.
bool TNumEdit::ToggleSign()
{
    const QString current = text();
    // The sign changes at the front, so the caret is kept by its distance from the end: in "12,50"
    // with the caret at 2 that is 3, and in "-12,50" it lands at 6 - 3 = 3. Removing a minus the
    // caret stood before would give -1, hence the floor of 0.
    const int fromEnd = int(current.size()) - (hasSelectedText() ? selectionStart() : cursorPosition());
    const double value = GetValue();
    QString toggled;
    if (value > 0)
        toggled = u'-' + current;
    else if (value < 0)
        toggled = current.mid(1);
    else
        return false;
    setText(toggled);
    setCursorPosition(std::max(0, int(toggled.size()) - fromEnd));
    return false;
}

bool TNumEdit::TypeDecimalSeparator()
{
    const QString current = text();
    const qsizetype separator = current.indexOf(DecimalSeparator);
    if (separator >= 0) {
        if (selectedText().size() == current.size())
            return true;
        setCursorPosition(int(separator) + 1);
        return false;
    }
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // The digits behind the caret become the decimals, so the surplus is cut first. With 2
    // decimals, "12345" and the caret at 1 become "123", and the separator then makes "1,23".
    if (current.size() - caret > m_decimals) {
        setText(current.left(caret + m_decimals));
        setCursorPosition(caret);
    }
    return true;
}

// Makes a digit typed among full decimals push out the last one. With 2 decimals, "1,25" and the
// caret at 2, the text is cut to "1,2" and typing 9 gives "1,92". At the very end no digit can
// give way, so the key is refused. Typing before the separator or over a selection needs no room.
bool TNumEdit::MakeRoomForDecimal()
{
    const QString current = text();
    const qsizetype separator = current.indexOf(DecimalSeparator);
    const int caret = cursorPosition();
    if (hasSelectedText() || separator < 0 || caret <= separator)
        return true;
    if (current.size() - separator - 1 < m_decimals)
        return true;
    if (caret < current.size()) {
        setText(current.chopped(1));
        setCursorPosition(caret);
        return true;
    }
    Refuse();
    return false;
}

// --- mouse ---------------------------------------------------------------

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick)
        selectAll();
}

void TNumEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, event->button(), event->modifiers(), at.x(), at.y());
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The click that brought the focus selects the whole text.
    if (m_selectOnClick) {
        selectAll();
        m_selectOnClick = false;
    }
    const QPoint at = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() == Qt::LeftButton && rect().contains(at) && OnClick)
        OnClick(this);
}

void TNumEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

// --- painting ------------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());

    const QString shown = PaintedText();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left() + TextMargin;
    // With an area of width 100 starting at 0 and a text 40 wide, the text starts at 100 - 40 - 2
    // - 1 = 57 on the right, or at 60 / 2 = 30 when centred.
    if (m_alignment == taRightJustify)
        x = area.left() + area.width() - width - TextMargin - 1;
    else if (m_alignment == taCenter)
        x = (area.left() + area.left() + area.width() - width) / 2;
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();

    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(area);
    painter.drawText(x, baseline, shown);
}
