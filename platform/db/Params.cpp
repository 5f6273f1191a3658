/*
 * Holds the values a statement is bound with and reads the parameter names out of its text. The
 * setters that store a value go through Param::set, so the value, its type and the bound mark
 * change together. ParseSQL takes the names from parameterNames, which remembers earlier scans per
 * thread, and rebuilds the list around them. FindParam is the case-insensitive search that
 * ParseSQL, ParamByName and AssignValues share.
 */
#include "platform/db/Params.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <QHash>

namespace db {

void Param::set(const rtl::Variant& value, FieldType type)
{
    m_value = value;
    // Unknown leaves the earlier type in place: a null given to SetValue empties the value but
    // keeps, say, Float as the type.
    if (type != FieldType::Unknown)
        m_dataType = type;
    m_bound = true;
}

void Param::SetValue(const rtl::Variant& value)
{
    using T = rtl::Variant::Type;
    FieldType type = FieldType::Unknown;
    switch (value.type()) {
    case T::String:
        type = FieldType::String;
        break;
    case T::Int:
        type = FieldType::Integer;
        break;
    case T::Float:
        type = FieldType::Float;
        break;
    case T::DateTime:
        type = FieldType::DateTime;
        break;
    case T::Bool:
        type = FieldType::Boolean;
        break;
    case T::Bytes:
        // Bytes do not tell text from binary, so a parameter already typed Memo stays Memo and one
        // of another type becomes Blob.
        type = m_dataType == FieldType::Memo ? FieldType::Memo : FieldType::Blob;
        break;
    case T::Null:
        break;
    }
    set(value, type);
}

// A cleared parameter counts as bound, with a null value, and keeps its data type.
void Param::Clear()
{
    m_value = rtl::Variant();
    m_bound = true;
}

void Param::SetAsString(const QString& v)
{
    set(rtl::Variant(v), FieldType::String);
}

void Param::SetAsFloat(double v)
{
    set(rtl::Variant(v), FieldType::Float);
}

void Param::SetAsInteger(std::int64_t v)
{
    set(rtl::Variant(v), FieldType::Integer);
}

void Param::SetAsDateTime(double days)
{
    set(rtl::Variant::fromDateTime(days), FieldType::DateTime);
}

void Param::SetAsBoolean(bool v)
{
    set(rtl::Variant(v), FieldType::Boolean);
}

void Param::SetAsMemo(const QString& v)
{
    set(rtl::Variant(v.toUtf8()), FieldType::Memo);
}

void Param::SetAsBlob(const QByteArray& v)
{
    set(rtl::Variant(v), FieldType::Blob);
}

void Param::LoadFromFile(const QString& path, FieldType blobType)
{
    QFile file(path);
    // Thrown before set(), so a file that cannot be opened leaves the earlier value and type
    // untouched.
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(0,
                      QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    set(rtl::Variant(file.readAll()), blobType == FieldType::Memo ? FieldType::Memo : FieldType::Blob);
}

namespace {

// Names equal but for case have the same length, and two ASCII first
// letters that differ but for case differ: the full comparison is left out
// for any other pair (a statement binds each of its names from the list).
bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    const char16_t x = a.front().unicode();
    const char16_t y = b.front().unicode();
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    // "Valor" and "VALOR" both give 'v' and go on to the full comparison; "VALOR" and "TEXTO" stop
    // here. A first letter outside ASCII skips this test, because lower() folds only A to Z.
    if (x < 0x80 && y < 0x80 && lower(x) != lower(y))
        return false;
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Param* Params::FindParam(const QString& name)
{
    for (Param& p : m_items)
        if (sameName(p.Name(), name))
            return &p;
    return nullptr;
}

const Param* Params::FindParam(const QString& name) const
{
    return const_cast<Params*>(this)->FindParam(name);
}

Param& Params::ParamByName(const QString& name)
{
    if (Param* p = FindParam(name))
        return *p;
    throw DbError(0, QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

const Param& Params::ParamByName(const QString& name) const
{
    return const_cast<Params*>(this)->ParamByName(name);
}

Param& Params::CreateParam(const QString& name, ParamType type, FieldType dataType)
{
    m_items.emplace_back(name, type);
    m_items.back().SetDataType(dataType);
    return m_items.back();
}

void Params::ParseSQL(const QString& sql)
{
    const QStringList names = parameterNames(sql);
    // Built beside the old list, which FindParam still searches for values to carry over.
    // Replacing m_items then ends the old elements, so a Param& taken before this call must be
    // fetched again.
    std::deque<Param> fresh;
    for (const QString& name : names) {
        if (const Param* old = FindParam(name))
            fresh.push_back(*old);
        else
            fresh.emplace_back(name);
    }
    m_items = std::move(fresh);
}

void Params::AssignValues(const Params& other)
{
    for (const Param& p : other.m_items)
        if (Param* mine = FindParam(p.Name())) {
            // The direction belongs to this list; value, data type and bound mark come from the
            // other one.
            const ParamType keep = mine->GetParamType();
            *mine = p;
            mine->SetParamType(keep);
        }
}

namespace {

QStringList scanParameterNames(const QString& sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
    // Each branch leaves i on the last character it used, because the loop adds one. An unclosed
    // quote or comment sets i to n and ends the scan.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote needs no special case: 'a'':b' reads as two literals side by side,
            // and the colon stays inside the second.
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u':') {
            if (i + 1 < n && (sql[i + 1] == u':' || sql[i + 1] == u'=')) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // For ":COD)" with the colon at 4, j stops at 8, mid(5, 3) gives "COD" and i becomes
            // 7. A colon with no name after it adds nothing.
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
            }
            i = j - 1;
        }
    }
    return names;
}

} // namespace

// Queries are built over and over from the same few texts (a look-up per
// row of a document): their names are read once per text.
QStringList parameterNames(const QString& sql)
{
    struct Cache {
        QString last;
        QStringList lastNames;
        QHash<QString, QStringList> byText;
    };
    thread_local Cache cache;
    // The same buffer and length mean the same text, with no characters compared. Keeping the
    // string in cache.last holds on to its shared buffer, so a different text cannot turn up at
    // that address meanwhile.
    if (!cache.last.isNull() && cache.last.constData() == sql.constData() && cache.last.size() == sql.size())
        return cache.lastNames;
    auto it = cache.byText.constFind(sql);
    QStringList names;
    if (it != cache.byText.constEnd()) {
        names = it.value();
    } else {
        names = scanParameterNames(sql);
        // The whole map is dropped at 512 texts, before the insert, which bounds its size for
        // programs that build ever new texts.
        if (cache.byText.size() >= 512)
            cache.byText.clear();
        cache.byText.insert(sql, names);
    }
    cache.last = sql;
    cache.lastNames = names;
    return names;
}

} // namespace db
