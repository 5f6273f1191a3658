/*
 * Implements the korda_ SQL functions that translated statements call, and registers them on a
 * connection. The functions share one Session, handed over as SQLite user data and read back
 * through session(). Arguments are converted from argv, the work goes to the sequence, routine or
 * date code, and the value or an ORA- error is left on the context. Functions that call code which
 * may throw catch it themselves and turn it into the statement's error. The one aggregate gathers
 * rows in its step function and sorts and joins them in its final one.
 */
#include "platform/db/dialect/Functions.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"
#include "platform/db/dialect/OraDate.h"
#include "platform/db/dialect/Sequences.h"
#include "platform/db/dialect/Session.h"
#include "platform/db/dialect/SqlValues.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace db::dialect {

namespace {

// Nothing may unwind through the engine's frames: a fault no function
// expects ends the statement with this.
void internalError(sqlite3_context* ctx) {
    resultError(ctx, QStringLiteral("ORA-00600: internal error code"));
}

// Works only for functions registered with the Session as user data, as installDialectFunctions
// does; the cast is unchecked, so another pointer there would be misread.
Session* session(sqlite3_context* ctx) {
    return static_cast<Session*>(sqlite3_user_data(ctx));
}

void raise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultError(ctx, textOf(argv[0]));
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultDate(ctx, nowDayNumber());
}

void user(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, session(ctx)->user);
}

// The session's time zone as Oracle shows it: the workstation's offset from
// UTC now, "-03:00".
void sessionTimeZone(sqlite3_context* ctx, int, sqlite3_value**) {
    const int segundos = QDateTime::currentDateTime().offsetFromUtc();
    // The sign is taken from the seconds and the rest from the absolute value, so hours and
    // minutes never carry a sign of their own: -10800 gives 180 minutes and "-03:00", 19800 gives
    // 330 and "+05:30".
    const int minutos = std::abs(segundos) / 60;
    resultText(ctx, QStringLiteral("%1%2:%3")
                        .arg(segundos < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                        .arg(minutos % 60, 2, 10, QLatin1Char('0')));
}

void uid(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, session(ctx)->uid);
}

void nextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        sqlite3_result_int64(ctx, nextValue(*session(ctx), textOf(argv[0])));
    } catch (const DbError& e) {
        resultError(ctx, e.text());
    } catch (...) {
        internalError(ctx);
    }
}

void currval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        sqlite3_result_int64(ctx, currentValue(*session(ctx), textOf(argv[0])));
    } catch (const DbError& e) {
        resultError(ctx, e.text());
    } catch (...) {
        internalError(ctx);
    }
}

void createSequenceFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        // SQLite reads a NULL or non-numeric argument as 0 here, so such values reach
        // createSequence as zeros rather than as an error.
        createSequence(session(ctx)->handle, textOf(argv[0]), sqlite3_value_int64(argv[1]),
                       sqlite3_value_int64(argv[2]));
        sqlite3_result_null(ctx);
    } catch (const DbError& e) {
        resultError(ctx, e.text());
    } catch (...) {
        internalError(ctx);
    }
}

void dropSequenceFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        dropSequence(session(ctx)->handle, textOf(argv[0]));
        sqlite3_result_null(ctx);
    } catch (const DbError& e) {
        resultError(ctx, e.text());
    } catch (...) {
        internalError(ctx);
    }
}

// The routine a call names, found once per statement: the name is a
// constant of the statement, so SQLite keeps what is attached to it for the
// statement's life. A change of the registry finds it again.
struct ResolvedRoutine {
    // Registry generation the pointer was found under; the pointer is used only while this still
    // matches.
    int generation;
    const routines::Routine* routine;
};

// Looks first at the entry attached to argument 0, then asks the registry. A name that isn't found
// is not kept, so it is looked up again on the next call. The result is returned from the local
// variable, not from the attached entry, because SQLite may discard auxiliary data at once and run
// the deleter.
const routines::Routine* resolvedRoutine(sqlite3_context* ctx, sqlite3_value* name)
{
    const int generation = routines::registryGeneration();
    if (auto* kept = static_cast<ResolvedRoutine*>(sqlite3_get_auxdata(ctx, 0));
        kept && kept->generation == generation)
        return kept->routine;
    const routines::Routine* routine = routines::findRoutine(textOf(name));
    if (routine)
        sqlite3_set_auxdata(ctx, 0, new ResolvedRoutine{generation, routine},
                            [](void* p) { delete static_cast<ResolvedRoutine*>(p); });
    return routine;
}

