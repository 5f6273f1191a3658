/*
 * Runs a parsed PL/SQL block by walking its syntax tree, with an Executor doing the SQL and the
 * stored routine calls. Statements return a Flow that carries EXIT, CONTINUE and RETURN outward,
 * while errors travel as Raised exceptions until a block's handler matches. Variables live in
 * frames, and m_chain lists the frames visible at the moment, indexed by nesting depth. Blocks,
 * loops and routine calls each adjust that chain and restore it on the way out. A savepoint
 * surrounds the whole run, so a failed block loses its uncommitted database work.
 */
#include "platform/db/plsql/Interpreter.h"

#include "platform/db/DbError.h"
#include "platform/db/plsql/Errors.h"
#include "platform/db/plsql/Functions.h"
#include "platform/db/plsql/Values.h"
#include "platform/rtl/Stack.h"

#include <memory>

namespace plsql {

using namespace ast;
using rtl::Variant;
namespace v = values;

namespace {

// run() sets this savepoint, and COMMIT and ROLLBACK set it again because they end the transaction
// that held it. undo() and the final release both rely on it being there.
const QString kBlockSavepoint = QStringLiteral("PLSQL_BLOCK");

// A default-constructed CursorState is a closed cursor, so assigning one is how the code closes a
// cursor and frees its rows. next is the index of the row to read, and fetched is what %ROWCOUNT
// reports.
struct CursorState {
    bool open = false;
    Rows rows;
    size_t next = 0;
    std::int64_t fetched = 0;
    Variant found; // NULL until the first fetch
};

// Storage for one declared name. Scalars use value, records use fields and fieldValues, and
// cursors use cursor, which is null for other types. fields and fieldValues are parallel lists and
// must grow together. decl points into the syntax tree, which must outlive the run, and stays null
// for loop variables.
struct Slot {
    Variant value;
    TypeSpec type;
    bool constant = false;
    QStringList fields; // records
    std::vector<Variant> fieldValues;
    const Decl* decl = nullptr;
    std::unique_ptr<CursorState> cursor;
};

struct Frame {
    std::vector<Slot> slots;
};

// How a statement ended. Anything but Normal stops the enclosing statement lists until a loop or a
// routine call takes it. An empty label means the innermost loop.
enum class FlowKind { Normal, Exit, Continue, Return };
struct Flow {
    FlowKind kind = FlowKind::Normal;
    QString label;
};

// Takes its argument by value, so an element of m_handling can be thrown even though unwinding
// then removes it from that list.
[[noreturn]] void raise(Raised r) {
    throw r;
}

// userId stays 0, so a handler matches a database error by its Oracle code: a unique-key violation
// arrives with code 1 and is caught by DUP_VAL_ON_INDEX.
Raised fromDbError(const db::DbError& e) {
    Raised r;
    r.code = e.oraCode();
    r.text = e.text();
    r.detail = e.detail();
    return r;
}

Raised componentError(const QString& field) {
    Raised r;
    r.code = 6550;
    r.text = QStringLiteral("ORA-06550: PLS-00302: component '%1' must be declared").arg(field);
    return r;
}

class Interpreter {
public:
    Interpreter(Executor& executor, Binds& params)
        : m_exec(executor)
        , m_params(params) {}

    // The root frame sits at depth 0, and the Flow of the root block is ignored, so a RETURN there
    // simply ends the run. A Raised that no handler caught becomes a DbError after the work is
    // undone.
    void run(const BlockNode& root) {
        guarded([&] { m_exec.savepoint(kBlockSavepoint); });
        try {
            Frame frame;
            runBlock(root, frame, 0);
        } catch (const Raised& r) {
            undo();
            throw db::DbError(r.code, r.text, r.detail);
        } catch (...) {
            undo();
            throw;
        }
        guarded([&] { m_exec.releaseSavepoint(kBlockSavepoint); });
    }

private:
    // The block failed: undo its work since the last COMMIT, keep the error.
    void undo() {
        try {
            // Rolling back to a savepoint leaves it in place, so it has to be released as well. If
            // it was the outermost one, the release also ends the transaction it opened.
            m_exec.rollbackToSavepoint(kBlockSavepoint);
            m_exec.releaseSavepoint(kBlockSavepoint);
        } catch (const db::DbError&) {
            // The original failure is the one the caller must see.
        }
    }

    // Executor calls go through here so that a DbError becomes a Raised. Block handlers catch only
    // Raised, so an unwrapped call would pass every EXCEPTION section by.
    template <typename F> auto guarded(F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const db::DbError& e) {
            raise(fromDbError(e));
        }
    }

    // ---- frames and slots -------------------------------------------------
    Slot& slot(const VarRef& ref) { return m_chain[size_t(ref.depth)]->slots[size_t(ref.slot)]; }

    static int fieldIndex(const Slot& s, const QString& field) { return int(s.fields.indexOf(field)); }

    Variant read(const VarRef& ref) {
        Slot& s = slot(ref);
        if (ref.field.isEmpty())
            return s.value;
        const int i = fieldIndex(s, ref.field);
        if (i < 0) {
            // Only a record that already has fields can lack one. A misspelt field of a filled
            // record therefore raises an error, while an empty record gives NULL for any name.
            if (s.fields.isEmpty())
                return Variant(); // a record not filled yet reads as NULLs
            raise(componentError(ref.field));
        }
        return s.fieldValues[size_t(i)];
    }

