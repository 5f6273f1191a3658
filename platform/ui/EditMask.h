#pragma once

#include <QChar>
#include <QString>

#include <vector>

namespace ui {

// A Delphi edit mask ("!99/99/0000;1;_", "LLL 0A00", ">AA-999;0;_"): the
// pattern, whether the literals are stored with the value (second section,
// "0" drops them, the default keeps them) and the blank character (third
// section, default '_'). Pattern characters: L/l letter, A/a letter or
// digit, C/c any character, 0/9 digit, # digit or sign (upper case
// required, lower case optional; 0 required, 9 and # optional), > upper
// case, < lower case, <> no case change, \ takes the next one literally,
// _ a blank literal, ! (leading blanks) has no effect here; everything else
// is a literal.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& delphiMask);

    bool isEmpty() const { return m_positions.empty(); }
    const QString& text() const { return m_text; }
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    int length() const { return int(m_positions.size()); }

    // The same mask in QLineEdit's inputMask syntax.
    QString inputMask() const;
    // The value to store for the text shown (QLineEdit::displayText()):
    // unfilled positions read as blanks, literals kept or dropped, trailing
    // blanks trimmed; nothing typed gives an empty value.
    QString valueOf(const QString& displayText) const;
    // The text to show for a stored value (one character a position, the
    // blank character where nothing was typed), with or without its literals.
    QString editTextOf(const QString& value) const;
    // Whether the position shows a literal of the mask.
    bool isLiteralAt(int index) const;
    // Every required position of the shown text is filled.
    bool isComplete(const QString& displayText) const;
    // Nothing typed at all.
    bool isBlank(const QString& displayText) const;

private:
    enum class Kind { Literal, Letter, AlphaNum, Any, Digit, DigitOrSign };
    enum class Case { Keep, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        QChar literal;
    };
    QChar typedAt(const QString& displayText, int index) const;

    QString m_text;
    std::vector<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

} // namespace ui
