/*
 * Rewrites the names, and a few operators, of a token stream in one pass from m_in to m_out. The
 * loop hands each position to a step that writes the replacement and returns the index of the next
 * unread token; names go on to a routine that gathers their dotted parts and link. Choices depend
 * on the next significant input token and the last significant output token. A routine's name may
 * wait in m_pendingCall until its opening parenthesis is reached.
 */
#include "platform/db/dialect/Passes.h"

#include "platform/db/Routines.h"

namespace db::dialect {

namespace {

// A prefix test, so any unquoted word that begins with KORDA counts, in either case.
bool isKordaSchema(const Token& t)
{
    return t.kind == Token::Word && t.text.startsWith(u"KORDA", Qt::CaseInsensitive);
}

// The form used for comparing and looking up names: quoted ones lose their quotes and keep their
// case, others are upper-cased.
QString bare(const Token& t)
{
    if (t.kind == Token::Quoted)
        return t.text.mid(1, t.text.size() - 2);
    return t.text.toUpper();
}

// The embedded engine folds only ASCII letters, and datasets upper-case every
// name; quoted names are written upper-case so "Código" and "CÓDIGO" meet.
QString passText(const Token& t)
{
    return t.kind == Token::Quoted ? t.text.toUpper() : t.text;
}

QString quoteLiteral(const QString& s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Holds references only, so both vectors must outlive it. They must also be different vectors,
// because run() clears the output before reading the input.
class Mapper {
public:
    Mapper(const Tokens& in, Tokens& out)
        : m_in(in)
        , m_out(out)
    {
    }

    void run()
    {
        m_out.clear();
        m_out.reserve(m_in.size() + 16);
        size_t i = 0;
        while (i < m_in.size())
            i = step(i);
    }

private:
    size_t nextSig(size_t i) const
    {
        while (i < m_in.size() && m_in[i].trivia())
            ++i;
        return i;
    }
    const Token* sigAt(size_t i) const
    {
        i = nextSig(i);
        return i < m_in.size() ? &m_in[i] : nullptr;
    }
    // Looks at what was written, not at what was read. The pointer is valid only until the next
    // emit, which may move the vector's storage.
    const Token* prevSig() const
    {
        for (auto it = m_out.rbegin(); it != m_out.rend(); ++it) {
            if (!it->trivia())
                return &*it;
        }
        return nullptr;
    }
    void emit(Token::Kind k, const QString& text) { m_out.push_back({k, text}); }

    // Drops the FROM just written (with the blanks after it), for FROM DUAL.
    bool dropPendingFrom()
    {
        // The blanks and comments come off the end in reverse, so both loops below put them back
        // from the last to the first.
        std::vector<Token> trivia;
        while (!m_out.empty() && m_out.back().trivia()) {
            trivia.push_back(m_out.back());
            m_out.pop_back();
        }
        if (!m_out.empty() && m_out.back().is(u"FROM")) {
            m_out.pop_back();
            for (auto it = trivia.rbegin(); it != trivia.rend(); ++it) {
                if (it->kind == Token::Comment)
                    m_out.push_back(*it);
            }
            return true;
        }
        for (auto it = trivia.rbegin(); it != trivia.rend(); ++it)
            m_out.push_back(*it);
        return false;
    }

    // FROM DUAL: dropped when nothing reads its column (SQLite selects without
    // FROM); a "*" or DUMMY reads the one row of a subquery of that shape.
    // DML on DUAL names the connection's own one-row table.
    bool fromDual()
    {
        // Scans the whole statement once and keeps the answer. Any "*" counts, even a product:
        // "SELECT 2*3 FROM DUAL" gets the subquery, which still gives one row.
        if (m_readsDual == 0) {
            bool reads = false;
            for (const Token& t : m_in)
                reads = reads || t.isOp(u"*") || t.is(u"DUMMY");
            m_readsDual = reads ? 1 : -1;
        }
        if (m_readsDual < 0)
            return dropPendingFrom();
        emit(Token::Op, QStringLiteral("("));
        // Several words in one token, so later keyword tests do not find a SELECT here.
        emit(Token::Word, QStringLiteral("SELECT 'X' AS DUMMY"));
        emit(Token::Op, QStringLiteral(")"));
        emit(Token::Space, QStringLiteral(" "));
        emit(Token::Word, QStringLiteral("DUAL"));
        return true;
    }

    // A call across a link names its routine with the link ("PKG.P@MASTER"):
    // the stand-in works on that database's rows.
    void emitCall(const QString& name, size_t after)
    {
        emit(Token::Word, QStringLiteral("korda_call"));
        // With a parenthesis next, only the function's name is written now and step() adds the
        // routine's name inside it. Without one, the whole call is written here, so a bare F
        // becomes korda_call('F').
        const Token* next = sigAt(after);
        if (next && next->isOp(u"(")) {
            m_pendingCall = name;
        } else {
            emit(Token::Op, QStringLiteral("("));
            emit(Token::String, quoteLiteral(name));
            emit(Token::Op, QStringLiteral(")"));
        }
    }

    size_t step(size_t i)
    {
        const Token& t = m_in[i];
        // The routine's name becomes the first argument, with a comma only if others follow:
        // "F(1)" gives korda_call('F',1) and "F()" gives korda_call('F'). Only blanks or comments
        // can stand between the name and this parenthesis, so it is the right one.
        if (t.isOp(u"(") && !m_pendingCall.isEmpty()) {
            emit(Token::Op, t.text);
            emit(Token::String, quoteLiteral(m_pendingCall));
            const Token* next = sigAt(i + 1);
            if (next && !next->isOp(u")"))
                emit(Token::Op, QStringLiteral(","));
            m_pendingCall.clear();
            return i + 1;
        }
        // The token keeps its quotes, so a size of two means there is nothing between them.
        if (t.kind == Token::String && t.text.size() == 2) {
            emit(Token::Word, QStringLiteral("NULL")); // Oracle: '' is NULL
            return i + 1;
        }
        if (t.isOp(u"/")) {
            // Oracle divides exactly; SQLite would divide integers as integers.
            emit(Token::Op, QStringLiteral("*"));
            // The factor goes before the division, so the dividend is already a real number: 7/2
            // becomes 7*1.0/2, which is 3.5.
            emit(Token::Number, QStringLiteral("1.0"));
            emit(Token::Op, t.text);
            return i + 1;
        }
        const Token* prev = prevSig();
        if ((t.is(u"CHAR") || t.is(u"BYTE")) && prev && prev->kind == Token::Number) {
            // The closing parenthesis is required, so "SELECT 10 BYTE FROM t" keeps its alias.
            const Token* next = sigAt(i + 1);
            if (next && next->isOp(u")"))
                return i + 1; // VARCHAR2(10 CHAR)
        }
        // A name written with blanks around its dot arrives in pieces; what follows the dot is
        // copied and not taken for a new name.
        if ((t.kind == Token::Word || t.kind == Token::Quoted) && !(prev && prev->isOp(u".")))
            return name(i);
        emit(t.kind, t.text);
        return i + 1;
    }

    // A dotted name starting at i, with an optional @link.
    size_t name(size_t i)
    {
        std::vector<const Token*> parts{&m_in[i]};
        size_t j = i + 1;
        // Joins only parts that touch their dots.
        while (j + 1 < m_in.size() && m_in[j].isOp(u".") &&
               (m_in[j + 1].kind == Token::Word || m_in[j + 1].kind == Token::Quoted)) {
            parts.push_back(&m_in[j + 1]);
            j += 2;
        }
        QString link;
        if (j + 1 < m_in.size() && m_in[j].isOp(u"@") && m_in[j + 1].kind == Token::Word) {
            link = m_in[j + 1].text.toUpper();
            j += 2;
        }
        QStringList names;
        for (const Token* p : parts)
            names << bare(*p);
        // Routines are looked up by the name without its link; the link is added only to the text
        // passed to the call.
        const QString full = names.join(u'.');
        const QString linked = link.isEmpty() ? full : full + u'@' + link;
        const Token* prev = prevSig();
        const Token* next = sigAt(j);
        const bool callParen = next && next->isOp(u"(");
        const QString last = names.back();

        // Must come before the schema rule below, which would read KORDA.SEQ.NEXTVAL as a column
        // of a table. With a link, KORDA.SEQ.NEXTVAL@MASTER becomes
        // korda_nextval('KORDA.SEQ@MASTER').
        if (parts.size() >= 2 && (last == u"NEXTVAL" || last == u"CURRVAL")) {
            names.removeLast();
            emit(Token::Word,
                 last == u"NEXTVAL" ? QStringLiteral("korda_nextval") : QStringLiteral("korda_currval"));
            emit(Token::Op, QStringLiteral("("));
            emit(Token::String,
                 quoteLiteral(link.isEmpty() ? names.join(u'.') : names.join(u'.') + u'@' + link));
            emit(Token::Op, QStringLiteral(")"));
            return j;
        }
        if (parts.size() == 1 && parts[0]->kind == Token::Word) {
            const Token& w = *parts[0];
            // fromDual() writes to the output, so it stands last and runs only once the word is
            // known to be DUAL after FROM.
            if (w.is(u"DUAL") && prev && prev->is(u"FROM") && fromDual())
                return j;
            // Before a parenthesis or a dot these words are a function or a qualifier, not the
            // pseudo-column.
            if (!callParen && !(next && next->isOp(u"."))) {
                if (w.is(u"SYSDATE") || w.is(u"CURRENT_DATE")) {
                    emit(Token::Word, QStringLiteral("korda_sysdate()"));
                    return j;
                }
                if (w.is(u"SESSIONTIMEZONE")) {
                    emit(Token::Word, QStringLiteral("korda_sessiontimezone()"));
                    return j;
                }
                if (w.is(u"USER") || w.is(u"UID")) {
                    emit(Token::Word,
                         w.is(u"USER") ? QStringLiteral("korda_user()") : QStringLiteral("korda_uid()"));
                    return j;
                }
            }
            if (w.is(u"MINUS")) {
                emit(Token::Word, QStringLiteral("EXCEPT"));
                return j;
            }
            if (w.is(u"WM_CONCAT") && callParen) {
                emit(Token::Word, QStringLiteral("group_concat"));
                return j;
            }
            // The parenthesis is needed here, so a column that shares a routine's name stays a
            // column.
            if (callParen && db::routines::findRoutine(full)) {
                emitCall(linked, j);
                return j;
            }
            // The link becomes a qualifier, which SQLite reads as an attached database: emp@master
            // becomes MASTER.emp.
            emit(Token::Word, link.isEmpty() ? w.text : link + u'.' + w.text);
            return j;
        }
        if (isKordaSchema(*parts[0])) {
            if (parts.size() == 2 && names[1] == u"DUAL" && prev && prev->is(u"FROM") && fromDual())
                return j;
            const bool registered = db::routines::findRoutine(full) != nullptr;
            const bool packaged = parts.size() == 3 && names[1].startsWith(u"PKG_");
            // After these words a parenthesis opens a column list, not arguments, as in "INSERT
            // INTO korda.emp (id)". Registered and PKG_ names are calls regardless.
            const bool tableContext = prev && (prev->is(u"INTO") || prev->is(u"TABLE") || prev->is(u"ON") ||
                                               prev->is(u"REFERENCES") || prev->is(u"INDEX") ||
                                               prev->is(u"VIEW") || prev->is(u"EXISTS"));
            if (registered || packaged || (parts.size() == 2 && callParen && !tableContext)) {
                emitCall(linked, j);
                return j;
            }
            // A second part exists here: lone unquoted words have returned above, and a lone
            // quoted one fails the schema test. So korda.emp.name becomes KORDA__EMP.name.
            QString table = names[0] + u"__" + names[1];
            if (!link.isEmpty())
                table = link + u'.' + table;
            emit(Token::Word, table);
            for (size_t k = 2; k < parts.size(); ++k) {
                emit(Token::Op, QStringLiteral("."));
                emit(parts[k]->kind, passText(*parts[k]));
            }
            return j;
        }
        // alias.column and other names pass through; a link prefixes the first part.
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k > 0)
                emit(Token::Op, QStringLiteral("."));
            emit(parts[k]->kind,
                 k == 0 && !link.isEmpty() ? link + u'.' + passText(*parts[k]) : passText(*parts[k]));
        }
        return j;
    }

    const Tokens& m_in;
    Tokens& m_out;
    // Set only when a parenthesis is the next significant token, and emptied when that token is
    // read.
    QString m_pendingCall;
    int m_readsDual = 0; // 0 not known yet, 1 read, -1 not read
};

} // namespace

void mapNames(const Tokens& in, Tokens& out)
{
    Mapper(in, out).run();
}

} // namespace db::dialect