    // Fits a value to a declared type on assignment, parameter passing and function return. NULL
    // passes for every type, so the NOT NULL rule is checked by the callers. Numbers, strings and
    // dates are converted, whereas a BOOLEAN must already be one.
    static Variant convert(const Variant& in, const TypeSpec& type) {
        const Variant value = v::normalized(in);
        if (value.isNull())
            return value;
        switch (type.kind) {
        case TypeKind::Number:
            return v::toNumber(value);
        case TypeKind::Integer: {
            const Variant n = v::toNumber(value);
            return n.type() == Variant::Type::Int ? n : Variant(n.toInt());
        }
        case TypeKind::Varchar: {
            const QString text = v::toText(value);
            // A length of 0 means that no limit applies. Longer text raises an error and is never
            // cut.
            if (type.length > 0 && text.size() > type.length)
                raise(raised(code::ValueError, QStringLiteral("character string buffer too small")));
            return Variant(text);
        }
        case TypeKind::Date:
            return Variant::fromDateTime(v::toDays(value));
        case TypeKind::Boolean:
            if (value.type() != Variant::Type::Bool)
                raise(raised(code::ValueError, QStringLiteral("value is not BOOLEAN")));
            return value;
        default:
            return value;
        }
    }

    // A plain variable is checked and converted to its declared type. A record field is only
    // normalised, since Slot keeps no type for single fields.
    void store(const VarRef& ref, const Variant& value) {
        Slot& s = slot(ref);
        if (ref.field.isEmpty()) {
            if (s.type.kind == TypeKind::Record)
                raise(raised(code::ValueError, QStringLiteral("a record cannot take a single value")));
            if (s.decl && s.decl->notNull && v::isNull(value))
                raise(raised(code::ValueError, QStringLiteral("NULL assigned to a NOT NULL variable")));
            s.value = convert(value, s.type);
            return;
        }
        const int i = fieldIndex(s, ref.field);
        if (i < 0) {
            // Name and value are appended together, so the same index fits both lists.
            s.fields << ref.field; // a %ROWTYPE record gets its fields as they are set
            s.fieldValues.push_back(v::normalized(value));
            return;
        }
        s.fieldValues[size_t(i)] = v::normalized(value);
    }

    // Writes into the caller's own bind list, which is how results get out of the block. A name
    // that is not there yet is added.
    void storeHost(const QString& name, const Variant& value) {
        if (Bind* b = findBind(m_params, name))
            b->value = v::normalized(value);
        else
            m_params.push_back({name, v::normalized(value)});
    }

    void assign(const Target& t, const Variant& value) {
        if (t.host)
            storeHost(t.hostName, value);
        else
            store(t.ref, value);
    }

    // The record takes its shape from the row: earlier fields are replaced, and the column names
    // become the field names.
    void fillRecord(Slot& s, const Rows& rows, size_t row) {
        s.fields = rows.columns;
        s.fieldValues = rows.rows[row];
        for (Variant& x : s.fieldValues)
            x = v::normalized(x);
    }

    // Assigns one result row to INTO targets: one record, or one target per column.
    void assignRow(const std::vector<Target>& targets, const Rows& rows, size_t row) {
        // A single record target takes the whole row. Otherwise columns and targets are paired by
        // position and their counts must agree, which is checked before the first assignment so
        // that a mismatch changes nothing.
        if (targets.size() == 1 && !targets[0].host && targets[0].ref.field.isEmpty() &&
            slot(targets[0].ref).type.kind == TypeKind::Record) {
            fillRecord(slot(targets[0].ref), rows, row);
            return;
        }
        const auto& values = rows.rows[row];
        if (values.size() < targets.size()) {
            Raised r;
            r.code = 947;
            r.text = QStringLiteral("ORA-00947: not enough values");
            raise(r);
        }
        if (values.size() > targets.size()) {
            Raised r;
            r.code = 913;
            r.text = QStringLiteral("ORA-00913: too many values");
            raise(r);
        }
        for (size_t i = 0; i < targets.size(); ++i)
            assign(targets[i], values[i]);
    }

    // Holds a full copy of the chain, because a routine call may cut away frames that the caller
    // still needs. The destructor puts them back on return and on exceptions alike.
    struct ChainGuard {
        std::vector<Frame*>& chain;
        std::vector<Frame*> saved;
        ~ChainGuard() { chain = std::move(saved); }
    };

    // ---- blocks -----------------------------------------------------------
    void initSlots(const BlockNode& b, Frame& frame, size_t preset) {
        frame.slots.resize(b.decls.size());
        for (size_t i = 0; i < b.decls.size(); ++i) {
            const Decl& d = b.decls[i];
            Slot& s = frame.slots[i];
            s.type = d.type;
            s.decl = &d;
            s.constant = d.constant;
            if (d.type.kind == TypeKind::Cursor)
                s.cursor = std::make_unique<CursorState>();
            if (i >= preset && d.init) {
                s.value = convert(eval(*d.init), d.type);
                if (d.notNull && s.value.isNull())
                    raise(raised(code::ValueError, QStringLiteral("NULL assigned to a NOT NULL variable")));
            }
        }
    }

