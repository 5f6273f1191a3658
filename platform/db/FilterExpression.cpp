/*
 * Compiles a filter text into a tree once and then tests records against it. The constructor runs
 * tokenize and the recursive-descent Parser, so a malformed filter raises DbError there and not
 * while records are being tested. Each matches call walks the finished tree with a short-lived
 * Evaluator, which fetches field values by name through the caller's reader. The tree is not
 * changed by a test, so one expression serves many records.
 */
#include "platform/db/FilterExpression.h"

#include "platform/db/DbError.h"

#include <vector>

namespace db {

// The kind decides which members count: And, Or and Compare use both children, Not and IsNull only
// left. Field uses name, and Literal uses value, where a Null value stands for the word NULL.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, Field, Literal } kind;
    QString op; // comparison operator
    QString name;
    rtl::Variant value;
    std::unique_ptr<Node> left, right;
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum Kind { Name, String, Number, Op, LParen, RParen, End } kind;
    QString text;
};

// Cuts the text into tokens and closes the list with End. The parser relies on that mark: it can
// peek without a bounds check, because taking End leads straight to fail.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    throw DbError(0, QStringLiteral("Filtro inválido: texto sem aspa final em %1").arg(s));
                if (s[i] == u'\'') {
                    // Two quotes in a row stand for one quote inside the text, so 'a''b' yields
                    // a'b; a single one ends it.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({Token::String, text});
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && s[i + 1].isDigit())) {
            // Starts past the first character, which may be the minus sign. A minus counts only
            // directly before a digit, as the grammar has no subtraction.
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == u'_' || c == u'[') {
            qsizetype j = i;
            QString name;
            if (c == u'[') {
                // Brackets allow names the plain form cannot hold, such as [Data Nota] with its
                // space; the brackets are not part of the name.
                j = s.indexOf(u']', i);
                if (j < 0)
                    throw DbError(0, QStringLiteral("Filtro inválido: %1").arg(s));
                name = s.mid(i + 1, j - i - 1);
                ++j;
            } else {
                while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.'))
                    ++j;
                name = s.mid(i, j - i);
            }
            out.push_back({Token::Name, name});
            i = j;
        } else if (c == u'(') {
            out.push_back({Token::LParen, {}});
            ++i;
        } else if (c == u')') {
            out.push_back({Token::RParen, {}});
            ++i;
        } else if (c == u'<' || c == u'>' || c == u'=') {
            QString op(c);
            // Joins <=, >= and <> into one token. The increment here passes the second character
            // and the one below passes the last.
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                op += s[++i];
            out.push_back({Token::Op, op});
            ++i;
        } else {
            throw DbError(0, QStringLiteral("Filtro inválido: caractere '%1' em %2").arg(c).arg(s));
        }
    }
    out.push_back({Token::End, {}});
    return out;
}

// One method per precedence level, each calling the next tighter one: or, and, not, comparison. So
// A = 1 or B = 2 and not C = 3 becomes Or(A = 1, And(B = 2, Not(C = 3))).
class Parser {
public:
    Parser(const QString& text)
        : m_text(text)
        , m_tokens(tokenize(text)) {}

