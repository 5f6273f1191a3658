/*
 * Parses a Delphi edit mask into a list of positions and uses it to translate between a Qt input
 * mask, the text on display and the stored value. The constructor does all the parsing; the other
 * methods are const and can be called in any order. Display text is matched to the positions by
 * index, one character for each, literals included. valueOf() and editTextOf() are counterparts
 * and must agree on how literals and open positions are written.
 */
#include "platform/ui/EditMask.h"

#include <QStringList>

namespace ui {

namespace {

// Splits at the ';' that are not escaped by '\'.
QStringList sections(const QString& mask)
{
    QStringList parts;
    QString current;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // The backslash stays with its character because the constructor resolves escapes later:
        // "a\;b;0" splits into "a\;b" and "0".
        if (c == u'\\' && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == u';') {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

// These characters have a meaning in a Qt input mask, so inputMask() must escape them when they
// are literals.
bool isQtMaskSpecial(QChar c)
{
    return QStringView(u"AaNnXx90Dd#HhBb><!\\;[]{}").contains(c);
}

} // namespace

EditMask::EditMask(const QString& delphiMask)
    : m_text(delphiMask)
{
    // "000.000;0;_" gives the pattern "000.000", literals not saved and '_' as the blank. A
    // missing second or third section leaves that member's initial value.
    QStringList parts = sections(delphiMask);
    const QString pattern = parts.value(0);
    if (parts.size() >= 2)
        m_saveLiterals = parts.at(1).trimmed() != QStringLiteral("0");
    if (parts.size() >= 3 && !parts.at(2).isEmpty())
        m_blank = parts.at(2).at(0);

    // A case marker holds for all following positions until the next one. Markers leave the switch
    // with continue and add no position; everything that breaks adds exactly one.
    Case letterCase = Case::Keep;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        Position p;
        p.letterCase = letterCase;
        switch (c.unicode()) {
        case '!':
            continue;
        case '>':
            letterCase = Case::Upper;
            continue;
        case '<':
            // "<>" has to be recognised as a pair; read singly, its '>' would switch the rest to
            // upper case.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'>') {
                ++i;
                letterCase = Case::Keep;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case '\\':
            // Takes the next character as it is, even a mask character. A backslash at the very
            // end adds nothing.
            if (++i >= pattern.size())
                continue;
            p.literal = pattern.at(i);
            break;
        case 'L':
        case 'l':
            p.kind = Kind::Letter;
            break;
        case 'A':
        case 'a':
            p.kind = Kind::AlphaNum;
            break;
        case 'C':
        case 'c':
            p.kind = Kind::Any;
            break;
        case '0':
            p.kind = Kind::Digit;
            p.required = true;
            break;
        case '9':
            p.kind = Kind::Digit;
            break;
        case '#':
            p.kind = Kind::DigitOrSign;
            break;
        case '_':
            p.literal = u' ';
            break;
        default:
            p.literal = c;
            break;
        }
        // For L, A and C the capital form means the position must be filled and the small one that
        // it may stay open. The digit kinds are excluded because their cases have settled this
        // already.
        if (p.kind != Kind::Literal && p.kind != Kind::Digit && p.kind != Kind::DigitOrSign)
            p.required = c.isUpper();
        m_positions.push_back(p);
    }
}

QString EditMask::inputMask() const
{
    if (isEmpty())
        return {};
    QString out;
    Case current = Case::Keep;
    for (const Position& p : m_positions) {
        // A marker is written only where the case changes, and literals do not trigger one: "L>LL"
        // becomes "A>AA". Going back to Keep needs Qt's '!'.
        if (p.kind != Kind::Literal && p.letterCase != current) {
            out += p.letterCase == Case::Upper ? u'>' : p.letterCase == Case::Lower ? u'<' : u'!';
            current = p.letterCase;
        }
        switch (p.kind) {
        case Kind::Literal:
            if (isQtMaskSpecial(p.literal))
                out += u'\\';
            out += p.literal;
            break;
        case Kind::Letter:
            out += p.required ? u'A' : u'a';
            break;
        case Kind::AlphaNum:
            out += p.required ? u'N' : u'n';
            break;
        case Kind::Any:
            out += p.required ? u'X' : u'x';
            break;
        // The two notations are reversed: Delphi's required '0' is Qt's '9', and its optional '9'
        // is Qt's '0'. "00/99" therefore becomes "99/00".
        case Kind::Digit:
            out += p.required ? u'9' : u'0';
            break;
        case Kind::DigitOrSign:
            out += u'#';
            break;
        }
    }
    // Qt shows unfilled positions with the blank character.
    out += u';';
    out += m_blank;
    return out;
}

QChar EditMask::typedAt(const QString& displayText, int index) const
{
    // Text shorter than the mask counts as unfilled from its end on. A null QChar stands for an
    // open position, whether it shows the blank character or a space.
    if (index >= displayText.size())
        return {};
    const QChar c = displayText.at(index);
    return c == m_blank || c == u' ' ? QChar() : c;
}

bool EditMask::isBlank(const QString& displayText) const
{
    // Literals are skipped since they show without any typing: "___.___" is blank.
    for (int i = 0; i < length(); ++i)
        if (m_positions[std::size_t(i)].kind != Kind::Literal && !typedAt(displayText, i).isNull())
            return false;
    return true;
}

QString EditMask::valueOf(const QString& displayText) const
{
    if (isEmpty())
        return displayText;
    // Without this check, an untouched field with saved literals would be stored as its
    // punctuation.
    if (isBlank(displayText))
        return {};
    QString value;
    for (int i = 0; i < length(); ++i) {
        const Position& p = m_positions[std::size_t(i)];
        if (p.kind == Kind::Literal) {
            if (m_saveLiterals)
                value += p.literal;
            continue;
        }
        const QChar c = typedAt(displayText, i);
        // An open position is kept as a space so that later characters hold their place. With
        // "000.000;0;_", "12_.4__" becomes "12 4" once the spaces at the end are cut; with
        // literals saved it is "12 .4".
        value += c.isNull() ? QChar(u' ') : c;
    }
    while (value.endsWith(u' '))
        value.chop(1);
    return value;
}

QString EditMask::editTextOf(const QString& value) const
{
    if (isEmpty() || value.isEmpty())
        return value;
    // Stored with its literals when the mask saves them; a value of the
    // mask's length with the literals in place carries them anyway.
    bool withLiterals = m_saveLiterals;
    // For "000.000;0;_" the value "123.456" has the mask's 7 characters and the point at index 3,
    // so it is read with literals; "123456" has 6 and is read without.
    if (!withLiterals && value.size() == length()) {
        withLiterals = true;
        for (int i = 0; i < length(); ++i)
            if (m_positions[std::size_t(i)].kind == Kind::Literal &&
                value.at(i) != m_positions[std::size_t(i)].literal)
                withLiterals = false;
    }
    QString text;
    // Index into the value, which runs apart from the positions: it passes a literal only when the
    // value contains it. So "123456" and "123.456" both show as "123.456", and "12 4" returns to
    // "12_.4__". Characters beyond the last position are dropped.
    int next = 0;
    for (const Position& p : m_positions) {
        if (p.kind == Kind::Literal) {
            text += p.literal;
            if (withLiterals)
                ++next;
            continue;
        }
        // An unfilled position shows the blank character: Qt takes it for an
        // open optional position, where a space would be moved on to the
        // next position that accepts it.
        const QChar c = next < value.size() ? value.at(next) : QChar(u' ');
        text += c == u' ' ? m_blank : c;
        ++next;
    }
    return text;
}

bool EditMask::isLiteralAt(int index) const
{
    // The range check comes first, so an index outside the mask gives false.
    return index >= 0 && index < length() && m_positions[std::size_t(index)].kind == Kind::Literal;
}

bool EditMask::isComplete(const QString& displayText) const
{
    for (int i = 0; i < length(); ++i) {
        const Position& p = m_positions[std::size_t(i)];
        // Optional positions may stay open, so a mask without required ones is complete even when
        // blank. An empty field with required positions is not complete; isBlank() has to be asked
        // separately where empty is acceptable.
        if (p.required && typedAt(displayText, i).isNull())
            return false;
    }
    return true;
}

} // namespace ui