    // Declarations are set up before the block's handlers apply: an error there
    // goes to the enclosing block, as on Oracle.
    Flow runBlock(const BlockNode& b, Frame& frame, size_t preset) {
        if (rtl::stackLow())
            raise(raised(code::StorageError));
        // The chain is cut to the block's own nesting depth before its frame is added, so the
        // frame lands at index b.depth, where references expect it. The frames around the block
        // must already be on the chain.
        m_chain.resize(size_t(b.depth));
        m_chain.push_back(&frame);
        const size_t depth = m_chain.size();
        // The chain holds bare pointers to frames in C++ local variables. This guard removes the
        // pointer however the block ends, before the frame itself goes away.
        struct Pop {
            std::vector<Frame*>& chain;
            size_t depth;
            ~Pop() { chain.resize(depth - 1); }
        } pop{m_chain, depth};
        initSlots(b, frame, preset);
        try {
            return runList(b.body);
        } catch (const Raised& r) {
            const Handler* h = findHandler(b, r);
            if (!h)
                throw;
            m_chain.resize(depth); // frames of inner blocks are gone
            // The innermost exception being handled is at the back, where SQLCODE, SQLERRM and a
            // bare RAISE look for it. The entry is removed even if the handler raises.
            m_handling.push_back(r);
            struct PopHandling {
                std::vector<Raised>& stack;
                ~PopHandling() { stack.pop_back(); }
            } popHandling{m_handling};
            // This runs outside the try, so an error raised in a handler goes to the enclosing
            // block and not to the handlers beside it.
            return runList(h->body);
        }
    }

    // Handlers are tried in the order written, and OTHERS matches at once. User-declared
    // exceptions are compared by id because they share code 6510 and could not be told apart by
    // it.
    static const Handler* findHandler(const BlockNode& b, const Raised& r) {
        for (const Handler& h : b.handlers) {
            if (h.others)
                return &h;
            if (r.userId != 0) {
                for (int id : h.exceptionIds) {
                    if (id == r.userId)
                        return &h;
                }
            } else {
                for (int c : h.codes) {
                    if (c == r.code)
                        return &h;
                }
            }
        }
        return nullptr;
    }

    // Stops at the first statement that ends in anything but Normal and hands that flow up
    // unchanged.
    Flow runList(const StmtList& list) {
        for (const StmtPtr& s : list) {
            Flow f = runStatement(*s);
            if (f.kind != FlowKind::Normal)
                return f;
        }
        return {};
    }

    // ---- statements -------------------------------------------------------
    Flow runStatement(const Stmt& s) {
        switch (s.kind) {
        case StmtKind::Null:
            return {};
        case StmtKind::Assign:
            assign(s.target, eval(*s.expr));
            return {};
        case StmtKind::If:
            for (size_t i = 0; i < s.conds.size(); ++i) {
                // A NULL condition is not true, so it moves on to the next branch just as false
                // does.
                if (v::isTrue(eval(*s.conds[i])))
                    return runList(s.bodies[i]);
            }
            return runList(s.elseBody);
        case StmtKind::Case:
            return runCase(s);
        case StmtKind::Loop:
        case StmtKind::While:
            return runLoop(s);
        case StmtKind::ForRange:
            return runForRange(s);
        case StmtKind::ForQuery:
            return runForQuery(s);
        case StmtKind::Exit:
        case StmtKind::Continue:
            // expr is the optional WHEN condition. If it is false or NULL, the statement does
            // nothing.
            if (s.expr && !v::isTrue(eval(*s.expr)))
                return {};
            return {s.kind == StmtKind::Exit ? FlowKind::Exit : FlowKind::Continue, s.label};
        case StmtKind::Open:
            openCursor(slot(s.cursor), s.args);
            return {};
        case StmtKind::Fetch:
            fetch(s);
            return {};
        case StmtKind::Close: {
            CursorState& c = *slot(s.cursor).cursor;
            if (!c.open)
                raise(raised(code::InvalidCursor));
            // Resets the position, the counters and the rows together, so the cursor can be opened
            // again from the start.
            c = CursorState{};
            return {};
        }
        case StmtKind::Sql:
            runSqlStatement(*s.sql);
            return {};
        case StmtKind::LocalCall:
            callLocal(*s.routine, s.args, s.argNames);
            return {};
        case StmtKind::RemoteCall:
            callRemote(s.name, s.args, s.argNames);
            return {};
        case StmtKind::RaiseAppError:
            // This call and runRaise() below never return, so neither case needs a break.
            raiseApplicationError(s);
        case StmtKind::Raise:
            runRaise(s);
        case StmtKind::Commit:
            // COMMIT ends the transaction and the block savepoint with it. Setting the savepoint
            // again at once means that a later failure undoes only what came after this commit.
            guarded([&] {
                m_exec.commit();
                m_exec.savepoint(kBlockSavepoint);
            });
            return {};
        case StmtKind::Rollback:
            guarded([&] {
                m_exec.rollback();
                m_exec.savepoint(kBlockSavepoint);
            });
            return {};
        case StmtKind::RollbackTo:
            guarded([&] { m_exec.rollbackToSavepoint(s.name); });
            return {};
        case StmtKind::Savepoint:
            guarded([&] { m_exec.savepoint(s.name); });
            return {};
        case StmtKind::Block: {
            Frame frame;
            return runBlock(*s.block, frame, 0);
        }
        case StmtKind::Return:
            // The value travels in m_returnValue, not in the Flow. The expression is evaluated
            // before the assignment, so a function called inside it can use the same member first.
            if (s.expr)
                m_returnValue = eval(*s.expr);
            return {FlowKind::Return, {}};
        }
        return {};
    }

