#include "platform/db/BlockRunner.h"

#include "platform/db/plsql/DatabaseExecutor.h"

namespace db {

namespace {

BlockRunner& storedRunner() {
    static BlockRunner runner = plsql::runBlockOnDatabase;
    return runner;
}

} // namespace

void setDefaultBlockRunner(BlockRunner runner) {
    storedRunner() = std::move(runner);
}

const BlockRunner& defaultBlockRunner() {
    return storedRunner();
}

bool isAnonymousBlock(const QString& sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == u"--") {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    auto startsWord = [&](QStringView word) {
        if (QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = i + word.size();
        return after >= n || !(sql[after].isLetterOrNumber() || sql[after] == u'_');
    };
    return startsWord(u"BEGIN") || startsWord(u"DECLARE");
}

} // namespace db
