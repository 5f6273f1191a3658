/*
 * Cuts SQL text into tokens that cover every character in order, so joining them restores the
 * input. One index moves forward; each branch carries it past its token and then pushes the
 * stretch since the start. Malformed input raises no error: an unclosed comment or quote runs to
 * the end of the text.
 */
#include "platform/db/dialect/Lexer.h"

namespace db::dialect {

namespace {

bool wordStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// Digits, $ and # may continue a word but not start one.
bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

} // namespace

Tokens tokenize(const QString& sql) {
    Tokens out;
    tokenize(sql, out);
    return out;
}

void tokenize(const QString& sql, Tokens& out) {
    out.clear();
    out.reserve(static_cast<size_t>(sql.size() / 3));
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Tokens share the text's characters (no copy per token); they are only
    // used while the text they come from is alive.
    auto push = [&](Token::Kind kind, qsizetype start) {
        // Reads i when called, so a branch must move i to the token's end before it pushes.
        out.push_back({kind, QString::fromRawData(sql.constData() + start, i - start)});
    };
    while (i < n) {
        const qsizetype start = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(Token::Space, start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The line break is left for the following Space token, so it survives if the comment
            // is dropped.
            while (i < n && sql[i] != u'\n')
                ++i;
            push(Token::Comment, start);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(Token::Comment, start);
        } else if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote is part of the content: 'it''s' is one token of seven
                    // characters, outer quotes included.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == u'\'' ? Token::String : Token::Quoted, start);
        } else if (wordStart(c)) {
            while (i < n && wordChar(sql[i]))
                ++i;
            push(Token::Word, start);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            // The exponent counts only if a digit follows, with or without a sign: "1E+5" is one
            // number, but "1end" is the number 1 and a word.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E') && i + 1 < n &&
                (sql[i + 1].isDigit() ||
                 ((sql[i + 1] == u'+' || sql[i + 1] == u'-') && i + 2 < n && sql[i + 2].isDigit()))) {
                i += 2;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            // ":=" does not match here, since "=" is no word character, and is left to the
            // operator pairs.
            push(Token::Number, start);
        } else if (c == u':' && i + 1 < n && (wordChar(sql[i + 1]))) {
            ++i;
            while (i < n && wordChar(sql[i]))
                ++i;
            push(Token::Bind, start);
        } else if (c == u'(') {
            // "(+)" with optional blanks is Oracle's outer-join mark.
            qsizetype j = i + 1;
            // Looks ahead without moving i, so "(+1)" falls back to a plain parenthesis.
            while (j < n && sql[j].isSpace())
                ++j;
            if (j < n && sql[j] == u'+') {
                qsizetype k = j + 1;
                while (k < n && sql[k].isSpace())
                    ++k;
                if (k < n && sql[k] == u')') {
                    i = k + 1;
                    push(Token::OuterMark, start);
                    continue;
                }
            }
            ++i;
            push(Token::Op, start);
        } else {
            static const char16_t* const pairs[] = {u"||", u"<=", u">=", u"<>", u"!=", u":=", u"=>", u"^="};
            bool matched = false;
            for (const char16_t* p : pairs) {
                if (i + 1 < n && sql[i] == QChar(p[0]) && sql[i + 1] == QChar(p[1])) {
                    i += 2;
                    matched = true;
                    break;
                }
            }
            // An unknown character becomes an operator of its own, so the loop moves on whatever
            // the input.
            if (!matched)
                ++i;
            push(Token::Op, start);
        }
    }
}

QString render(const Tokens& tokens) {
    qsizetype size = 0;
    for (const Token& t : tokens)
        size += t.text.size();
    QString out;
    out.reserve(size);
    for (const Token& t : tokens)
        out += t.text;
    return out;
}

} // namespace db::dialect