    Flow runCase(const Stmt& s) {
        // The selector is evaluated once, however many branches follow.
        const Variant selector = s.expr ? eval(*s.expr) : Variant();
        for (size_t i = 0; i < s.conds.size(); ++i) {
            const Variant w = eval(*s.conds[i]);
            // A comparison with NULL has no result and is read as 1, meaning no match. CASE NULL
            // WHEN NULL therefore does not take that branch.
            const bool hit = s.expr ? (v::compare(selector, w).value_or(1) == 0) : v::isTrue(w);
            if (hit)
                return runList(s.bodies[i]);
        }
        // The CASE statement raises an error when nothing matches and there is no ELSE; the CASE
        // expression in evalCase() gives NULL instead.
        if (!s.hasElse)
            raise(raised(code::CaseNotFound));
        return runList(s.elseBody);
    }

    // Loop control: whether the flow leaves this loop, and with what.
    static bool leaves(const Stmt& loop, Flow& f, bool& stop) {
        stop = false;
        if (f.kind == FlowKind::Normal)
            return false;
        const bool mine = f.label.isEmpty() || f.label == loop.label;
        if (f.kind == FlowKind::Exit && mine) {
            stop = true;
            f = {};
            return true;
        }
        if (f.kind == FlowKind::Continue && mine) {
            f = {};
            return false;
        }
        stop = true;
        return true; // RETURN, or EXIT/CONTINUE of an outer loop
    }

    Flow runLoop(const Stmt& s) {
        for (;;) {
            if (s.kind == StmtKind::While && !v::isTrue(eval(*s.expr)))
                return {};
            Flow f = runList(s.body);
            bool stop = false;
            if (leaves(s, f, stop) && stop)
                return f;
        }
    }

    // Both bounds are evaluated once, before the loop's frame exists. Low and high keep their
    // places under REVERSE: 1..3 then runs 3, 2, 1. If low is above high, the body does not run in
    // either direction.
    Flow runForRange(const Stmt& s) {
        const Variant lo = v::toNumber(eval(*s.expr)), hi = v::toNumber(eval(*s.high));
        if (lo.isNull() || hi.isNull())
            raise(raised(code::ValueError, QStringLiteral("FOR loop bound is NULL")));
        const std::int64_t first = lo.toInt(), last = hi.toInt();
        Frame frame;
        frame.slots.resize(1);
        frame.slots[0].type = {TypeKind::Integer, 0};
        m_chain.resize(size_t(s.loopDepth));
        m_chain.push_back(&frame);
        // depth here is the chain length without the loop's frame, so the resize drops exactly
        // that frame. Being declared after frame, the guard is destroyed before it.
        struct Pop {
            std::vector<Frame*>& chain;
            size_t depth;
            ~Pop() { chain.resize(depth); }
        } pop{m_chain, size_t(s.loopDepth)};
        for (std::int64_t i = s.reverse ? last : first; s.reverse ? i >= first : i <= last;
             s.reverse ? --i : ++i) {
            // The counter is kept in i and copied into the slot for each round, so a change to the
            // slot does not alter the number of rounds.
            frame.slots[0].value = Variant(i);
            Flow f = runList(s.body);
            bool stop = false;
            if (leaves(s, f, stop) && stop)
                return f;
        }
        return {};
    }

    Flow runForQuery(const Stmt& s) {
        Rows rows;
        CursorState* cursor = nullptr;
        if (s.overCursor) {
            Slot& cs = slot(s.cursor);
            openCursor(cs, s.args);
            cursor = cs.cursor.get();
            // The rows move into a local variable, so the loop reads its own copy whatever happens
            // to the cursor's state in the body. The cursor stays marked as open, and its counters
            // are updated by the loop.
            rows = std::move(cursor->rows);
            cursor->rows = Rows{};
        } else {
            rows = runSql(*s.sql);
        }
        // Closes the cursor on each way out: last row, EXIT, RETURN or exception. It is created
        // after openCursor() succeeds, so a cursor that was already open elsewhere is not closed
        // by the error this raises.
        struct Close {
            CursorState* c;
            ~Close() {
                if (c)
                    *c = CursorState{};
            }
        } close{cursor};
        Frame frame;
        frame.slots.resize(1);
        frame.slots[0].type = {TypeKind::Record, 0};
        // Marks the loop record as constant, which keeps targetOf() from offering it for an OUT
        // argument.
        frame.slots[0].constant = true;
        m_chain.resize(size_t(s.loopDepth));
        m_chain.push_back(&frame);
        struct Pop {
            std::vector<Frame*>& chain;
            size_t depth;
            ~Pop() { chain.resize(depth); }
        } pop{m_chain, size_t(s.loopDepth)};
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            fillRecord(frame.slots[0], rows, i);
            if (cursor) {
                cursor->fetched = std::int64_t(i + 1);
                cursor->found = Variant(true);
            }
            Flow f = runList(s.body);
            bool stop = false;
            if (leaves(s, f, stop) && stop)
                return f;
        }
        return {};
    }

