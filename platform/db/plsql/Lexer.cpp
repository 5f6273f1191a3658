/*
 * Turns the text of a block into a flat token list in one left-to-right pass. tokenize builds a
 * Scanner over the text, and its loop skips blanks and comments, notes the start position, then
 * lets scanOne choose a routine by the first character. The routines share one cursor, which they
 * leave just past the token so that the loop can record its end. Input that can't be tokenized
 * leaves through throwParseError, so no partial list is returned.
 */
#include "platform/db/plsql/Lexer.h"

#include "platform/db/DbError.h"

namespace plsql {

// The caller puts the PLS code into the message, as only the ORA-06550 prefix is added here. The
// message is substituted last, so a percent sign followed by a digit inside it is not taken for a
// placeholder.
void throwParseError(int line, int column, const QString& message) {
    throw db::DbError(6550,
                      QStringLiteral("ORA-06550: line %1, column %2: %3").arg(line).arg(column).arg(message));
}

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter();
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

class Scanner {
public:
    explicit Scanner(const QString& text)
        : m_text(text) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            skipBlanksAndComments();
            Token t;
            t.begin = m_pos;
            t.line = m_line;
            t.column = m_pos - m_lineStart + 1;
            if (m_pos >= m_text.size()) {
                t.kind = Token::Kind::End;
                t.end = m_pos;
                out.push_back(t);
                return out;
            }
            scanOne(t);
            t.end = m_pos;
            out.push_back(std::move(t));
        }
    }

private:
    // Lookahead past the end yields a null QChar, which matches no test made here, so callers can
    // peek without checking the length.
    QChar at(int i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    // Needs m_pos to be inside the text. Moving the cursor only through here keeps line and column
    // right, even when a string or comment spans lines.
    void advance() {
        if (m_text[m_pos] == u'\n') {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }

    void skipBlanksAndComments() {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c.isSpace()) {
                advance();
            } else if (c == u'-' && at(m_pos + 1) == u'-') {
                // Stops at the newline itself, which the blank branch then consumes and counts.
                while (m_pos < m_text.size() && m_text[m_pos] != u'\n')
                    advance();
            } else if (c == u'/' && at(m_pos + 1) == u'*') {
                // Saved first so that an unterminated comment is reported where it opens, not at
                // the end of the text.
                const int line = m_line, column = m_pos - m_lineStart + 1;
                advance();
                advance();
                while (m_pos < m_text.size() && !(m_text[m_pos] == u'*' && at(m_pos + 1) == u'/'))
                    advance();
                if (m_pos >= m_text.size())
                    throwParseError(line, column, QStringLiteral("PLS-00103: unterminated comment"));
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    void scanOne(Token& t) {
        const QChar c = m_text[m_pos];
        if (isIdentStart(c)) {
            while (m_pos < m_text.size() && isIdentPart(m_text[m_pos]))
                advance();
            t.kind = Token::Kind::Ident;
            // Only the token text is folded to upper case; begin and end still give the original
            // spelling.
            t.text = m_text.mid(t.begin, m_pos - t.begin).toUpper();
        } else if (c.isDigit() || (c == u'.' && at(m_pos + 1).isDigit())) {
            scanNumber(t);
        } else if (c == u'\'') {
            scanString(t);
        } else if (c == u'"') {
            advance();
            while (m_pos < m_text.size() && m_text[m_pos] != u'"')
                advance();
            if (m_pos >= m_text.size())
                throwParseError(t.line, t.column,
                                QStringLiteral("PLS-00103: unterminated quoted identifier"));
            t.kind = Token::Kind::QuotedIdent;
            t.text = m_text.mid(t.begin + 1, m_pos - t.begin - 1);
            // A letter or digit must follow the colon, so ":=" falls through to scanSymbol. Bind
            // names keep their case.
            advance();
        } else if (c == u':' && (isIdentStart(at(m_pos + 1)) || at(m_pos + 1).isDigit())) {
            advance();
            while (m_pos < m_text.size() && isIdentPart(m_text[m_pos]))
                advance();
            t.kind = Token::Kind::Bind;
            t.text = m_text.mid(t.begin + 1, m_pos - t.begin - 1);
        } else {
            scanSymbol(t);
        }
    }

    void scanNumber(Token& t) {
        while (at(m_pos).isDigit())
            advance();
        // "1..10" is a range, not the number "1."
        if (at(m_pos) == u'.' && at(m_pos + 1) != u'.') {
            advance();
            while (at(m_pos).isDigit())
                advance();
        }
        // The exponent is taken only if a digit follows, so "1e-3" is one number while "1e" gives
        // the number 1 and the identifier E.
        if ((at(m_pos) == u'e' || at(m_pos) == u'E') &&
            (at(m_pos + 1).isDigit() ||
             ((at(m_pos + 1) == u'+' || at(m_pos + 1) == u'-') && at(m_pos + 2).isDigit()))) {
            advance();
            advance();
            while (at(m_pos).isDigit())
                advance();
        }
        t.kind = Token::Kind::Number;
        t.text = m_text.mid(t.begin, m_pos - t.begin);
    }

    // A doubled quote stands for one: 'it''s' gives it's, and '' alone gives an empty text.
    void scanString(Token& t) {
        advance();
        QString value;
        for (;;) {
            if (m_pos >= m_text.size())
                throwParseError(t.line, t.column, QStringLiteral("PLS-00103: unterminated string literal"));
            if (m_text[m_pos] == u'\'') {
                if (at(m_pos + 1) == u'\'') {
                    value += u'\'';
                    advance();
                    advance();
                    continue;
                }
                advance();
                break;
            }
            value += m_text[m_pos];
            advance();
        }
        t.kind = Token::Kind::String;
        t.text = value;
    }

    void scanSymbol(Token& t) {
        // Tried before single characters, otherwise "<=" would split into two tokens. "!", "^",
        // "|" and ":" are accepted only as part of these pairs.
        static const char* const twoChar[] = {":=", "..", "||", "<=", ">=", "<>",
                                              "!=", "^=", "=>", "<<", ">>", "**"};
        const QString two = m_text.mid(m_pos, 2);
        for (const char* s : twoChar) {
            if (two == QLatin1String(s)) {
                advance();
                advance();
                t.kind = Token::Kind::Symbol;
                t.text = two;
                return;
            }
        }
        const QChar c = m_text[m_pos];
        if (!QStringLiteral("();,.+-*/=<>%@").contains(c))
            throwParseError(t.line, t.column,
                            QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(c));
        advance();
        t.kind = Token::Kind::Symbol;
        t.text = QString(c);
    }

    // Held by reference, so the text must outlive the Scanner.
    const QString& m_text;
    int m_pos = 0;
    int m_line = 1;
    int m_lineStart = 0;
};

} // namespace

std::vector<Token> tokenize(const QString& text) {
    return Scanner(text).run();
}

} // namespace plsql
