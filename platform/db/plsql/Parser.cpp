/*
 * Turns the text of an anonymous PL/SQL block into a tree of nodes, resolving variable, cursor,
 * exception and routine names to what was declared. The text is tokenized once and then walked by
 * recursive descent: blocks open scopes and parse statements, statements parse expressions, and
 * embedded SQL is cut out as a token range and passed to SqlRewriter together with a lookup into
 * the scopes. The methods share the token position, the stack of scopes and a few counters that
 * tell whether the position is inside a loop, a handler or a function. A local name must be
 * declared before its use, because a lookup sees the scopes as they stand at that moment. The
 * first error throws, so a caller gets either a whole tree or none.
 */
#include "platform/db/plsql/Parser.h"

#include "platform/db/plsql/DateFormat.h"
#include "platform/db/plsql/Errors.h"
#include "platform/db/plsql/Functions.h"
#include "platform/db/plsql/Lexer.h"
#include "platform/db/plsql/SqlRewriter.h"
#include "platform/rtl/Stack.h"

namespace plsql {

using namespace ast;
using Kind = Token::Kind;

namespace {

// One parser serves one text and one call of run(): the position, the scopes and the exception ids
// simply carry on from where they were left.
class Parser {
public:
    // The text is held by reference and must outlive the parser. The token list does not change
    // after this, which is why methods can keep a const Token& while they read on.
    explicit Parser(const QString& text)
        : m_text(text)
        , m_tokens(tokenize(text)) {}

