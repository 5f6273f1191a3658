#pragma once

#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QString>

// A write of the integration clients' own that must survive the caller's
// transaction: with no transaction open it runs at once and its failure
// reaches the caller (a block runs whole or not at all); inside one it is
// queued as an autonomous write (db::Database::ExecAutonomous) and runs as
// soon as that transaction ends, whether committed or rolled back.
inline void GravaAutonoma(db::Database& Banco, const QString& Sql, const db::Params& Parametros)
{
    if (Banco.InTransaction()) {
        Banco.ExecAutonomous(Sql, Parametros);
        return;
    }
    db::Params copia = Parametros;
    Banco.Execute(Sql, copia);
}
