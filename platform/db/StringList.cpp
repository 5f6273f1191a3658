#include "platform/db/StringList.h"

namespace db {

StringList& StringList::operator=(const StringList& other) {
    if (this != &other) {
        m_lines = other.m_lines;
        changed();
    }
    return *this;
}

void StringList::Clear() {
    m_lines.clear();
    changed();
}

void StringList::Add(const QString& line) {
    // A text with line breaks becomes several lines, as TStrings.Text would.
    if (line.contains(u'\n')) {
        QString t = line;
        t.remove(u'\r');
        m_lines.append(t.split(u'\n'));
    } else {
        m_lines.append(line);
    }
    changed();
}

void StringList::Insert(int index, const QString& line) {
    m_lines.insert(index, line);
    changed();
}

void StringList::Delete(int index) {
    m_lines.removeAt(index);
    changed();
}

void StringList::SetString(int index, const QString& line) {
    m_lines[index] = line;
    changed();
}

QString StringList::Text() const {
    QString out;
    for (const QString& line : m_lines) {
        out += line;
        out += u'\n';
    }
    return out;
}

void StringList::SetText(const QString& text) {
    QString t = text;
    t.remove(u'\r');
    m_lines = t.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    changed();
}

int StringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        const int eq = m_lines[i].indexOf(u'=');
        if (eq >= 0 &&
            QStringView(m_lines[i]).left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString StringList::Value(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : m_lines[i].mid(m_lines[i].indexOf(u'=') + 1);
}

void StringList::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (i >= 0)
        m_lines[i] = name + u'=' + value;
    else
        m_lines.append(name + u'=' + value);
    changed();
}

void StringList::changed() {
    if (m_onChange)
        m_onChange();
}

} // namespace db
