/*
 * Exposes registered table routines to SQL as virtual tables. SQLite calls connect to learn the
 * columns, bestIndex to choose how arguments are passed, and filter to run the routine; next, eof
 * and column then walk the rows it returned. The bit mask that bestIndex leaves in idxNum is the
 * only thing telling filter which arguments were supplied, so the two must number them alike. Each
 * routine is looked up by name again on each run, not held by pointer.
 */
#include "platform/db/dialect/TableFunctions.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"
#include "platform/db/dialect/SqlValues.h"

#include <sqlite3.h>

#include <exception>

namespace db::dialect {

namespace {

struct Table {
    // Must stay the first member: SQLite passes back a pointer to it, and the callbacks cast that
    // pointer to the whole Table.
    sqlite3_vtab base{};
    QString routine;
    int columns = 0;
    int args = 0;
    sqlite3* handle = nullptr;
};

struct Cursor {
    // First for the same reason as in Table.
    sqlite3_vtab_cursor base{};
    // The whole result of one run, held in memory until the next filter or close.
    routines::Rows rows;
    size_t at = 0;
};

QString quotedIdentifier(const QString& s) {
    return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

int connect(sqlite3* handle, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
    // The string made in installTableFunctions; the module registration owns it, so it is not
    // freed here.
    const auto* name = static_cast<const QString*>(aux);
    const routines::TableRoutine* r = routines::findTableRoutine(*name);
    if (!r) {
        *err = sqlite3_mprintf("ORA-06550: PLS-00201: identifier '%s' must be declared",
                               name->toUtf8().constData());
        return SQLITE_ERROR;
    }
    QStringList cols;
    for (const QString& c : r->columns)
        cols << quotedIdentifier(c);
    // Hidden columns stay out of SELECT * and receive the values in parentheses after the table
    // name. Two columns and two arguments declare x("A", "B", korda_arg1 HIDDEN, korda_arg2
    // HIDDEN), so argument n, counted from zero, is column columns + n.
    for (int i = 0; i < r->argCount; ++i)
        cols << QStringLiteral("korda_arg%1 HIDDEN").arg(i + 1);
    const QByteArray ddl = (u"CREATE TABLE x(" + cols.join(u", ") + u')').toUtf8();
    const int rc = sqlite3_declare_vtab(handle, ddl.constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new Table;
    t->routine = r->name;
    t->columns = static_cast<int>(r->columns.size());
    t->args = r->argCount;
    t->handle = handle;
    *out = &t->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vtab) {
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const auto* t = reinterpret_cast<Table*>(vtab);
    int mask = 0;
    int next = 1;
    // Arguments are passed in their own order, whatever the order of the constraints.
    for (int arg = 0; arg < t->args; ++arg) {
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& c = info->aConstraint[i];
            if (c.usable && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.iColumn == t->columns + arg) {
                // argvIndex counts from 1 without gaps. If only the second of two arguments is
                // given, it gets argvIndex 1 and the mask is 2.
                info->aConstraintUsage[i].argvIndex = next++;
                // Tells SQLite not to test the equality again. Rows do not carry their arguments,
                // so column would answer NULL for the hidden column and the test would drop the
                // row.
                info->aConstraintUsage[i].omit = 1;
                mask |= 1 << arg;
                break;
            }
        }
    }
    info->idxNum = mask;
    info->estimatedCost = 1000;
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    *out = &(new Cursor)->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cur) {
    delete reinterpret_cast<Cursor*>(cur);
    return SQLITE_OK;
}

int failed(sqlite3_vtab_cursor* cur, const QString& text) {
    // SQLite frees zErrMsg with its own allocator, so the old text is released and the new one
    // made with sqlite3_mprintf. The "%s" keeps percent signs in the message from being read as
    // formats.
    sqlite3_free(cur->pVtab->zErrMsg);
    cur->pVtab->zErrMsg = sqlite3_mprintf("%s", text.toUtf8().constData());
    return SQLITE_ERROR;
}

int filter(sqlite3_vtab_cursor* cur, int mask, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<Cursor*>(cur);
    auto* t = reinterpret_cast<Table*>(cur->pVtab);
    // Starts with a default Variant for each declared argument, and those the query leaves out
    // stay that way.
    std::vector<rtl::Variant> args(static_cast<size_t>(t->args));
    int used = 0;
    for (int arg = 0; arg < t->args && used < argc; ++arg) {
        // Undoes the packing of bestIndex: with mask 2 and one value, args[1] takes argv[0] and
        // args[0] is left alone.
        if (mask & (1 << arg))
            args[static_cast<size_t>(arg)] = toVariant(argv[used++]);
    }
    const routines::TableRoutine* r = routines::findTableRoutine(t->routine);
    try {
        if (!r)
            throw DbError(
                6550,
                QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(t->routine));
        c->rows = r->body(t->handle, args);
    } catch (const DbError& e) {
        return failed(cur, e.text());
    } catch (const std::exception& e) {
        // Nothing may unwind through the engine's frames.
        return failed(cur, QStringLiteral("ORA-20000: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        return failed(cur, QStringLiteral("ORA-00600: internal error code"));
    }
    // SQLite may filter one cursor repeatedly, as for the inner side of a join, so each run starts
    // again at the first row.
    c->at = 0;
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* cur) {
    ++reinterpret_cast<Cursor*>(cur)->at;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<Cursor*>(cur);
    return c->at >= c->rows.size();
}

int column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
    auto* c = reinterpret_cast<Cursor*>(cur);
    const auto& row = c->rows[c->at];
    // A row shorter than the declared columns, or a request for a hidden argument column, gives
    // NULL.
    if (i < static_cast<int>(row.size()))
        resultVariant(ctx, row[static_cast<size_t>(i)]);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out) {
    *out = static_cast<sqlite3_int64>(reinterpret_cast<Cursor*>(cur)->at + 1);
    return SQLITE_OK;
}

sqlite3_module makeModule() {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = nullptr; // eponymous only
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;
    m.xOpen = open;
    m.xClose = close;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    return m;
}

void deleteName(void* p) {
    delete static_cast<QString*>(p);
}

} // namespace

QString tableFunctionModule(const QString& routineName) {
    QString id = routines::normalizedName(routineName);
    // Dots are replaced before the loop, which would otherwise turn each into a single underscore:
    // a normalized PKG_A.FN$1 ends as korda_tf_PKG_A__FN_1.
    id.replace(u'.', QStringLiteral("__"));
    for (QChar& c : id) {
        if (!c.isLetterOrNumber() && c != u'_')
            c = u'_';
    }
    return u"korda_tf_" + id;
}

void installTableFunctions(sqlite3* handle) {
    // Static because SQLite keeps the pointer, not a copy, for as long as a connection uses the
    // module.
    static const sqlite3_module module = makeModule();
    for (const routines::TableRoutine* r : routines::tableRoutines()) {
        const QByteArray name = tableFunctionModule(r->name).toUtf8();
        // Each module gets its own heap copy of the name. SQLite calls deleteName on it when the
        // module goes away, and also when this registration fails.
        sqlite3_create_module_v2(handle, name.constData(), &module, new QString(r->name), deleteName);
    }
}

} // namespace db::dialect
