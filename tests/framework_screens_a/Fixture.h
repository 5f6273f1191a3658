#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

#include <memory>

// A database on ":memory:" holding one small table of banks, the kind of
// rows a list form browses and an editor stores.
std::unique_ptr<db::Database> bancosDatabase();

// The list's cached-updates query over BANCO with its update component.
struct BancoQuery {
    explicit BancoQuery(db::Database& database);
    db::Query Q_Banco;
    db::UpdateSql Upd_Banco;
};

// The names stored in BANCO, read with a fresh query, in code order.
QStringList nomesGravados(db::Database& database);

// The server's answer to the rights functions (KORDA.PKG_KORDA.get_NO_*).
// Tests register their own stand-ins, answering these values.
void defineDireitos(bool noInsert, bool noUpdate, bool noDelete);
