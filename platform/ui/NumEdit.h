#pragma once

#include <QLineEdit>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// The module's edit box for numbers. While focused it shows the number plainly
// for typing; otherwise it paints the value formatted with `Decimals` decimals
// and, with `ShowSeparator`, thousands separators. Typed keys are filtered so
// that only a well-formed number can be entered, the minus key toggles the
// sign, and with a range set (`MinValue`/`MaxValue` not both 0) the box keeps
// the focus while its value is outside that range.
//
// The text() is what the original edit window held (plain fixed-point while
// editing); `Value` reads it back by keeping the digits and the first decimal
// separator, so "1.234,56" reads 1234.56.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(double Value READ GetValue WRITE SetValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    // Handlers in the shape of the original events; Sender is this box.
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Key may be changed; setting it to QChar() drops the character.
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
    // Key is a Qt::Key; setting it to 0 swallows the key.
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    // A byte: values are kept within 0..255.
    int Decimals() const { return m_decimals; }
    void SetDecimals(int value);
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool value);
    double GetValue() const;
    double Value() const { return GetValue(); }
    void SetValue(double value);
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }

    // The text the box paints while it is not focused.
    QString PaintedText() const;

    // Parses a text as the box reads it: "0" followed by every digit and the
    // first decimal separator; negative when the text starts with "-" and
    // holds a digit.
    static double ParseText(QStringView text);

    // The standard beep of a refused key or of an out-of-range exit without
    // OnOutOfRange. Defaults to QApplication::beep(); tests install a
    // recorder. Returns the previous handler.
    static std::function<void()> SetBeepHandler(std::function<void()> handler);

    TNotifyEvent OnOutOfRange;
    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The key filter for one typed character; false when it was dropped.
    bool KeyPress(QChar& key);
    bool ToggleSign();
    bool TypeDecimalSeparator();
    bool MakeRoomForDecimal();
    bool InRange() const;
    QString PlainText(double value) const;
    void Refuse();
    void ApplyAlignment();

    TAlignment m_alignment = taRightJustify;
    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    // Set between focus-in and focus-out: only a box that really had the focus
    // checks its range on leaving, so two boxes out of range cannot keep
    // taking the focus from each other.
    bool m_hasEntered = false;
    bool m_refocusing = false;
    bool m_selectOnClick = false;
};