    // Cursor parameters are ordinary slots in the frame that declares the cursor. The arguments
    // are stored there first, and the query then picks them up through bindsFor() like other
    // variables. Arguments are matched by position, and a missing one uses its default or raises
    // an error.
    void openCursor(Slot& cs, const std::vector<ExprPtr>& args) {
        CursorState& c = *cs.cursor;
        if (c.open)
            raise(raised(code::CursorAlreadyOpen));
        const Decl& d = *cs.decl;
        if (args.size() > d.paramSlots.size())
            raise(raised(code::ValueError, QStringLiteral("too many arguments for cursor %1").arg(d.name)));
        Frame& frame = *m_chain[size_t(cursorDepth(cs))];
        for (size_t i = 0; i < d.paramSlots.size(); ++i) {
            Variant value;
            if (i < args.size())
                value = eval(*args[i]);
            else if (d.paramDefaults[i])
                value = eval(*d.paramDefaults[i]);
            else
                raise(raised(code::ValueError, QStringLiteral("missing argument for cursor %1").arg(d.name)));
            frame.slots[size_t(d.paramSlots[i])].value = convert(value, d.paramTypes[i]);
        }
        c.rows = runSql(*d.query);
        // The state changes only after the query has run, so a failing query leaves the cursor
        // closed.
        c.open = true;
        c.next = 0;
        c.fetched = 0;
        c.found = Variant();
    }

    // The depth of the frame that holds a cursor slot.
    int cursorDepth(const Slot& cs) const {
        // A slot does not know its frame, so the frame is found by address: the slots of a vector
        // are contiguous, and the right frame is the one whose range contains this slot. The
        // search starts at the innermost frame.
        for (size_t d = m_chain.size(); d-- > 0;) {
            const auto& slots = m_chain[d]->slots;
            if (!slots.empty() && &cs >= &slots.front() && &cs <= &slots.back())
                return int(d);
        }
        return int(m_chain.size()) - 1;
    }

    void fetch(const Stmt& s) {
        CursorState& c = *slot(s.cursor).cursor;
        if (!c.open)
            raise(raised(code::InvalidCursor));
        // Past the last row the targets and the row count keep their values and only %FOUND turns
        // false. Further fetches repeat this without an error.
        if (c.next >= c.rows.rows.size()) {
            c.found = Variant(false);
            return;
        }
        assignRow(s.into, c.rows, c.next++);
        ++c.fetched;
        c.found = Variant(true);
    }

    // Takes the current value of each variable and host bind that the statement uses. A host name
    // the caller never supplied is sent as NULL.
    Binds bindsFor(const SqlStatement& sql) {
        Binds binds;
        binds.reserve(sql.uses.size());
        for (const auto& u : sql.uses) {
            if (u.host) {
                const Bind* b = findBind(m_params, u.param);
                binds.push_back({u.param, b ? v::normalized(b->value) : Variant()});
            } else {
                binds.push_back({u.param, read(u.ref)});
            }
        }
        return binds;
    }

    // Used for statements, cursor queries and delegated expressions. It leaves the SQL% attributes
    // alone; only runSqlStatement() sets them, so a query inside an expression does not disturb
    // SQL%ROWCOUNT.
    Rows runSql(const SqlStatement& sql) {
        const Binds binds = bindsFor(sql);
        return guarded([&] { return m_exec.execute(sql.text, binds); });
    }

    void runSqlStatement(const SqlStatement& sql) {
        const Rows rows = runSql(sql);
        if (sql.selectInto) {
            // SELECT INTO needs exactly one row. The count is checked before the assignment, so
            // the targets are untouched when either error is raised.
            if (rows.rows.empty())
                raise(raised(code::NoDataFound));
            if (rows.rows.size() > 1)
                raise(raised(code::TooManyRows));
            assignRow(sql.into, rows, 0);
            m_sqlRowCount = 1;
            m_sqlFound = Variant(true);
            return;
        }
        m_sqlRowCount = rows.rowsAffected;
        m_sqlFound = Variant(rows.rowsAffected > 0);
        if (sql.returningInto) {
            if (rows.rows.size() > 1)
                raise(raised(code::TooManyRows));
            // When the DML changed no row, the RETURNING targets keep their old values and no
            // error is raised.
            if (rows.rows.size() == 1)
                assignRow(sql.into, rows, 0);
        }
    }

    // ---- calls --------------------------------------------------------------
    // Where an OUT value for this actual goes; nullopt when it is an expression.
    std::optional<Target> targetOf(const Expr& e) {
        if (e.kind == ExprKind::Bind)
            return Target{true, e.name, {}};
        if (e.kind == ExprKind::Var && !slot(e.ref).constant)
            return Target{false, {}, e.ref};
        return std::nullopt;
    }