void call(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Registered with -1 arguments, so SQLite doesn't check the count and argv[0] may not exist.
    if (argc < 1) {
        resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
        return;
    }
    std::vector<rtl::Variant> args;
    args.reserve(static_cast<size_t>(argc - 1));
    // The routine's own arguments start after its name: korda_call('F', 1, 2) passes two.
    for (int i = 1; i < argc; ++i)
        args.push_back(toVariant(argv[i]));
    try {
        const routines::Routine* r = resolvedRoutine(ctx, argv[0]);
        if (!r) {
            // Unknown: the registry's own error.
            resultVariant(ctx, routines::callRoutine(session(ctx)->handle, textOf(argv[0]), args));
            return;
        }
        // Only a function has a value to give to an expression; another kind of routine is refused
        // as an unknown identifier.
        if (!r->isFunction) {
            resultError(ctx, QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(r->name));
            return;
        }
        resultVariant(ctx,
                      routines::invoke(session(ctx)->handle, *r, args, routines::linkOf(textOf(argv[0]))));
    } catch (const DbError& e) {
        // A DbError's text goes out unchanged; another standard exception gets an ORA-20000 prefix
        // so that the statement still fails with an Oracle-style code.
        resultError(ctx, e.text());
    } catch (const std::exception& e) {
        resultError(ctx, QStringLiteral("ORA-20000: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        // Nothing may unwind through the engine's frames.
        internalError(ctx);
    }
}

// Oracle's ||: NULL operands count as empty, and an empty result is NULL.
void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        QString out;
        for (int i = 0; i < argc; ++i)
            out += textOf(argv[i]);
        resultText(ctx, out);
    } catch (...) {
        internalError(ctx);
    }
}

void extract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    // A numeric value is already a day number; anything else is read as text in the fixed
    // day-first format, with nowCivil() handed to the parser.
    const auto v = numberOf(argv[1]);
    const auto days =
        v ? v : parseDate(textOf(argv[1]), QStringLiteral("DD/MM/YYYY HH24:MI:SS"), nowCivil(), &error);
    if (!days) {
        resultError(ctx, error);
        return;
    }
    // Checked before the day number is split into calendar fields, so an out-of-range number ends
    // in an error instead of reaching fromDayNumber.
    if (!inDateRange(*days)) {
        resultError(ctx,
                    QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
        return;
    }
    const CivilTime t = fromDayNumber(*days);
    // Compared case-sensitively, which works because rewriteCalls in Expressions.cpp puts the unit
    // in upper case when it builds the call.
    const QString unit = textOf(argv[0]);
    const int value = unit == u"YEAR"     ? t.year
                      : unit == u"MONTH"  ? t.month
                      : unit == u"DAY"    ? t.day
                      : unit == u"HOUR"   ? t.hour
                      : unit == u"MINUTE" ? t.minute
                      : unit == u"SECOND" ? t.second
                                          : -1;
    if (value < 0)
        resultError(ctx, QStringLiteral("ORA-00907: missing right parenthesis"));
    else
        sqlite3_result_int(ctx, value);
}

// LISTAGG(x, sep) WITHIN GROUP (ORDER BY keys): korda_listagg(x, sep, 'AD..', keys...).
struct ListAgg {
    struct Row {
        QString value;
        std::vector<rtl::Variant> keys;
    };
    std::vector<Row> rows;
    QString separator, directions;
};

// Strict "comes before" for one sort key. Two NULLs are equal, since neither comes before the
// other. The type of a decides between numeric and text comparison; dates are compared as numbers.
bool lessVariant(const rtl::Variant& a, const rtl::Variant& b) {
    if (a.isNull() || b.isNull())
        return !a.isNull() && b.isNull(); // NULLS LAST
    if (a.isNumeric() || a.type() == rtl::Variant::Type::DateTime)
        return a.toFloat() < b.toFloat();
    return a.toString() < b.toString();
}

void listaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void listaggFinal(sqlite3_context* ctx);

void guardedListaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        listaggStep(ctx, argc, argv);
    } catch (...) {
        internalError(ctx);
    }
}

void guardedListaggFinal(sqlite3_context* ctx) {
    try {
        listaggFinal(ctx);
    } catch (...) {
        internalError(ctx);
    }
}

void listaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite zeroes this memory on a group's first row and later releases it without running
    // destructors. It therefore holds just a pointer, and the ListAgg behind it is created here
    // and deleted in listaggFinal.
    auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, sizeof(ListAgg*)));
    if (!slot)
        return;
    if (!*slot)
        *slot = new ListAgg;
    ListAgg& agg = **slot;
    // Set again on each row, so the last row's separator and directions are the ones used for the
    // whole group.
    if (argc >= 3) {
        agg.separator = textOf(argv[1]);
        agg.directions = textOf(argv[2]);
    }
    // A NULL value adds no row, so it leaves no doubled separator in the result.
    if (isNullish(argv[0]))
        return;
    ListAgg::Row row{textOf(argv[0]), {}};
    for (int i = 3; i < argc; ++i)
        row.keys.push_back(toVariant(argv[i]));
    agg.rows.push_back(std::move(row));
}

void listaggFinal(sqlite3_context* ctx) {
    // Size 0 asks for the existing slot without allocating one; a group that had no rows gets none
    // and yields NULL.
    auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot) {
        sqlite3_result_null(ctx);
        return;
    }
    ListAgg* agg = *slot;
    // Keys are compared in order and the first difference decides; rows equal on all keys stay in
    // order of arrival. Direction k belongs to key k, and a missing one means ascending. 'D'
    // reverses the NULL order too: with keys 5 and NULL, the NULL row comes first.
    std::stable_sort(agg->rows.begin(), agg->rows.end(), [agg](const ListAgg::Row& a, const ListAgg::Row& b) {
        for (size_t k = 0; k < a.keys.size() && k < b.keys.size(); ++k) {
            const bool desc =
                static_cast<qsizetype>(k) < agg->directions.size() && agg->directions[k] == u'D';
            if (lessVariant(a.keys[k], b.keys[k]))
                return !desc;
            if (lessVariant(b.keys[k], a.keys[k]))
                return desc;
        }
        return false;
    });
    QStringList parts;
    for (const auto& r : agg->rows)
        parts << r.value;
    resultText(ctx, parts.join(agg->separator));
    delete agg;
}

} // namespace

void installDialectFunctions(sqlite3* handle) {
    Session* s = createSession(handle);
    // korda_user owns the session: the connection drops it when it closes.
    sqlite3_create_function_v2(handle, "korda_user", 0, SQLITE_UTF8, s, user, nullptr, nullptr,
                               destroySession);
    struct Def {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Def defs[] = {
        {"korda_raise", 1, raise},
        {"korda_sysdate", 0, sysdate},
        {"korda_uid", 0, uid},
        {"korda_sessiontimezone", 0, sessionTimeZone},
        {"korda_nextval", 1, nextval},
        {"korda_currval", 1, currval},
        {"korda_create_sequence", 3, createSequenceFn},
        {"korda_drop_sequence", 1, dropSequenceFn},
        {"korda_call", -1, call},
        {"korda_concat", -1, concat},
        {"korda_extract", 2, extract},
    };
    // These borrow the session and pass no destructor, since korda_user's registration already
    // frees it. They aren't flagged deterministic, so SQLite doesn't compute a call with constant
    // arguments, such as korda_nextval('S'), once and reuse it for every row.
    for (const Def& d : defs)
        sqlite3_create_function_v2(handle, d.name, d.argc, SQLITE_UTF8, s, d.fn, nullptr, nullptr, nullptr);
    // The null function pointer together with step and final makes this an aggregate.
    sqlite3_create_function_v2(handle, "korda_listagg", -1, SQLITE_UTF8, s, nullptr, guardedListaggStep,
                               guardedListaggFinal, nullptr);
}

} // namespace db::dialect
