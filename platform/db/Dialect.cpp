#include "platform/db/Dialect.h"

#include "platform/db/Routines.h"
#include "platform/db/dialect/Catalogue.h"
#include "platform/db/dialect/DateColumns.h"
#include "platform/db/dialect/Functions.h"
#include "platform/db/dialect/Lexer.h"
#include "platform/db/dialect/Sequences.h"
#include "platform/db/dialect/Session.h"
#include "platform/db/dialect/Statements.h"
#include "platform/db/dialect/TableFunctions.h"
#include "platform/db/dialect/Temporaries.h"
#include "platform/db/dialect/Translator.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace db::dialect {

namespace {

// Two levels: the module keeps each query's text in one QString, so the
// first level finds it by its shared data without hashing; the second is
// keyed by the text. Both start over when the routine registry changes,
// since routine names decide how a call translates.
class Cache {
public:
    QString lookup(const QString& sql)
    {
        if (m_generation != routines::registryGeneration())
            clear();
        for (const Entry& e : m_recent) {
            if (e.source.constData() == sql.constData() && e.source.size() == sql.size() &&
                !e.source.isNull())
                return e.translation;
        }
        auto it = m_byText.constFind(sql);
        QString translation;
        if (it != m_byText.constEnd()) {
            translation = it.value();
        } else {
            translation = translateUncached(sql);
            if (m_byText.size() >= kMaxTexts)
                m_byText.clear();
            m_byText.insert(sql, translation);
        }
        m_recent[m_next] = {sql, translation};
        m_next = (m_next + 1) % m_recent.size();
        return translation;
    }

    void clear()
    {
        m_byText.clear();
        m_recent = {};
        m_generation = routines::registryGeneration();
    }

private:
    struct Entry {
        QString source; // held, so its data cannot be reused for another text
        QString translation;
    };
    static constexpr qsizetype kMaxTexts = 4096;
    std::array<Entry, 64> m_recent{};
    size_t m_next = 0;
    QHash<QString, QString> m_byText;
    int m_generation = routines::registryGeneration();
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

QString translateUncached(const QString& oracleSql)
{
    try {
        return translateText(oracleSql);
    } catch (const TranslateError& e) {
        return raisingStatement(e.text);
    }
}

QString translate(const QString& oracleSql)
{
    return cache().lookup(oracleSql);
}

void clearTranslationCache()
{
    cache().clear();
}

bool isAnonymousBlock(const QString& sql)
{
    // Asked on every run of a statement: only the text up to its first word is
    // read, growing the part read while that word may still go on past it.
    for (qsizetype length = std::min<qsizetype>(64, sql.size());; length = std::min(length * 4, sql.size())) {
        const Tokens tokens = tokenize(QString::fromRawData(sql.constData(), length));
        const auto first =
            std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return !t.trivia(); });
        const bool whole = length == sql.size();
        if (whole || (first != tokens.end() &&
                      first->text.constData() + first->text.size() < sql.constData() + length))
            return startsAnonymousBlock(tokens);
    }
}

void install(sqlite3* handle)
{
    createSequenceTable(handle);
    installOracleFunctions(handle);
    installXmlFunctions(handle);
    // A handle set up before (the host's, adopted again) keeps its session:
    // USER, UID and CURRVAL live in it.
    if (!findSession(handle))
        installDialectFunctions(handle);
    installTableFunctions(handle);
    installTemporaryFunctions(handle);
    createConnectionTables(handle);
    createCatalogueViews(handle);
    createDateProbeTable(handle);
}

void setSessionUser(sqlite3* handle, const QString& user, std::int64_t uid)
{
    if (Session* s = findSession(handle)) {
        s->user = user;
        s->uid = uid;
    }
}

} // namespace db::dialect