    // Parses the outer block and then insists that nothing but terminators follows, so a second
    // block in the same text is an error.
    std::unique_ptr<BlockNode> run() {
        auto block = parseBlock(QString());
        // The block has already consumed the semicolon after its END; what is skipped here is
        // extra, such as the slash that ends a block in a script.
        while (peek().isSymbol(u"/") || peek().isSymbol(u";"))
            next();
        if (peek().kind != Kind::End)
            error(peek(),
                  QStringLiteral("PLS-00103: Encountered the symbol \"%1\" after the end of the block")
                      .arg(peek().text));
        return block;
    }

private:
    // ---- tokens -------------------------------------------------------
    const Token& peek(int ahead = 0) const {
        // The index is clamped to the last token, so looking ahead near the end yields that token
        // again instead of reading past the list.
        const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[i];
    }
    // The position may move past the last token; the clamp here and in peek() keeps returning that
    // token.
    const Token& next() { return m_tokens[std::min(m_pos++, m_tokens.size() - 1)]; }
    // The accept methods move on only when they match, so a failed try costs nothing and
    // alternatives can be tested in sequence. The expect methods are the same tests with an error
    // on failure.
    bool acceptWord(QStringView w) {
        if (!peek().isWord(w))
            return false;
        ++m_pos;
        return true;
    }
    bool acceptSymbol(QStringView s) {
        if (!peek().isSymbol(s))
            return false;
        ++m_pos;
        return true;
    }
    [[noreturn]] void error(const Token& t, const QString& message) const {
        throwParseError(t.line, t.column, message);
    }
    // Reports the token at the current position, so it has to be called before that token is
    // consumed. The end of the text gets a readable name in place of the token's own text.
    [[noreturn]] void expected(const QString& what) const {
        const Token& t = peek();
        const QString seen = t.kind == Kind::End ? QStringLiteral("end-of-file") : t.text;
        error(t,
              QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting %2").arg(seen, what));
    }
    void expectWord(QStringView w) {
        if (!acceptWord(w))
            expected(w.toString());
    }
    void expectSymbol(QStringView s) {
        if (!acceptSymbol(s))
            expected(QStringLiteral("\"%1\"").arg(s));
    }
    // Names are stored and compared in upper case, so a declaration and its later use match
    // however they were typed.
    QString expectName() {
        if (peek().kind != Kind::Ident && peek().kind != Kind::QuotedIdent)
            expected(QStringLiteral("an identifier"));
        return next().text.toUpper();
    }
    static SourcePos posOf(const Token& t) { return {t.line, t.column}; }

    // Statements and expressions are parsed, and later run, recursively: a
    // nesting past this is refused before it can exhaust the stack.
    static constexpr int kMaxNesting = 1000;
    // Guard for one level of recursion, taken by statements, expressions, NOT and signs. One pair
    // of parentheses costs three levels (parseExpr, parseNot, parseUnary), so in an assignment of
    // the outer block 332 nested pairs give 1 + 3 * 333 = 1000 and pass, while one more is
    // refused.
    struct Nesting {
        Parser& parser;
        explicit Nesting(Parser& p)
            : parser(p) {
            // The stack is checked as well as the count, because the room used per level and the
            // size of the thread's stack vary.
            if (++parser.m_nesting > kMaxNesting || rtl::stackLow())
                parser.error(parser.peek(), QStringLiteral("PLS-00123: program too large (nested too deep)"));
        }
        ~Nesting() { --parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };

    // ---- scopes -------------------------------------------------------
    struct Symbol {
        // Already in upper case, as expectName() returns it; find() compares it exactly.
        QString name;
        enum class What { Variable, Record, Cursor, Exception, Routine } what;
        // Index of the owning scope in m_scopes, 0 being the outer block. Together with the slot
        // it forms the reference stored in the tree.
        int depth = 0;
        // Position within the scope's frame, or -1 for a routine, which takes no slot.
        int slot = 0;
        TypeSpec type;
        // Not owned: the Routine belongs to the block that declares it, and its address stays the
        // same when the list of routines grows.
        const Routine* routine = nullptr;
        // Ids are given out from 1, so 0 means that the symbol is no exception.
        int exceptionId = 0;
        bool constant = false;
    };
    // Names and slot count of one frame while it is being parsed. Blocks, routine bodies and FOR
    // loops push one; it is popped when their text ends, so the tree must not point into it.
    struct Scope {
        BlockNode* block = nullptr; // null for a loop's own frame
        std::vector<Symbol> symbols;
        // Number of slots handed out so far. It does not shrink when names are hidden, so a slot
        // is not used twice within a scope.
        int slots = 0;
    };

    int depth() const { return int(m_scopes.size()) - 1; }

    // Searches from the innermost scope outwards, so an inner declaration hides an outer one of
    // the same name. The result is null when nothing matches, and it points into a symbol vector,
    // so it must not be kept across a later declare() in that scope.
    const Symbol* find(const QString& name) const {
        for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s) {
            for (auto it = s->symbols.rbegin(); it != s->symbols.rend(); ++it) {
                if (it->name == name)
                    return &*it;
            }
        }
        return nullptr;
    }

    // Adds a name to the innermost scope and gives it the next slot. The same name in an outer
    // scope is allowed; in the same scope it is an error, reported at the given token.
    Symbol& declare(const QString& name, Symbol::What what, const Token& at) {
        Scope& scope = m_scopes.back();
        for (const Symbol& s : scope.symbols) {
            if (s.name == name)
                error(at,
                      QStringLiteral("PLS-00371: at most one declaration for '%1' is permitted").arg(name));
        }
        Symbol s;
        s.name = name;
        s.what = what;
        s.depth = depth();
        // For a block's scope the slot equals the index in its decls, as long as a declaration
        // that takes a slot is followed by one addDecl(). Routines go to another list, so they
        // must not use up a number.
        s.slot = what == Symbol::What::Routine ? -1 : scope.slots++;
        scope.symbols.push_back(s);
        // The reference is good until the next declaration in this scope, which may move the
        // vector; callers fill in the remaining fields at once.
        return scope.symbols.back();
    }

    // Appends the tree's record of a declaration. It needs a scope that has a block: a FOR loop's
    // frame has none, so parseFor() calls declare() alone.
    Decl& addDecl(const QString& name, const TypeSpec& type) {
        BlockNode* block = m_scopes.back().block;
        block->decls.push_back(Decl{});
        Decl& d = block->decls.back();
        d.name = name;
        d.type = type;
        return d;
    }

    // ---- blocks -------------------------------------------------------
    std::unique_ptr<BlockNode> parseBlock(const QString& label) {
        // DECLARE is optional, but the scope is pushed in either case, so a plain BEGIN block also
        // has a depth of its own.
        auto block = std::make_unique<BlockNode>();
        block->label = label;
        block->pos = posOf(peek());
        // Pushed before depth() is read: the depth is the index of the top scope, so the outer
        // block gets 0 and a block directly inside it 1.
        m_scopes.push_back(Scope{block.get(), {}, 0});
        block->depth = depth();
        if (acceptWord(u"DECLARE"))
            parseDeclarations();
        parseBody(*block);
        // From here on the names of this block can no longer be found; references already stored
        // in the tree are depth and slot numbers and stay meaningful.
        m_scopes.pop_back();
        return block;
    }

    // BEGIN statements [EXCEPTION handlers] END [name] ;
    void parseBody(BlockNode& block) {
        expectWord(u"BEGIN");
        // Stopping at EXCEPTION as well as END leaves the choice between handlers and the end of
        // the block to the code below.
        block.body = parseStatements({u"EXCEPTION", u"END"});
        if (block.body.empty())
            expected(QStringLiteral("a statement"));
        if (acceptWord(u"EXCEPTION")) {
            while (peek().isWord(u"WHEN"))
                block.handlers.push_back(parseHandler());
            if (block.handlers.empty())
                expected(QStringLiteral("WHEN"));
        }
        expectWord(u"END");
        // The optional name after END is read past and not compared with the label.
        if (peek().kind == Kind::Ident)
            next();
        expectSymbol(u";");
    }

    // Parses WHEN name OR name THEN statements. The conditions gather in one handler: predefined
    // exceptions as codes, declared ones as ids, and OTHERS as a flag.
    Handler parseHandler() {
        expectWord(u"WHEN");
        Handler h;
        do {
            const Token& t = peek();
            const QString name = expectName();
            if (name == QLatin1String("OTHERS")) {
                h.others = true;
            } else if (const int c = predefinedCode(name)) {
                // A predefined name is tried before the scopes, so it wins over a declared
                // exception of the same name. A code of 0 means that the name is not predefined,
                // and the next branch is tried.
                h.codes.push_back(c);
            } else if (const Symbol* s = find(name); s && s->what == Symbol::What::Exception) {
                h.exceptionIds.push_back(s->exceptionId);
            } else {
                error(t, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
            }
        } while (acceptWord(u"OR"));
        expectWord(u"THEN");
        // A counter and not a flag, because a handler may contain a block with handlers of its
        // own. While it is above 0, a RAISE without a name is accepted.
        ++m_inHandler;
        h.body = parseStatements({u"WHEN", u"END"});
        --m_inHandler;
        if (h.body.empty())
            expected(QStringLiteral("a statement"));
        return h;
    }

    // Reads declarations up to BEGIN and leaves that word for parseBody(). Both a DECLARE section
    // and a routine's declarations, which have no DECLARE word, come through here.
    void parseDeclarations() {
        while (!peek().isWord(u"BEGIN")) {
            if (peek().kind == Kind::End)
                expected(QStringLiteral("BEGIN"));
            if (peek().isWord(u"PROCEDURE") || peek().isWord(u"FUNCTION"))
                parseRoutine();
            else if (peek().isWord(u"CURSOR"))
                parseCursor();
            else if (peek().isWord(u"PRAGMA") || peek().isWord(u"TYPE") || peek().isWord(u"SUBTYPE"))
                error(peek(),
                      QStringLiteral("PLS-00103: the declaration %1 is not supported here").arg(peek().text));
            else
                parseVariable();
        }
    }

    // Parses either "name EXCEPTION;" or "name [CONSTANT] type [NOT NULL] [:= value];".
    void parseVariable() {
        const Token& at = peek();
        const QString name = expectName();
        if (acceptWord(u"EXCEPTION")) {
            Symbol& s = declare(name, Symbol::What::Exception, at);
            // The number is unique over the whole text, so two exceptions with the same name in
            // different scopes remain distinct.
            s.exceptionId = ++m_exceptionIds;
            Decl& d = addDecl(name, {TypeKind::Exception, 0});
            d.exceptionId = s.exceptionId;
            expectSymbol(u";");
            return;
        }
        const bool constant = acceptWord(u"CONSTANT");
        const TypeSpec type = parseType();
        bool notNull = false;
        if (acceptWord(u"NOT")) {
            expectWord(u"NULL");
            notNull = true;
        }
        ExprPtr init;
        // A constant or NOT NULL variable has to start with a value, so leaving out the
        // initializer is an error for those two and leaves init null for the rest.
        if (acceptSymbol(u":=") || acceptWord(u"DEFAULT"))
            init = parseExpr();
        else if (constant || notNull)
            expected(QStringLiteral("\":=\""));
        expectSymbol(u";");
        // Declared after the initializer has been parsed, so in "x NUMBER := x" the second x is
        // looked up in the enclosing scopes and not found as the new variable itself.
        Symbol& s =
            declare(name, type.kind == TypeKind::Record ? Symbol::What::Record : Symbol::What::Variable, at);
        s.type = type;
        s.constant = constant;
        Decl& d = addDecl(name, type);
        d.constant = constant;
        d.notNull = notNull;
        d.init = std::move(init);
    }

    // Reads a type name with its optional size, or takes the type from something else through
    // %TYPE or %ROWTYPE. A plain name has to be in the table below; errors point at the first
    // token of the type.
    TypeSpec parseType() {
        const Token& at = peek();
        QString name = expectName();
        QStringList parts{name};
        while (acceptSymbol(u"."))
            parts << expectName();
        if (acceptSymbol(u"%")) {
            // %ROWTYPE gives a record whatever stands before it. Its columns are not known here,
            // so field names of a record are not checked by this parser.
            const QString attr = expectName();
            if (attr == QLatin1String("ROWTYPE"))
                return {TypeKind::Record, 0};
            if (attr != QLatin1String("TYPE"))
                error(at, QStringLiteral("PLS-00208: '%1' is not a type attribute").arg(attr));
            // One part, as in v%TYPE, names a variable in scope and copies its type, length
            // included. With more parts, as in t.col%TYPE, it is taken as a table column.
            if (parts.size() == 1) {
                const Symbol* s = find(name);
                if (!s || (s->what != Symbol::What::Variable && s->what != Symbol::What::Record))
                    error(at, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
                return s->type;
            }
            return {TypeKind::Any, 0}; // a table column's type: the column's value is kept as it comes
        }
        if (parts.size() > 1)
            error(at, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(parts.join(u'.')));
        // Stays 0 when no size is written.
        int length = 0;
        if (acceptSymbol(u"(")) {
            if (peek().kind != Kind::Number)
                expected(QStringLiteral("a number"));
            length = next().text.toInt();
            // The scale in NUMBER(10,2) is read past: 10 becomes the length here, and the return
            // below drops that too, since the type is not a Varchar.
            if (acceptSymbol(u","))
                next();
            // VARCHAR2(30 CHAR) and VARCHAR2(30 BYTE) both give 30; the unit is not kept.
            if (!acceptWord(u"CHAR"))
                acceptWord(u"BYTE");
            expectSymbol(u")");
        }
        // Many SQL names share a few kinds, so CLOB and CHAR are handled as Varchar and TIMESTAMP
        // as Date. A name missing here is reported as undeclared.
        static const struct {
            const char* name;
            TypeKind kind;
        } types[] = {{"NUMBER", TypeKind::Number},
                     {"NUMERIC", TypeKind::Number},
                     {"DECIMAL", TypeKind::Number},
                     {"FLOAT", TypeKind::Number},
                     {"REAL", TypeKind::Number},
                     {"INTEGER", TypeKind::Integer},
                     {"INT", TypeKind::Integer},
                     {"PLS_INTEGER", TypeKind::Integer},
                     {"BINARY_INTEGER", TypeKind::Integer},
                     {"NATURAL", TypeKind::Integer},
                     {"POSITIVE", TypeKind::Integer},
                     {"SMALLINT", TypeKind::Integer},
                     {"VARCHAR2", TypeKind::Varchar},
                     {"VARCHAR", TypeKind::Varchar},
                     {"NVARCHAR2", TypeKind::Varchar},
                     {"CHAR", TypeKind::Varchar},
                     {"NCHAR", TypeKind::Varchar},
                     {"LONG", TypeKind::Varchar},
                     {"CLOB", TypeKind::Varchar},
                     {"STRING", TypeKind::Varchar},
                     {"DATE", TypeKind::Date},
                     {"TIMESTAMP", TypeKind::Date},
                     {"BOOLEAN", TypeKind::Boolean}};
        for (const auto& t : types) {
            // The length is carried for character types alone: VARCHAR2(30) gives 30, FLOAT(30)
            // gives 0.
            if (name == QLatin1String(t.name))
                return {t.kind, t.kind == TypeKind::Varchar ? length : 0};
        }
        error(at, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
    }

    // Declares the cursor, then its parameters in the same scope so that the query can refer to
    // them, and finally hides the parameters again.
    void parseCursor() {
        expectWord(u"CURSOR");
        const Token& at = peek();
        const QString name = expectName();
        declare(name, Symbol::What::Cursor, at);
        addDecl(name, {TypeKind::Cursor, 0});
        // An index is kept, not a reference, because adding the parameters below may move the
        // elements of decls.
        const size_t cursorIndex = m_scopes.back().block->decls.size() - 1;
        // Parameters take hidden slots after the cursor's own and are visible
        // only inside its query.
        const size_t visibleBefore = m_scopes.back().symbols.size();
        // The three lists run in parallel, one entry per parameter; a parameter without a default
        // has a null entry in the last.
        std::vector<int> paramSlots;
        std::vector<TypeSpec> paramTypes;
        std::vector<ExprPtr> defaults;
        if (acceptSymbol(u"(")) {
            do {
                const Token& p = peek();
                const QString pname = expectName();
                acceptWord(u"IN");
                const TypeSpec type = parseType();
                ExprPtr def;
                if (acceptSymbol(u":=") || acceptWord(u"DEFAULT"))
                    def = parseExpr();
                // Declared after its own default, which therefore can refer to earlier parameters
                // but not to itself.
                Symbol& ps = declare(pname, Symbol::What::Variable, p);
                ps.type = type;
                addDecl(pname, type);
                paramSlots.push_back(ps.slot);
                paramTypes.push_back(type);
                defaults.push_back(std::move(def));
            } while (acceptSymbol(u","));
            expectSymbol(u")");
        }
        expectWord(u"IS");
        if (!peek().isWord(u"SELECT") && !peek().isWord(u"WITH"))
            expected(QStringLiteral("SELECT"));
        SqlPtr query = parseSqlUntilSemicolon();
        // Drops the parameter names but neither their slots nor their decls. With CURSOR c(a, b)
        // as the first declaration, c has slot 0, a has 1 and b has 2, and the next variable gets
        // 3, in step with its index in decls.
        m_scopes.back().symbols.resize(visibleBefore);
        Decl& d = m_scopes.back().block->decls[cursorIndex];
        d.query = std::move(query);
        d.paramSlots = std::move(paramSlots);
        d.paramTypes = std::move(paramTypes);
        d.paramDefaults = std::move(defaults);
    }

    // Parses a local procedure or function into a Routine owned by the enclosing block. Its
    // parameters and its declarations share the scope of its body, so a local with a parameter's
    // name is a duplicate.
    void parseRoutine() {
        const bool isFunction = next().isWord(u"FUNCTION");
        const Token& at = peek();
        auto routine = std::make_unique<Routine>();
        routine->name = expectName();
        routine->isFunction = isFunction;
        // The name is declared in the enclosing scope before the body is read, which is what lets
        // the routine call itself.
        Symbol& s = declare(routine->name, Symbol::What::Routine, at);
        s.routine = routine.get();
        // The plain pointer is needed because ownership moves to the block on the next line, while
        // the routine is still being filled in.
        Routine* r = routine.get();
        m_scopes.back().block->routines.push_back(std::move(routine));

        r->body = std::make_unique<BlockNode>();
        r->body->label = r->name;
        r->body->pos = posOf(at);
        // The enclosing scopes stay on the stack beneath this one, so the body can use the
        // variables of the blocks around it.
        m_scopes.push_back(Scope{r->body.get(), {}, 0});
        r->body->depth = depth();
        if (acceptSymbol(u"(")) {
            do {
                const Token& p = peek();
                Param param;
                param.name = expectName();
                // Nothing and IN leave both flags as they start, IN OUT also sets out, and OUT
                // alone clears in.
                if (acceptWord(u"IN")) {
                    param.out = acceptWord(u"OUT");
                } else if (acceptWord(u"OUT")) {
                    param.in = false;
                    param.out = true;
                }
                // NOCOPY is accepted and not recorded.
                acceptWord(u"NOCOPY");
                param.type = parseType();
                if (acceptSymbol(u":=") || acceptWord(u"DEFAULT"))
                    param.defaultValue = parseExpr();
                Symbol& ps = declare(
                    param.name,
                    param.type.kind == TypeKind::Record ? Symbol::What::Record : Symbol::What::Variable, p);
                ps.type = param.type;
                addDecl(param.name, param.type);
                // The parameter list is complete before the body is parsed, so a recursive call
                // inside it is checked against the right number and names.
                r->params.push_back(std::move(param));
            } while (acceptSymbol(u","));
            expectSymbol(u")");
        }
        if (isFunction) {
            expectWord(u"RETURN");
            r->returnType = parseType();
        }
        if (!acceptWord(u"IS"))
            expectWord(u"AS");
        parseDeclarations();
        // The old value is restored afterwards, because a procedure may be declared inside a
        // function: RETURN takes no value in the inner one and needs one again in the outer one.
        const int before = m_inFunction;
        m_inFunction = isFunction ? 1 : 0;
        parseBody(*r->body);
        m_inFunction = before;
        m_scopes.pop_back();
    }

    // ---- statements ---------------------------------------------------
    StmtList parseStatements(std::initializer_list<QStringView> stops) {
        // Collects statements until one would start with a stop word, which is left for the
        // caller. The words are tested only at the start of a statement, so the END of a nested IF
        // or loop is consumed by that statement and does not end this list. Whether an empty list
        // is allowed is up to the caller.
        StmtList out;
        for (;;) {
            // Running out of text is an error here, which also keeps the loop from going on
            // forever at the last token.
            const Token& t = peek();
            if (t.kind == Kind::End)
                expected(QStringLiteral("END"));
            bool stop = false;
            for (QStringView s : stops)
                stop = stop || t.isWord(s);
            if (stop)
                return out;
            out.push_back(parseStatement());
        }
    }

    // Creates a statement with its kind and source position; the fields that matter for the kind
    // are set by the caller.
    StmtPtr make(StmtKind kind, const Token& at) {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->pos = posOf(at);
        return s;
    }

    // Chooses the parser for one statement by its first word. Anything that is not a known keyword
    // is left to parseAssignmentOrCall().
    StmtPtr parseStatement() {
        const Nesting nesting(*this);
        QString label;
        if (acceptSymbol(u"<<")) {
            label = expectName();
            expectSymbol(u">>");
            // The label is handed on only to loops and blocks, so it is refused in front of other
            // statements.
            if (!peek().isWord(u"LOOP") && !peek().isWord(u"WHILE") && !peek().isWord(u"FOR") &&
                !peek().isWord(u"BEGIN") && !peek().isWord(u"DECLARE"))
                expected(QStringLiteral("a loop or a block after the label"));
        }
        const Token& k = peek();
        if (k.kind == Kind::Ident) {
            const QString& w = k.text;
            // Both tokens are tested before either is consumed, so NULL counts as a statement only
            // when a semicolon follows directly.
            if (w == QLatin1String("NULL") && peek(1).isSymbol(u";")) {
                next();
                next();
                return make(StmtKind::Null, k);
            }
            if (w == QLatin1String("IF"))
                return parseIf();
            if (w == QLatin1String("CASE"))
                return parseCaseStatement();
            if (w == QLatin1String("LOOP") || w == QLatin1String("WHILE"))
                return parseLoop(label);
            if (w == QLatin1String("FOR"))
                return parseFor(label);
            if (w == QLatin1String("EXIT") || w == QLatin1String("CONTINUE"))
                return parseExit();
            if (w == QLatin1String("BEGIN") || w == QLatin1String("DECLARE")) {
                auto s = make(StmtKind::Block, k);
                s->block = parseBlock(label);
                return s;
            }
            if (w == QLatin1String("SELECT") || w == QLatin1String("INSERT") ||
                w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") || w == QLatin1String("MERGE") ||
                w == QLatin1String("LOCK") || w == QLatin1String("WITH")) {
                auto s = make(StmtKind::Sql, k);
                s->sql = parseSqlUntilSemicolon();
                // A query whose rows go nowhere is refused. INSERT, UPDATE, DELETE, MERGE and LOCK
                // are not held to this.
                if ((w == QLatin1String("SELECT") || w == QLatin1String("WITH")) && !s->sql->selectInto)
                    error(k,
                          QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
                return s;
            }
            if (w == QLatin1String("OPEN") || w == QLatin1String("FETCH") || w == QLatin1String("CLOSE"))
                return parseCursorStatement();
            if (w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK") ||
                w == QLatin1String("SAVEPOINT"))
                return parseTransaction();
            if (w == QLatin1String("RAISE"))
                return parseRaise();
            if (w == QLatin1String("RETURN"))
                return parseReturn();
            if (w == QLatin1String("EXECUTE") || w == QLatin1String("GOTO"))
                error(k, QStringLiteral("PLS-00103: the statement %1 is not supported").arg(w));
        }
        return parseAssignmentOrCall();
    }

    // Condition i belongs to bodies[i], with IF first and one more pair per ELSIF. With two ELSIF
    // branches and an ELSE there are three pairs and elseBody.
    StmtPtr parseIf() {
        auto s = make(StmtKind::If, next());
        do {
            s->conds.push_back(parseExpr());
            expectWord(u"THEN");
            s->bodies.push_back(parseStatements({u"ELSIF", u"ELSE", u"END"}));
        } while (acceptWord(u"ELSIF"));
        if (acceptWord(u"ELSE")) {
            // The flag separates an ELSE without statements from no ELSE at all; elseBody is empty
            // in both cases.
            s->hasElse = true;
            s->elseBody = parseStatements({u"END"});
        }
        expectWord(u"END");
        expectWord(u"IF");
        expectSymbol(u";");
        return s;
    }

    // Handles both forms: "CASE x WHEN 1" stores x in expr and the values in conds, while "CASE
    // WHEN x = 1" leaves expr null and conds holds conditions.
    StmtPtr parseCaseStatement() {
        auto s = make(StmtKind::Case, next());
        if (!peek().isWord(u"WHEN"))
            s->expr = parseExpr();
        while (acceptWord(u"WHEN")) {
            s->conds.push_back(parseExpr());
            expectWord(u"THEN");
            s->bodies.push_back(parseStatements({u"WHEN", u"ELSE", u"END"}));
        }
        if (s->conds.empty())
            expected(QStringLiteral("WHEN"));
        if (acceptWord(u"ELSE")) {
            s->hasElse = true;
            s->elseBody = parseStatements({u"END"});
        }
        expectWord(u"END");
        expectWord(u"CASE");
        expectSymbol(u";");
        return s;
    }

    // Common tail of the loop kinds, from LOOP to the closing semicolon. The caller has already
    // read the head and, for FOR, has declared the loop variable.
    void parseLoopBody(Stmt& s) {
        expectWord(u"LOOP");
        // Lets EXIT and CONTINUE know that they are inside a loop; nested loops add up.
        ++m_loops;
        s.body = parseStatements({u"END"});
        --m_loops;
        if (s.body.empty())
            expected(QStringLiteral("a statement"));
        expectWord(u"END");
        expectWord(u"LOOP");
        if (peek().kind == Kind::Ident)
            next();
        expectSymbol(u";");
    }

    // A plain LOOP leaves expr null, a WHILE loop keeps its condition there.
    StmtPtr parseLoop(const QString& label) {
        const Token& at = peek();
        auto s = make(at.isWord(u"WHILE") ? StmtKind::While : StmtKind::Loop, at);
        s->label = label;
        if (acceptWord(u"WHILE"))
            s->expr = parseExpr();
        parseLoopBody(*s);
        return s;
    }

    // Tells three forms apart by looking ahead: a query in parentheses, a declared cursor, and a
    // numeric range. The first two give ForQuery, the last ForRange.
    StmtPtr parseFor(const QString& label) {
        const Token& at = next();
        const Token& varTok = peek();
        const QString var = expectName();
        expectWord(u"IN");
        StmtPtr s;
        // The word after the parenthesis decides, since a range may also begin with one, as in (a
        // + 1)..10.
        if (peek().isSymbol(u"(") && (peek(1).isWord(u"SELECT") || peek(1).isWord(u"WITH"))) {
            s = make(StmtKind::ForQuery, at);
            // Steps over the opening parenthesis; the call below runs up to the matching closing
            // one and consumes it.
            next();
            s->sql = parseSqlUntilCloseParen();
        } else if (const Symbol* c = peek().kind == Kind::Ident ? find(peek().text) : nullptr;
                   c && c->what == Symbol::What::Cursor && !peek(1).isSymbol(u"..")) {
            s = make(StmtKind::ForQuery, at);
            next();
            s->overCursor = true;
            // The cursor is stored as depth and slot, with no field.
            s->cursor = {c->depth, c->slot, {}};
            parseCursorArgs(*s);
        } else {
            s = make(StmtKind::ForRange, at);
            s->reverse = acceptWord(u"REVERSE");
            // Low bound first, then high, in the order written, also with REVERSE, which is kept
            // as a flag.
            s->expr = parseExpr();
            expectSymbol(u"..");
            s->high = parseExpr();
        }
        s->label = label;
        // The loop variable gets a frame of its own, pushed after the range, query or arguments
        // are parsed. In "FOR i IN i..10" the i of the bound is therefore an outer one.
        m_scopes.push_back(Scope{nullptr, {}, 0});
        s->loopDepth = depth();
        // It is the first symbol in a new frame, so its slot is 0 and loopDepth is enough to find
        // it.
        Symbol& v = declare(
            var, s->kind == StmtKind::ForRange ? Symbol::What::Variable : Symbol::What::Record, varTok);
        v.type = {s->kind == StmtKind::ForRange ? TypeKind::Integer : TypeKind::Record, 0};
        // Marked constant so that parseTarget() refuses to assign to the loop variable.
        v.constant = true;
        parseLoopBody(*s);
        m_scopes.pop_back();
        return s;
    }

    // The list is optional and may be empty: "c" and "c()" both leave args empty.
    void parseCursorArgs(Stmt& s) {
        if (acceptSymbol(u"(")) {
            if (!peek().isSymbol(u")")) {
                do
                    s.args.push_back(parseExpr());
                while (acceptSymbol(u","));
            }
            expectSymbol(u")");
        }
    }

    // Parses EXIT or CONTINUE with an optional label and condition. A null expr means that the
    // jump is unconditional.
    StmtPtr parseExit() {
        const Token& at = next();
        auto s = make(at.isWord(u"EXIT") ? StmtKind::Exit : StmtKind::Continue, at);
        if (m_loops == 0)
            error(
                at,
                QStringLiteral("PLS-00376: illegal %1 statement; it must appear inside a loop").arg(at.text));
        // WHEN has to be ruled out first, or in "EXIT WHEN done" it would be taken for the label.
        if (peek().kind == Kind::Ident && !peek().isWord(u"WHEN"))
            s->label = expectName();
        if (acceptWord(u"WHEN"))
            s->expr = parseExpr();
        expectSymbol(u";");
        return s;
    }

    // Resolves a name that has to be a cursor; a variable or routine of that name is reported like
    // an undeclared one.
    VarRef cursorRef(const Token& at, const QString& name) {
        const Symbol* c = find(name);
        if (!c || c->what != Symbol::What::Cursor)
            error(at, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        return {c->depth, c->slot, {}};
    }

    // OPEN may have arguments and FETCH needs at least one INTO target, while CLOSE takes just the
    // name.
    StmtPtr parseCursorStatement() {
        const Token& at = next();
        const StmtKind kind =
            at.isWord(u"OPEN") ? StmtKind::Open : (at.isWord(u"FETCH") ? StmtKind::Fetch : StmtKind::Close);
        auto s = make(kind, at);
        const Token& nameTok = peek();
        s->cursor = cursorRef(nameTok, expectName());
        if (kind == StmtKind::Open)
            parseCursorArgs(*s);
        if (kind == StmtKind::Fetch) {
            expectWord(u"INTO");
            do
                s->into.push_back(parseTarget());
            while (acceptSymbol(u","));
        }
        expectSymbol(u";");
        return s;
    }

    // Parses COMMIT, ROLLBACK, ROLLBACK TO and SAVEPOINT.
    StmtPtr parseTransaction() {
        const Token& at = next();
        if (at.isWord(u"SAVEPOINT")) {
            auto s = make(StmtKind::Savepoint, at);
            s->name = expectName();
            expectSymbol(u";");
            return s;
        }
        auto s = make(at.isWord(u"COMMIT") ? StmtKind::Commit : StmtKind::Rollback, at);
        acceptWord(u"WORK");
        if (s->kind == StmtKind::Rollback && acceptWord(u"TO")) {
            acceptWord(u"SAVEPOINT");
            // The node starts as a plain Rollback and changes its kind once TO is seen. COMMIT TO
            // is not matched above and fails at the semicolon.
            s->kind = StmtKind::RollbackTo;
            s->name = expectName();
        }
        expectSymbol(u";");
        return s;
    }

    // A named RAISE stores either a predefined code or the id of a declared exception, tried in
    // the same order as in parseHandler(). A RAISE without a name sets neither and is allowed only
    // inside a handler.
    StmtPtr parseRaise() {
        const Token& at = next();
        auto s = make(StmtKind::Raise, at);
        if (!acceptSymbol(u";")) {
            const Token& nameTok = peek();
            const QString name = expectName();
            if (const int c = predefinedCode(name)) {
                s->raiseCode = c;
            } else if (const Symbol* e = find(name); e && e->what == Symbol::What::Exception) {
                s->exceptionId = e->exceptionId;
                // The name is kept for declared exceptions, whose id is just a counter value.
                s->name = name;
            } else {
                error(nameTok, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
            }
            expectSymbol(u";");
        } else if (m_inHandler == 0) {
            error(at, QStringLiteral("PLS-00367: a RAISE statement with no exception name must be inside an "
                                     "exception handler"));
        }
        return s;
    }

    // A function has to return a value and anything else must not, the outer block included, since
    // m_inFunction starts at 0.
    StmtPtr parseReturn() {
        const Token& at = next();
        auto s = make(StmtKind::Return, at);
        if (m_inFunction && peek().isSymbol(u";"))
            error(at, QStringLiteral(
                          "PLS-00503: RETURN <value> statement required for this return from function"));
        if (!peek().isSymbol(u";")) {
            if (!m_inFunction)
                error(at, QStringLiteral(
                              "PLS-00372: In a procedure, RETURN statement cannot contain an expression"));
            s->expr = parseExpr();
        }
        expectSymbol(u";");
        return s;
    }

    // Decides between assignment and call by scanning ahead without consuming, because both start
    // with a name. A bind at the start can only be an assignment.
    StmtPtr parseAssignmentOrCall() {
        const Token& at = peek();
        if (at.kind == Kind::Bind) {
            auto s = make(StmtKind::Assign, at);
            s->target = parseTarget();
            expectSymbol(u":=");
            s->expr = parseExpr();
            expectSymbol(u";");
            return s;
        }
        if (at.kind != Kind::Ident)
            expected(QStringLiteral("a statement"));
        // A name followed by := is an assignment; anything else is a call.
        size_t look = m_pos + 1;
        // Steps over pairs of dot and name: in "r.name := 1" look goes from 1 to 3 past the start
        // and finds the := there. These indexes are not clamped as in peek(), so they rely on the
        // list ending with an End token, which matches neither test.
        while (m_tokens[look].isSymbol(u".") && m_tokens[look + 1].kind == Kind::Ident)
            look += 2;
        if (m_tokens[look].isSymbol(u":=")) {
            auto s = make(StmtKind::Assign, at);
            s->target = parseTarget();
            next();
            s->expr = parseExpr();
            expectSymbol(u";");
            return s;
        }
        QStringList parts{expectName()};
        while (acceptSymbol(u"."))
            parts << expectName();
        QString name = parts.join(u'.');
        if (acceptSymbol(u"@"))
            name += QLatin1Char('@') + expectName(); // a routine across a database link
        StmtPtr s;
        // A link has already been appended to the name at this point, so "p@db" is not mistaken
        // for a local routine p.
        const Symbol* local = parts.size() == 1 ? find(name) : nullptr;
        if (local && local->what == Symbol::What::Routine) {
            s = make(StmtKind::LocalCall, at);
            s->routine = local->routine;
        } else if (local) {
            // A variable, cursor or exception in scope hides outside procedures of the same name,
            // so calling it is an error and not a remote call.
            error(at, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(name));
        } else if (name == QLatin1String("RAISE_APPLICATION_ERROR")) {
            s = make(StmtKind::RaiseAppError, at);
        } else {
            s = make(StmtKind::RemoteCall, at);
            s->name = name;
        }
        // "p;", "p();" and "p(1);" are all accepted. The second test consumes the closing
        // parenthesis of an empty list, and the block is then skipped.
        if (acceptSymbol(u"(") && !acceptSymbol(u")")) {
            do
                parseArgument(*s);
            while (acceptSymbol(u","));
            expectSymbol(u")");
        }
        if (s->kind == StmtKind::RaiseAppError && (s->args.size() < 2 || s->args.size() > 3))
            error(at,
                  QStringLiteral(
                      "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'"));
        // Only local routines can be checked here; for a remote call the parameters are not known.
        if (s->kind == StmtKind::LocalCall)
            checkLocalArguments(at, *s->routine, s->args.size(), s->argNames);
        expectSymbol(u";");
        return s;
    }

    // One actual argument, positional or named (`p_id => 1`). A variable or
    // bind given as the actual may receive an OUT value.
    void parseArgument(Stmt& s) {
        // Stays empty for a positional argument, so args and argNames keep the same length and
        // entry i of one belongs to entry i of the other.
        QString argName;
        if (peek().kind == Kind::Ident && peek(1).isSymbol(u"=>")) {
            argName = next().text;
            next();
        }
        s.args.push_back(parseExpr());
        s.argNames << argName;
    }

    // Checks a call against the declared parameters by number and by name. The types of the
    // arguments are not compared.
    void checkLocalArguments(const Token& at, const Routine& r, size_t count, const QStringList& names) {
        size_t required = 0;
        for (const Param& p : r.params)
            required += p.defaultValue ? 0 : 1;
        // The lower bound applies when the last argument is positional or there are none. For p(a,
        // b DEFAULT 0, c) two are required, so p(1) fails with 1 < 2, while p(c => 1) ends in a
        // named argument and is held only to the upper bound and the check of names.
        bool ok =
            count <= r.params.size() && count >= (names.isEmpty() || names.back().isEmpty() ? required : 0);
        for (const QString& n : names) {
            if (n.isEmpty())
                continue;
            bool known = false;
            for (const Param& p : r.params)
                known = known || p.name == n;
            // One unknown name is enough to refuse the call, wherever it stands in the list.
            ok = ok && known;
        }
        if (!ok)
            error(
                at,
                QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(r.name));
    }

    // :bind | variable | record | record.field
    Target parseTarget(bool quiet = false) {
        // Resolves a place that can receive a value, for assignments, FETCH and the INTO of SQL
        // statements.
        const Token& at = peek();
        Target t;
        if (at.kind == Kind::Bind) {
            next();
            // A bind belongs to the host program, so it is passed on by name and not looked up in
            // the scopes.
            t.host = true;
            t.hostName = at.text;
            return t;
        }
        const QString name = expectName();
        const Symbol* s = find(name);
        if (!s || (s->what != Symbol::What::Variable && s->what != Symbol::What::Record))
            error(at, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        // Covers declared constants and FOR loop variables, which are marked constant too; for a
        // record this also protects its fields.
        if (s->constant && !quiet)
            error(at, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target")
                          .arg(name));
        t.ref = {s->depth, s->slot, {}};
        // A dot is consumed only after a record. Without one the field stays empty and the target
        // is the record as a whole.
        if (s->what == Symbol::What::Record && acceptSymbol(u"."))
            t.ref.field = expectName();
        return t;
    }

    // ---- SQL statements -----------------------------------------------
    SqlPtr parseSqlUntilSemicolon() {
        // Finds the end of a SQL statement by its tokens, has the range rewritten and consumes the
        // semicolon. On entry the position is at the first word of the statement.
        const size_t start = m_pos;
        int parens = 0;
        // A semicolon counts only outside parentheses. A surplus closing one makes the count
        // negative, so unless it is balanced later the scan runs into the end of the text and
        // reports an error.
        while (!(parens == 0 && peek().isSymbol(u";"))) {
            if (peek().kind == Kind::End)
                expected(QStringLiteral("\";\""));
            if (peek().isSymbol(u"("))
                ++parens;
            else if (peek().isSymbol(u")"))
                --parens;
            next();
        }
        // The end of the range is exclusive, so this has to happen before the semicolon is
        // consumed.
        auto sql = rewriteSql(start, m_pos);
        next();
        return sql;
    }

    SqlPtr parseSqlUntilCloseParen() {
        // Same scan for a query in a FOR head, whose opening parenthesis is already consumed. In
        // "SELECT f(x) FROM t)" the count goes to 1 and back to 0 around x, and the last
        // parenthesis, met at 0, ends the query.
        const size_t start = m_pos;
        int parens = 0;
        while (!(parens == 0 && peek().isSymbol(u")"))) {
            if (peek().kind == Kind::End)
                expected(QStringLiteral("\")\""));
            if (peek().isSymbol(u"("))
                ++parens;
            else if (peek().isSymbol(u")"))
                --parens;
            next();
        }
        auto sql = rewriteSql(start, m_pos);
        next();
        return sql;
    }

    // Rewrites the tokens from begin up to but not including end. It serves whole statements as
    // well as single function calls, and leaves the position as it was.
    SqlPtr rewriteSql(size_t begin, size_t end) {
        SqlRewriter rewriter(
            m_text, m_tokens, [this](const QString& name) -> std::optional<SqlRewriter::Resolved> {
                // Only variables and records are offered for replacement; for other names the
                // empty result tells the rewriter that they are not PL/SQL values. The lookup uses
                // the scopes as they are now, so cursor parameters and loop variables have to be
                // declared at this point.
                const Symbol* s = find(name);
                if (!s || (s->what != Symbol::What::Variable && s->what != Symbol::What::Record))
                    return std::nullopt;
                return SqlRewriter::Resolved{{s->depth, s->slot, {}}, s->what == Symbol::What::Record};
            });
        auto sql = rewriter.rewrite(begin, end);
        // INTO targets are parsed by this parser, which knows the scopes.
        auto result = std::make_shared<SqlStatement>(std::move(sql.statement));
        // An empty range means that there is no INTO clause.
        if (sql.intoBegin < sql.intoEnd) {
            const size_t saved = m_pos;
            // The position is moved back into the statement for a moment so that parseTarget() can
            // be reused on tokens that were already scanned.
            m_pos = sql.intoBegin;
            do
                result->into.push_back(parseTarget());
            while (acceptSymbol(u","));
            // The targets have to fill the range exactly; a leftover token means that something
            // other than a comma followed a target.
            if (m_pos != sql.intoEnd)
                expected(result->selectInto ? QStringLiteral("FROM") : QStringLiteral("\";\""));
            // Callers step over the terminator next, so the position has to be back on it.
            m_pos = saved;
        }
        return result;
    }

    // ---- expressions --------------------------------------------------
    ExprPtr makeExpr(ExprKind kind, const Token& at) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = posOf(at);
        return e;
    }

    // The position of a binary node is that of its operator, not of its left operand.
    ExprPtr binary(Op op, ExprPtr a, ExprPtr b, const Token& at) {
        auto e = makeExpr(ExprKind::Binary, at);
        e->op = op;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // Entry to the chain of precedence, where each method parses the next tighter level: OR, AND,
    // NOT, comparison, additive, multiplicative, sign, power, primary. Arguments and parenthesized
    // parts come back in here.
    ExprPtr parseExpr() {
        const Nesting nesting(*this);
        return parseOr();
    }

    // The loop makes the operator group to the left: "a OR b OR c" becomes (a OR b) OR c. AND and
    // the arithmetic levels work the same way.
    ExprPtr parseOr() {
        ExprPtr e = parseAnd();
        while (peek().isWord(u"OR")) {
            const Token& at = next();
            e = binary(Op::Or, std::move(e), parseAnd(), at);
        }
        return e;
    }

    ExprPtr parseAnd() {
        ExprPtr e = parseNot();
        while (peek().isWord(u"AND")) {
            const Token& at = next();
            e = binary(Op::And, std::move(e), parseNot(), at);
        }
        return e;
    }

    // Looser than a comparison, so "NOT a = b" negates the whole comparison. It calls itself for a
    // repeated NOT and therefore takes its own nesting guard.
    ExprPtr parseNot() {
        const Nesting nesting(*this);
        if (peek().isWord(u"NOT")) {
            const Token& at = next();
            auto e = makeExpr(ExprKind::Unary, at);
            e->op = Op::Not;
            e->args.push_back(parseNot());
            return e;
        }
        return parseComparison();
    }

    // Parses one comparison or test at most, without a loop, so "a = b = c" leaves the second = to
    // the caller, which does not expect it.
    ExprPtr parseComparison() {
        ExprPtr left = parseAdditive();
        const Token& at = peek();
        static const struct {
            const char* symbol;
            Op op;
        } ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne}, {"^=", Op::Ne},
                   {"<", Op::Lt}, {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
        // The text has to match as a whole, so the order of the table does not matter and <= is
        // not taken for <.
        if (at.kind == Kind::Symbol) {
            for (const auto& o : ops) {
                if (at.text == QLatin1String(o.symbol)) {
                    next();
                    return binary(o.op, std::move(left), parseAdditive(), at);
                }
            }
        }
        if (acceptWord(u"IS")) {
            auto e = makeExpr(ExprKind::IsNull, at);
            e->negated = acceptWord(u"NOT");
            expectWord(u"NULL");
            e->args.push_back(std::move(left));
            return e;
        }
        // NOT is consumed only together with the word after it; this needs two tokens of
        // lookahead.
        const bool negated = peek().isWord(u"NOT") &&
                             (peek(1).isWord(u"LIKE") || peek(1).isWord(u"BETWEEN") || peek(1).isWord(u"IN"));
        if (negated)
            next();
        if (acceptWord(u"LIKE")) {
            auto e = makeExpr(ExprKind::Like, at);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(parseAdditive());
            // The optional escape expression goes into selector, apart from the value and the
            // pattern in args.
            if (acceptWord(u"ESCAPE"))
                e->selector = parseAdditive();
            return e;
        }
        if (acceptWord(u"BETWEEN")) {
            // Holds value, low and high in that order. The bounds are parsed as additive
            // expressions, so in "x BETWEEN 1 AND 5 AND y" the first AND ends the low bound and
            // the second is left for parseAnd().
            auto e = makeExpr(ExprKind::Between, at);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(parseAdditive());
            expectWord(u"AND");
            e->args.push_back(parseAdditive());
            return e;
        }
        if (acceptWord(u"IN")) {
            auto e = makeExpr(ExprKind::In, at);
            e->negated = negated;
            // The tested value is args[0] and the list starts at args[1]. At least one list entry
            // is needed.
            e->args.push_back(std::move(left));
            expectSymbol(u"(");
            do
                e->args.push_back(parseExpr());
            while (acceptSymbol(u","));
            expectSymbol(u")");
            return e;
        }
        return left;
    }

    // Concatenation has the same rank as + and -, and the operators group to the left: 10 - 3 - 2
    // is (10 - 3) - 2 = 5.
    ExprPtr parseAdditive() {
        ExprPtr e = parseMultiplicative();
        for (;;) {
            const Token& at = peek();
            Op op;
            if (at.isSymbol(u"+"))
                op = Op::Add;
            else if (at.isSymbol(u"-"))
                op = Op::Sub;
            else if (at.isSymbol(u"||"))
                op = Op::Concat;
            else
                return e;
            next();
            e = binary(op, std::move(e), parseMultiplicative(), at);
        }
    }

    ExprPtr parseMultiplicative() {
        ExprPtr e = parseUnary();
        for (;;) {
            const Token& at = peek();
            Op op;
            if (at.isSymbol(u"*"))
                op = Op::Mul;
            else if (at.isSymbol(u"/"))
                op = Op::Div;
            else
                return e;
            next();
            e = binary(op, std::move(e), parseUnary(), at);
        }
    }

    // Handles signs, calling itself for repeated ones. It is also used for the right side of a
    // power, where a sign may follow the operator.
    ExprPtr parseUnary() {
        const Nesting nesting(*this);
        const Token& at = peek();
        if (acceptSymbol(u"-")) {
            auto e = makeExpr(ExprKind::Unary, at);
            e->op = Op::Neg;
            e->args.push_back(parseUnary());
            return e;
        }
        // A plus sign changes nothing and leaves no node in the tree.
        if (acceptSymbol(u"+"))
            return parseUnary();
        return parsePower();
    }

    // ** binds tighter than a sign: -2 ** 2 is -4.
    ExprPtr parsePower() {
        ExprPtr e = parsePrimary();
        const Token& at = peek();
        // The right side goes back through parseUnary(), which allows 2 ** -1 and groups to the
        // right: 2 ** 3 ** 2 is 2 ** 9 = 512.
        if (acceptSymbol(u"**"))
            return binary(Op::Power, std::move(e), parseUnary(), at);
        return e;
    }

    ExprPtr literal(const Token& at, rtl::Variant v) {
        auto e = makeExpr(ExprKind::Literal, at);
        e->value = std::move(v);
        return e;
    }

    // Parses an operand: a literal, a bind, a parenthesized expression, a CASE or a name.
    // expected() does not return, so the cases below that end in it do not run into the next one.
    ExprPtr parsePrimary() {
        const Token& at = peek();
        switch (at.kind) {
        case Kind::Number: {
            next();
            bool ok = false;
            // Whole numbers up to 9223372036854775807 stay exact as 64-bit integers. Text that
            // does not convert, such as 1.5 or 9223372036854775808, becomes a double.
            const qlonglong i = at.text.toLongLong(&ok);
            return literal(at, ok ? rtl::Variant(std::int64_t(i)) : rtl::Variant(at.text.toDouble()));
        }
        case Kind::String:
            next();
            // In Oracle an empty string is NULL, so '' gives the same empty value as the word NULL
            // below.
            return literal(at, at.text.isEmpty() ? rtl::Variant() : rtl::Variant(at.text));
        case Kind::Bind: {
            next();
            auto e = makeExpr(ExprKind::Bind, at);
            e->name = at.text;
            return e;
        }
        case Kind::Symbol:
            if (acceptSymbol(u"(")) {
                // Parentheses leave no node; the shape of the tree carries the grouping.
                ExprPtr e = parseExpr();
                expectSymbol(u")");
                return e;
            }
            expected(QStringLiteral("an expression"));
        case Kind::Ident:
            break;
        default:
            expected(QStringLiteral("an expression"));
        }
        if (at.isWord(u"NULL")) {
            next();
            return literal(at, rtl::Variant());
        }
        if (at.isWord(u"TRUE") || at.isWord(u"FALSE")) {
            next();
            return literal(at, rtl::Variant(at.isWord(u"TRUE")));
        }
        // DATE starts a literal only when a string follows; otherwise it is handled as a name. The
        // string is converted while parsing, so a malformed date is an error here and not when the
        // block runs.
        if (at.isWord(u"DATE") && peek(1).kind == Kind::String) {
            next();
            const Token& text = next();
            const auto d = parseDateLiteral(text.text);
            if (!d)
                error(text, QStringLiteral("ORA-01861: literal does not match format string"));
            return literal(at, rtl::Variant::fromDateTime(*d));
        }
        if (at.isWord(u"CASE"))
            return parseCaseExpr();
        return parseName();
    }

    // Gives the date as a number, or nothing when the text is not a valid date.
    static std::optional<double> parseDateLiteral(const QString& text);

    // Unlike the CASE statement it ends with END alone, and its branches are expressions. A null
    // selector marks the form with conditions, a null otherwise a missing ELSE.
    ExprPtr parseCaseExpr() {
        const Token& at = next();
        auto e = makeExpr(ExprKind::Case, at);
        if (!peek().isWord(u"WHEN"))
            e->selector = parseExpr();
        while (acceptWord(u"WHEN")) {
            // Tests and results alternate in args: WHEN 1 THEN 'a' WHEN 2 THEN 'b' gives 1, 'a',
            // 2, 'b', so the size is even.
            e->args.push_back(parseExpr());
            expectWord(u"THEN");
            e->args.push_back(parseExpr());
        }
        if (e->args.empty())
            expected(QStringLiteral("WHEN"));
        if (acceptWord(u"ELSE"))
            e->otherwise = parseExpr();
        expectWord(u"END");
        return e;
    }

    // A name in an expression: variable, record field, cursor attribute,
    // function call (native, local, stored or delegated to the database).
    ExprPtr parseName() {
        // Remembered so that the source range of a call can be rewritten as SQL once its end is
        // known.
        const size_t startPos = m_pos;
        const Token& at = peek();
        QStringList parts{expectName()};
        // The dot is taken only with a name behind it, otherwise it is left for the caller.
        while (peek().isSymbol(u".") && peek(1).kind == Kind::Ident) {
            next();
            parts << next().text;
        }
        const QString name = parts.join(u'.');
        QString link;
        // A link is read only after a qualified name such as pkg.f@db.
        if (parts.size() > 1 && peek().isSymbol(u"@")) {
            next();
            link = QLatin1Char('@') + expectName();
        }
        if (peek().isSymbol(u"%")) {
            next();
            const QString attr = expectName();
            auto e = makeExpr(ExprKind::CursorAttr, at);
            e->name = attr;
            if (attr != QLatin1String("FOUND") && attr != QLatin1String("NOTFOUND") &&
                attr != QLatin1String("ROWCOUNT") && attr != QLatin1String("ISOPEN"))
                error(at, QStringLiteral("PLS-00208: '%1' is not a cursor attribute").arg(attr));
            // SQL%FOUND and the like refer to the implicit cursor, which has no slot; a depth of
            // -1 marks it. Other names have to be declared cursors.
            if (name == QLatin1String("SQL"))
                e->ref.depth = -1;
            else
                e->ref = cursorRef(at, name);
            return e;
        }
        // The first part alone is looked up, since r.name is a field of r. A variable wins over a
        // function of the same name, unless a parenthesis follows, which makes it a call.
        const Symbol* s = find(parts[0]);
        if (s && (s->what == Symbol::What::Variable || s->what == Symbol::What::Record) &&
            !peek().isSymbol(u"(")) {
            // A record takes one field and a plain variable none, so r.a.b and, for a number n,
            // n.x are both refused.
            if (parts.size() > 2 || (parts.size() == 2 && s->what != Symbol::What::Record))
                error(at, QStringLiteral("PLS-00302: component '%1' must be declared").arg(parts.last()));
            auto e = makeExpr(ExprKind::Var, at);
            e->ref = {s->depth, s->slot, parts.size() == 2 ? parts[1] : QString()};
            return e;
        }
        std::vector<ExprPtr> args;
        QStringList argNames;
        // Remembered because an unknown name without parentheses is treated as a misspelt variable
        // further down, while one with them may be a database function.
        const bool hasArgs = peek().isSymbol(u"(");
        if (hasArgs) {
            next();
            if (!peek().isSymbol(u")")) {
                do {
                    QString argName;
                    // Same rule as in parseArgument(): a name followed by => labels the argument,
                    // and a positional one gets an empty entry.
                    if (peek().kind == Kind::Ident && peek(1).isSymbol(u"=>")) {
                        argName = next().text;
                        next();
                    }
                    argNames << argName;
                    args.push_back(parseExpr());
                } while (acceptSymbol(u","));
            }
            expectSymbol(u")");
        }
        // Local routines are tried before the built-in functions, so a declared function hides a
        // built-in one of that name. A procedure gives no value and is refused in an expression.
        if (parts.size() == 1 && s && s->what == Symbol::What::Routine) {
            if (!s->routine->isFunction)
                error(at,
                      QStringLiteral("PLS-00222: no function with name '%1' exists in this scope").arg(name));
            checkLocalArguments(at, *s->routine, args.size(), argNames);
            auto e = makeExpr(ExprKind::LocalCall, at);
            e->routine = s->routine;
            e->args = std::move(args);
            e->argNames = argNames;
            return e;
        }
        // A qualified name that is no record field is taken as a stored function, with or without
        // parentheses.
        if (parts.size() > 1) {
            auto e = makeExpr(ExprKind::RemoteCall, at);
            e->name = name + link;
            e->args = std::move(args);
            e->argNames = argNames;
            return e;
        }
        const functions::Info info = functions::lookup(name);
        if (info.id != functions::None) {
            const int n = int(args.size());
            // A negative maxArgs means that there is no upper limit.
            if (n < info.minArgs || (info.maxArgs >= 0 && n > info.maxArgs))
                error(at, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                              .arg(name));
            auto e = makeExpr(ExprKind::Builtin, at);
            e->builtin = info.id;
            e->name = name;
            e->args = std::move(args);
            // Apart from these three, the node carries the call as a query too, next to the id of
            // the built-in.
            if (info.id != functions::Sqlcode && info.id != functions::Sqlerrm &&
                info.id != functions::Sysdate)
                e->sql = delegated(startPos, m_pos);
            return e;
        }
        // Without parentheses only these three names are passed to the database; any other is
        // reported as undeclared, so a mistyped variable is found while parsing.
        if (!hasArgs && name != QLatin1String("USER") && name != QLatin1String("UID") &&
            name != QLatin1String("SYSTIMESTAMP"))
            error(at, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        // Any other SQL function is the database's: SELECT <call> FROM DUAL.
        auto e = makeExpr(ExprKind::Delegated, at);
        e->name = name;
        // The position is just behind the call here, so the range covers the name and its
        // arguments with their parentheses.
        e->sql = delegated(startPos, m_pos);
        return e;
    }

    // Makes a query out of the tokens of one call, so UPPER(v) becomes SELECT, the rewritten call,
    // and FROM DUAL, Oracle's table of one row.
    SqlPtr delegated(size_t begin, size_t end) {
        SqlPtr inner = rewriteSql(begin, end);
        // Copying the statement keeps whatever else the rewriter recorded with it; just the text
        // is replaced.
        auto sql = std::make_shared<SqlStatement>(*inner);
        sql->text = QStringLiteral("SELECT ") + inner->text + QStringLiteral(" FROM DUAL");
        return sql;
    }

    // A reference to the caller's string, needed again whenever SQL is rewritten.
    const QString& m_text;
    std::vector<Token> m_tokens;
    // Index of the next unread token. rewriteSql() also sets it back for a while to parse INTO
    // targets.
    size_t m_pos = 0;
    // Innermost scope last. It is empty before and after the outer block is parsed, so declare()
    // works only in between.
    std::vector<Scope> m_scopes;
    // Last id given out; it is raised before use, so the first exception gets 1.
    int m_exceptionIds = 0;
    int m_loops = 0;
    int m_inHandler = 0;
    // Used as a flag, 1 in the body of a function and 0 elsewhere; parseRoutine() saves and
    // restores it.
    int m_inFunction = 0;
    int m_nesting = 0;
};

// Default values and DATE literals are different things, but here the literal is read by the date
// parser for the default format.
std::optional<double> Parser::parseDateLiteral(const QString& text) {
    return parseDefaultDate(text);
}

} // namespace

// The parser lives only for this call. The returned tree belongs to the caller, and a syntax error
// leaves through throwParseError() with its line and column.
std::unique_ptr<BlockNode> parseBlock(const QString& text) {
    return Parser(text).run();
}

} // namespace plsql
