#include "platform/db/StringList.h"

namespace db {

StringList& StringList::operator=(const StringList& other)
{
    if (this != &other) {
        m_lines = other.lines();
        m_linesValid = true;
        m_text = other.m_text;
        m_textValid = other.m_textValid;
        changed();
    }
    return *this;
}

const QStringList& StringList::lines() const
{
    if (!m_linesValid) {
        m_lines = m_text.split(u'\n');
        // The text ends with a break (see SetText): no line after it.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        m_linesValid = true;
    }
    return m_lines;
}

QStringList& StringList::editLines()
{
    lines();
    m_textValid = false;
    m_text.clear();
    return m_lines;
}

void StringList::Clear()
{
    m_lines.clear();
    m_linesValid = true;
    m_text.clear();
    m_textValid = true;
    changed();
}

void StringList::Add(const QString& line)
{
    // A text with line breaks becomes several lines, as TStrings.Text would.
    QStringList& lines = editLines();
    if (line.contains(u'\n')) {
        QString t = line;
        t.remove(u'\r');
        lines.append(t.split(u'\n'));
    } else {
        lines.append(line);
    }
    changed();
}

void StringList::Insert(int index, const QString& line)
{
    editLines().insert(index, line);
    changed();
}

void StringList::Delete(int index)
{
    editLines().removeAt(index);
    changed();
}

void StringList::SetString(int index, const QString& line)
{
    editLines()[index] = line;
    changed();
}

QString StringList::Text() const
{
    if (!m_textValid) {
        QString out;
        for (const QString& line : m_lines) {
            out += line;
            out += u'\n';
        }
        m_text = out;
        m_textValid = true;
    }
    return m_text;
}

// The text the lines of `text` give back: carriage returns dropped, every
// line ended by one break (a final break adds no empty line).
void StringList::SetText(const QString& text)
{
    QString t = text;
    t.remove(u'\r');
    if (!t.isEmpty() && !t.endsWith(u'\n'))
        t += u'\n';
    m_text = t;
    m_textValid = true;
    m_lines.clear();
    m_linesValid = t.isEmpty();
    changed();
}

int StringList::IndexOfName(const QString& name) const
{
    const QStringList& all = lines();
    for (int i = 0; i < all.size(); ++i) {
        const int eq = all[i].indexOf(u'=');
        if (eq >= 0 &&
            QStringView(all[i]).left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString StringList::Value(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : lines()[i].mid(lines()[i].indexOf(u'=') + 1);
}

void StringList::SetValue(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    QStringList& all = editLines();
    if (i >= 0)
        all[i] = name + u'=' + value;
    else
        all.append(name + u'=' + value);
    changed();
}

void StringList::changed()
{
    if (m_onChange)
        m_onChange();
}

} // namespace db