    // Evaluates the arguments in the caller's frames, runs the body in a frame of its own, then
    // copies the OUT values back. The first parameters.size() declarations of the body are its
    // parameters. names needs one entry per argument, empty for a positional one.
    Variant callLocal(const Routine& r, const std::vector<ExprPtr>& args, const QStringList& names) {
        // A routine recursing without end: Oracle runs out of session memory.
        if (m_calls >= kMaxCallDepth || rtl::stackLow())
            raise(raised(code::StorageError, QStringLiteral("recursion of %1 too deep").arg(r.name)));
        struct CallDepth {
            int& calls;
            ~CallDepth() { --calls; }
        } callDepth{++m_calls};
        // Bind actuals to formals: positional first, then by name.
        std::vector<const Expr*> actual(r.params.size(), nullptr);
        for (size_t i = 0; i < args.size(); ++i) {
            size_t at = i;
            if (!names[qsizetype(i)].isEmpty()) {
                for (size_t p = 0; p < r.params.size(); ++p) {
                    if (r.params[p].name == names[qsizetype(i)])
                        at = p;
                }
            }
            actual[at] = args[i].get();
        }
        std::vector<std::optional<Target>> outTargets(r.params.size());
        std::vector<Variant> values(r.params.size());
        for (size_t p = 0; p < r.params.size(); ++p) {
            const Param& param = r.params[p];
            if (param.out) {
                if (!actual[p] || !(outTargets[p] = targetOf(*actual[p])))
                    raise(raised(code::ValueError,
                                 QStringLiteral("the OUT argument of %1 is not a variable").arg(r.name)));
            }
            // A parameter that is OUT only starts as NULL; the caller's current value is not
            // passed in.
            if (!param.in)
                continue;
            if (actual[p])
                values[p] = eval(*actual[p]);
            else if (param.defaultValue)
                values[p] = eval(*param.defaultValue);
            else
                raise(raised(code::ValueError,
                             QStringLiteral("missing argument %1 of %2").arg(param.name, r.name)));
        }
        Frame frame;
        Flow flow;
        {
            // The routine may see only the blocks it is declared in, not its caller's locals. If
            // its body has depth 1 and the caller's chain holds four frames, only frame 0 is kept
            // and the new frame becomes number 1. This is also what gives each level of a
            // recursion its own variables.
            ChainGuard guard{m_chain, m_chain};
            m_chain.resize(size_t(r.body->depth));
            frame.slots.resize(r.body->decls.size());
            for (size_t p = 0; p < r.params.size(); ++p) {
                frame.slots[p].type = r.params[p].type;
                // The conversion happens before runBlock(), so an argument that does not fit
                // raises its error to the caller's handlers and not to the routine's own.
                frame.slots[p].value = convert(values[p], r.params[p].type);
            }
            m_returnValue = Variant();
            flow = runBlock(*r.body, frame, r.params.size());
        }
        if (r.isFunction && flow.kind != FlowKind::Return) {
            Raised e;
            e.code = 6503;
            e.text = QStringLiteral("ORA-06503: PL/SQL: Function returned without value");
            raise(e);
        }
        const Variant result = r.isFunction ? convert(m_returnValue, r.returnType) : Variant();
        // The targets belong to the caller, so this has to come after the guard has restored the
        // chain. An exception in the body skips it, which leaves the caller's variables as they
        // were.
        for (size_t p = 0; p < r.params.size(); ++p) {
            if (outTargets[p])
                assign(*outTargets[p], frame.slots[p].value);
        }
        return result;
    }

    Variant callRemote(const QString& name, const std::vector<ExprPtr>& args, const QStringList& names) {
        std::vector<Argument> actual(args.size());
        std::vector<std::optional<Target>> targets(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            actual[i].name = names.value(qsizetype(i));
            actual[i].value = eval(*args[i]);
            targets[i] = targetOf(*args[i]);
            actual[i].assignable = targets[i].has_value();
        }
        // Keeps the values as they were sent, to tell afterwards which arguments the host wrote
        // to.
        const std::vector<Variant> before = [&] {
            std::vector<Variant> out;
            for (const Argument& a : actual)
                out.push_back(a.value);
            return out;
        }();
        const Variant result = guarded([&] { return m_exec.call(name, actual); });
        for (size_t i = 0; i < actual.size(); ++i) {
            // Only changed arguments are stored back, and a change of type alone counts as one.
            // Storing the rest would, for example, add a bind to the caller's list just because it
            // was read.
            if (targets[i] && !(actual[i].value == before[i] && actual[i].value.type() == before[i].type()))
                assign(*targets[i], actual[i].value);
        }
        return result;
    }

    [[noreturn]] void raiseApplicationError(const Stmt& s) {
        const Variant n = v::toNumber(eval(*s.args[0]));
        // NULL becomes 0, which the range check below rejects.
        const std::int64_t number = n.isNull() ? 0 : n.toInt();
        QString message = v::toText(eval(*s.args[1])).left(2048);
        // Only -20000 to -20999 are accepted. -20001 is stored as the positive code 20001, and
        // SQLCODE later negates it again.
        if (number > -20000 || number < -20999) {
            Raised r;
            r.code = 21000;
            r.text = QStringLiteral(
                         "ORA-21000: error number argument to raise_application_error of %1 is out of range")
                         .arg(number);
            raise(r);
        }
        Raised r;
        r.code = int(-number);
        r.text = QStringLiteral("ORA-%1: %2").arg(r.code).arg(message);
        raise(r);
    }

