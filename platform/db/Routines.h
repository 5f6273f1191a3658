#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct sqlite3;

// Stand-ins for the host database's stored packages and functions, found by
// their qualified name ("KORDA.PKG_KORDA.GET_NO_INSERT"), case-insensitive.
//
// Translated SQL reaches a function through korda_call('NAME', args...); the
// PL/SQL interpreter calls procedures and functions through callRoutine().
// A body reports failure by throwing db::DbError with an Oracle text
// ("ORA-20001: ..."); from SQL that text becomes the SQLite error message.
//
// Name resolution: the exact name; then "KORDA." + name (the schema the
// module's synonyms point to); then the name without a leading "KORDA.".
// A database link ("@MASTER") is not part of the name: the same stand-in
// runs, on this connection, with currentLink() telling it the link, so it
// reads and writes the linked database's tables (attached under the link's
// name) inside the caller's transaction.
namespace db::routines {

enum class Mode { In, Out, InOut };

// Arguments arrive in call order; Out and InOut ones are written back by the body.
using Body = std::function<rtl::Variant(sqlite3* handle, std::vector<rtl::Variant>& args)>;

struct Routine {
    QString name;
    std::vector<Mode> params; // empty: any number of In arguments
    bool isFunction = true;
    Body body;
};

// Rows of a table function used as TABLE(pkg.fn(args)) in a FROM clause.
using Rows = std::vector<std::vector<rtl::Variant>>;
using TableBody = std::function<Rows(sqlite3* handle, const std::vector<rtl::Variant>& args)>;

struct TableRoutine {
    QString name;
    QStringList columns; // column names of the rows
    int argCount = 0;
    TableBody body;
};

// Registering again under a name replaces the earlier stand-in.
void registerRoutine(Routine routine);
void registerTableRoutine(TableRoutine routine);
void unregisterRoutine(const QString& name);

const Routine* findRoutine(const QString& name);
const TableRoutine* findTableRoutine(const QString& name);
std::vector<const TableRoutine*> tableRoutines();

// Calls a routine by name; an unknown name throws db::DbError 6550
// ("ORA-06550: ... PLS-00201: identifier 'X' must be declared"), a wrong
// argument count PLS-00306.
rtl::Variant callRoutine(sqlite3* handle, const QString& name, std::vector<rtl::Variant>& args);
// The same for a routine already found (valid while registryGeneration()
// stays the same): checks the argument count and runs the body.
rtl::Variant invoke(sqlite3* handle, const Routine& routine, std::vector<rtl::Variant>& args,
                    const QString& link = {});

// The link of the call running now ("MASTER"), empty for a local call.
QString currentLink();
// A table or routine name as the running call must write it:
// "KORDA_VEN.ITEM_PEDIDO" becomes "KORDA_VEN.ITEM_PEDIDO@MASTER" in a call
// across that link.
QString linked(const QString& name);
// The link written after a name ("PKG.P@master" gives "MASTER"), empty when none.
QString linkOf(const QString& name);

// Upper-cased, trimmed, link removed: the key names are stored under.
QString normalizedName(const QString& name);

// Changes whenever the registry changes (translations that depend on it are redone).
int registryGeneration();

} // namespace db::routines