    std::unique_ptr<Node> parse() {
        auto node = parseOr();
        // Without this check A = 1 B = 2 would be accepted with its tail ignored. An empty filter
        // also raises, since parseOperand meets End at once.
        if (peek().kind != Token::End)
            fail();
        return node;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    // Moves on only when the word matches, so callers can probe for optional words. Quoted text is
    // a String token and is never taken for a keyword.
    bool keyword(const char16_t* word) {
        if (peek().kind == Token::Name && peek().text.compare(QStringView(word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }
    [[noreturn]] void fail() const { throw DbError(0, QStringLiteral("Filtro inválido: %1").arg(m_text)); }

    static std::unique_ptr<Node> make(Node::Kind kind, std::unique_ptr<Node> l,
                                      std::unique_ptr<Node> r = {}) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        // Looping rather than recursing groups to the left: A or B or C becomes Or(Or(A, B), C).
        while (keyword(u"or"))
            left = make(Node::Or, std::move(left), parseAnd());
        return left;
    }
    std::unique_ptr<Node> parseAnd() {
        auto left = parseNot();
        while (keyword(u"and"))
            left = make(Node::And, std::move(left), parseNot());
        return left;
    }
    std::unique_ptr<Node> parseNot() {
        // Recursion allows repeated not. It binds looser than a comparison, so not A = 1 negates
        // the whole of A = 1.
        if (keyword(u"not"))
            return make(Node::Not, parseNot());
        return parseCompare();
    }
    std::unique_ptr<Node> parseCompare() {
        // Parentheses enclose whole conditions, not single operands: (A = 1) is accepted and (A) =
        // 1 raises.
        if (peek().kind == Token::LParen) {
            take();
            auto inner = parseOr();
            if (take().kind != Token::RParen)
                fail();
            return inner;
        }
        auto left = parseOperand();
        if (keyword(u"is")) {
            // IS NOT NULL has no node kind of its own; it is built as Not around IsNull.
            const bool negate = keyword(u"not");
            if (!keyword(u"null"))
                fail();
            auto node = make(Node::IsNull, std::move(left));
            return negate ? make(Node::Not, std::move(node)) : std::move(node);
        }
        // A lone operand is not a condition, so a filter naming just a Boolean field must be
        // written with a comparison.
        if (peek().kind != Token::Op)
            fail();
        auto node = make(Node::Compare, std::move(left), nullptr);
        node->op = take().text;
        node->right = parseOperand();
        return node;
    }
    std::unique_ptr<Node> parseOperand() {
        const Token t = take();
        auto node = std::make_unique<Node>();
        switch (t.kind) {
        case Token::String:
            node->kind = Node::Literal;
            node->value = rtl::Variant(t.text);
            break;
        case Token::Number:
            node->kind = Node::Literal;
            node->value = rtl::Variant(t.text.toDouble());
            break;
        case Token::Name:
            if (t.text.compare(u"null", Qt::CaseInsensitive) == 0) {
                // The value is left at its default, Null, which compare recognises. A quoted
                // 'null' remains ordinary text.
                node->kind = Node::Literal;
            } else {
                node->kind = Node::Field;
                node->name = t.text;
            }
            break;
        default:
            fail();
        }
        return node;
    }

    QString m_text;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
};

// Holds the reader by reference, so it must not outlive the matches call that creates it.
struct Evaluator {
    const FilterExpression::FieldReader& field;
    bool caseInsensitive;
    bool partial;

    rtl::Variant operand(const Node& n) const { return n.kind == Node::Field ? field(n.name) : n.value; }

    bool compare(const Node& n) const {
        const rtl::Variant a = operand(*n.left);
        const rtl::Variant b = operand(*n.right);
        // A literal NULL on the right turns = and <> into null tests; the ordering operators give
        // false.
        if (n.right->kind == Node::Literal && b.isNull()) // FIELD = NULL
            return n.op == u"=" ? a.isNull() : (n.op == u"<>" ? !a.isNull() : false);
        // A missing value fails each remaining comparison, even <>. Since Not simply inverts the
        // result, with A null A <> 5 is false but not A = 5 is true, unlike SQL's three-valued
        // logic.
        if (a.isNull() || b.isNull())
            return false;
        int c = 0;
        using T = rtl::Variant::Type;
        // One text side is enough to compare both as text, where '10' sorts before '9'.
        if (a.type() == T::String || b.type() == T::String) {
            QString x = a.toString();
            QString y = b.toString();
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // With partial matching on, = 'AB*' accepts 'ABC' and <> 'AB*' rejects it. The star is
            // special only at the end of a literal on the right; with ordering operators it is a
            // plain character.
            if (partial && n.right->kind == Node::Literal && y.endsWith(u'*') &&
                (n.op == u"=" || n.op == u"<>")) {
                const bool starts = x.startsWith(y.chopped(1), cs);
                return n.op == u"=" ? starts : !starts;
            }
            c = x.compare(y, cs);
        } else {
            const double x = a.toFloat();
            const double y = b.toFloat();
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (n.op == u"=")
            return c == 0;
        if (n.op == u"<>")
            return c != 0;
        if (n.op == u"<")
            return c < 0;
        if (n.op == u">")
            return c > 0;
        if (n.op == u"<=")
            return c <= 0;
        // Only >= is left of the operators handled above.
        return c >= 0;
    }

    bool eval(const Node& n) const {
        switch (n.kind) {
        case Node::And:
            // Short-circuits, so fields on the right are not read once the left side has settled
            // the result; the same holds for Or.
            return eval(*n.left) && eval(*n.right);
        case Node::Or:
            return eval(*n.left) || eval(*n.right);
        case Node::Not:
            return !eval(*n.left);
        case Node::IsNull:
            return operand(*n.left).isNull();
        case Node::Compare:
            return compare(n);
        case Node::Field:
        case Node::Literal:
            return operand(n).toBool();
        }
        return false;
    }
};

} // namespace

// The parser is a temporary; the nodes hold their own names and values, so nothing refers back to
// it or to the text.
FilterExpression::FilterExpression(const QString& text)
    : m_root(Parser(text).parse()) {}

// Defaulted here, after Node is defined, because deleting the tree needs the complete type.
FilterExpression::~FilterExpression() = default;

bool FilterExpression::matches(const FieldReader& field, bool caseInsensitive, bool partialCompare) const {
    return Evaluator{field, caseInsensitive, partialCompare}.eval(*m_root);
}

} // namespace db