    [[noreturn]] void runRaise(const Stmt& s) {
        if (s.raiseCode != 0)
            raise(raised(s.raiseCode));
        // The id is what a handler matches, since the code is 6510 for all user-declared
        // exceptions. The name goes along as the detail.
        if (s.exceptionId != 0) {
            Raised r = raised(code::UserDefined);
            r.userId = s.exceptionId;
            r.detail = s.name;
            raise(r);
        }
        // Throws the same exception again with its code, text and id. m_handling must not be
        // empty, so this form is valid only while a handler is running.
        raise(m_handling.back()); // RAISE; inside a handler
    }

    // ---- expressions --------------------------------------------------------
    Variant eval(const Expr& e) {
        switch (e.kind) {
        case ExprKind::Literal:
            return e.value;
        case ExprKind::Var:
            return read(e.ref);
        case ExprKind::Bind: {
            const Bind* b = findBind(m_params, e.name);
            return b ? v::normalized(b->value) : Variant();
        }
        case ExprKind::Unary:
            return e.op == Op::Neg ? v::negate(eval(*e.args[0])) : v::logicalNot(eval(*e.args[0]));
        case ExprKind::Binary:
            return evalBinary(e);
        case ExprKind::IsNull: {
            const bool null = v::isNull(eval(*e.args[0]));
            return Variant(e.negated ? !null : null);
        }
        case ExprKind::Between: {
            const Variant x = eval(*e.args[0]);
            // Each half is NULL when its bound cannot be compared, and logicalAnd() combines the
            // two. Negation is applied to the combined result, not to the halves.
            const auto lo = v::compare(x, eval(*e.args[1]));
            const auto hi = v::compare(x, eval(*e.args[2]));
            const Variant r =
                v::logicalAnd(lo ? Variant(*lo >= 0) : Variant(), hi ? Variant(*hi <= 0) : Variant());
            return e.negated ? v::logicalNot(r) : r;
        }
        case ExprKind::In:
            return evalIn(e);
        case ExprKind::Like: {
            const Variant x = eval(*e.args[0]), p = eval(*e.args[1]);
            const Variant esc = e.selector ? eval(*e.selector) : Variant();
            if (v::isNull(x) || v::isNull(p))
                return Variant();
            const QString escText = v::toText(esc);
            // Only the first character of the ESCAPE text is used; without one, a null QChar is
            // passed.
            const bool hit = v::like(v::toText(x), v::toText(p), escText.isEmpty() ? QChar() : escText[0]);
            return Variant(e.negated ? !hit : hit);
        }
        case ExprKind::Case:
            return evalCase(e);
        case ExprKind::Builtin:
            return evalBuiltin(e);
        case ExprKind::LocalCall:
            return callLocal(*e.routine, e.args, e.argNames);
        case ExprKind::RemoteCall:
            return callRemote(e.name, e.args, e.argNames);
        case ExprKind::CursorAttr:
            return evalCursorAttr(e);
        case ExprKind::Delegated:
            return evalDelegated(*e.sql);
        }
        return Variant();
    }

    Variant evalBinary(const Expr& e) {
        if (e.op == Op::And) {
            const Variant a = eval(*e.args[0]);
            // A false left side settles the result, so the right side is not evaluated. This
            // matters in tests such as x <> 0 AND 10 / x > 2, where the right side would fail for
            // x = 0. A NULL left side still needs the right one.
            if (a.type() == Variant::Type::Bool && !a.boolValue())
                return a;
            return v::logicalAnd(a, eval(*e.args[1]));
        }
        if (e.op == Op::Or) {
            const Variant a = eval(*e.args[0]);
            if (v::isTrue(a))
                return a;
            return v::logicalOr(a, eval(*e.args[1]));
        }
        const Variant a = eval(*e.args[0]), b = eval(*e.args[1]);
        switch (e.op) {
        case Op::Add:
            return v::add(a, b);
        case Op::Sub:
            return v::subtract(a, b);
        case Op::Mul:
            return v::multiply(a, b);
        case Op::Div:
            return v::divide(a, b);
        case Op::Power:
            return v::power(a, b);
        case Op::Concat:
            return v::concat(a, b);
        default:
            break;
        }
        // Comparisons give NULL, not false, when the operands cannot be compared, so that NOT on
        // the result does not turn it into true.
        const auto c = v::compare(a, b);
        if (!c)
            return Variant();
        switch (e.op) {
        case Op::Eq:
            return Variant(*c == 0);
        case Op::Ne:
            return Variant(*c != 0);
        case Op::Lt:
            return Variant(*c < 0);
        case Op::Le:
            return Variant(*c <= 0);
        case Op::Gt:
            return Variant(*c > 0);
        case Op::Ge:
            return Variant(*c >= 0);
        default:
            return Variant();
        }
    }

    Variant evalIn(const Expr& e) {
        const Variant x = eval(*e.args[0]);
        if (v::isNull(x))
            return Variant();
        bool sawNull = false;
        for (size_t i = 1; i < e.args.size(); ++i) {
            const auto c = v::compare(x, eval(*e.args[i]));
            if (c && *c == 0)
                return Variant(!e.negated);
            // A NULL in the list leaves the answer open unless another item matches. 1 IN (2,
            // NULL) is NULL, and so is 1 NOT IN (2, NULL), while 2 IN (2, NULL) is true. Items
            // after a match are not evaluated.
            sawNull = sawNull || !c;
        }
        return sawNull ? Variant() : Variant(e.negated);
    }

    Variant evalCase(const Expr& e) {
        const Variant selector = e.selector ? eval(*e.selector) : Variant();
        // args holds pairs of condition and result. Only the result of the chosen branch is
        // evaluated.
        for (size_t i = 0; i + 1 < e.args.size(); i += 2) {
            const Variant w = eval(*e.args[i]);
            const bool hit = e.selector ? v::compare(selector, w).value_or(1) == 0 : v::isTrue(w);
            if (hit)
                return eval(*e.args[i + 1]);
        }
        return e.otherwise ? eval(*e.otherwise) : Variant();
    }

    Variant evalBuiltin(const Expr& e) {
        const auto id = functions::Id(e.builtin);
        // Outside a handler the list is empty and SQLCODE is 0. In nested handlers the innermost
        // exception counts.
        if (id == functions::Sqlcode)
            return Variant(std::int64_t(m_handling.empty() ? 0 : m_handling.back().sqlCode()));
        if (id == functions::Sqlerrm) {
            if (!e.args.empty()) {
                const Variant n = v::toNumber(eval(*e.args[0]));
                const std::int64_t c = n.isNull() ? 0 : n.toInt();
                // The sign is dropped, so -1476 and 1476 give the same text. 100 is mapped to 1403
                // because SQLCODE reports NO_DATA_FOUND as 100.
                return c == 0 ? Variant(QStringLiteral("ORA-0000: normal, successful completion"))
                              : Variant(raised(c == 100 ? code::NoDataFound : int(c < 0 ? -c : c)).text);
            }
            return m_handling.empty()
                       ? Variant(QStringLiteral("ORA-0000: normal, successful completion"))
                       : Variant(m_handling.back().userId != 0 ? QStringLiteral("User-Defined Exception")
                                                               : m_handling.back().text);
        }
        std::vector<Variant> args;
        args.reserve(e.args.size());
        for (const ExprPtr& a : e.args)
            args.push_back(eval(*a));
        // nullopt means that the function cannot be evaluated here, and the whole expression then
        // runs as SQL. e.sql must therefore be set for each call that may end this way.
        if (std::optional<Variant> r = functions::call(id, args))
            return *r;
        return evalDelegated(*e.sql);
    }

    Variant evalDelegated(const SqlStatement& sql) {
        const Rows rows = runSql(sql);
        // Only the first column of the first row counts, and an empty result reads as NULL.
        if (rows.rows.empty() || rows.rows[0].empty())
            return Variant();
        return v::normalized(rows.rows[0][0]);
    }

    Variant evalCursorAttr(const Expr& e) {
        const QString& attr = e.name;
        // A negative depth marks the implicit SQL cursor, which has no slot. Its attributes are
        // NULL until the first SQL statement has run, except for ISOPEN, which is false.
        if (e.ref.depth < 0) {
            if (attr == QLatin1String("ROWCOUNT"))
                return m_sqlFound.isNull() ? Variant() : Variant(m_sqlRowCount);
            if (attr == QLatin1String("ISOPEN"))
                return Variant(false);
            if (m_sqlFound.isNull())
                return Variant();
            return Variant(attr == QLatin1String("FOUND") ? m_sqlFound.boolValue() : !m_sqlFound.boolValue());
        }
        const CursorState& c = *slot(e.ref).cursor;
        // ISOPEN must be answered before the next check, because the other attributes raise
        // INVALID_CURSOR on a closed cursor.
        if (attr == QLatin1String("ISOPEN"))
            return Variant(c.open);
        if (!c.open)
            raise(raised(code::InvalidCursor));
        if (attr == QLatin1String("ROWCOUNT"))
            return Variant(c.fetched);
        // Between OPEN and the first FETCH both FOUND and NOTFOUND are NULL, so EXIT WHEN
        // c%NOTFOUND does not leave the loop at that point.
        if (c.found.isNull())
            return Variant();
        return Variant(attr == QLatin1String("FOUND") ? c.found.boolValue() : !c.found.boolValue());
    }

    Executor& m_exec;
    Binds& m_params;
    // The visible frames, outermost first. The pointers do not own them: each frame is a local
    // variable of the function running that block, loop or call.
    std::vector<Frame*> m_chain;
    static constexpr int kMaxCallDepth = 1000;
    int m_calls = 0;                // local routine calls in progress
    std::vector<Raised> m_handling; // exceptions whose handlers are running
    // Meaningful only once m_sqlFound is set, which is why the attribute code tests m_sqlFound
    // first.
    std::int64_t m_sqlRowCount = 0;
    Variant m_sqlFound;
    // Carries a RETURN value from runStatement() to callLocal(), which clears it before each body
    // runs.
    Variant m_returnValue;
};

} // namespace

// Each run gets a new interpreter, so cursors, SQL% attributes and handlers do not carry over.
// params is changed in place as the block assigns to its binds, and undoing a failed block affects
// only the database, not these values.
void execute(const BlockNode& root, Executor& executor, Binds& params) {
    Interpreter(executor, params).run(root);
}

} // namespace plsql
