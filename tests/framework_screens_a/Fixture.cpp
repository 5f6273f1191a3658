/*
 * Builds the in-memory BANCO table used by the list and title-sorting tests, and answers the three
 * rights functions from values a test can change. The rights sit in one process-wide record: the
 * routines are registered once and read the record at each call, so defineDireitos changes later
 * answers without registering again. Creating the database resets the rights to "nothing denied",
 * so a test that withholds a right must call defineDireitos after bancosDatabase.
 */
#include "tests/framework_screens_a/Fixture.h"

#include "platform/db/Routines.h"

namespace {

struct Direitos {
    bool noInsert = false, noUpdate = false, noDelete = false;
};

Direitos& direitos()
{
    static Direitos d;
    return d;
}

void registraDireitos()
{
    static const bool done = [] {
        const auto flag = [](bool Direitos::*which) {
            // The member pointer is captured by value because the routine outlives this call; a
            // set flag answers 1 and a clear one 0.
            return [which](sqlite3*, std::vector<rtl::Variant>&) {
                return rtl::Variant(std::int64_t(direitos().*which ? 1 : 0));
            };
        };
        db::routines::registerRoutine(
            {QStringLiteral("KORDA.PKG_KORDA.GET_NO_INSERT"), {}, true, flag(&Direitos::noInsert)});
        db::routines::registerRoutine(
            {QStringLiteral("KORDA.PKG_KORDA.GET_NO_UPDATE"), {}, true, flag(&Direitos::noUpdate)});
        db::routines::registerRoutine(
            {QStringLiteral("KORDA.PKG_KORDA.GET_NO_DELETE"), {}, true, flag(&Direitos::noDelete)});
        return true;
    }();
    (void)done;
}

} // namespace

void defineDireitos(bool noInsert, bool noUpdate, bool noDelete)
{
    registraDireitos();
    direitos() = {noInsert, noUpdate, noDelete};
}

std::unique_ptr<db::Database> bancosDatabase()
{
    defineDireitos(false, false, false);
    auto database = std::make_unique<db::Database>();
    database->DatabaseName = QStringLiteral("Data_Base");
    database->Params.Add(QStringLiteral("PATH=:memory:"));
    database->Open();
    database->Execute(QStringLiteral("CREATE TABLE BANCO (CODIGO NUMBER(5) PRIMARY KEY, NOME VARCHAR2(40))"));
    // Insertion order is 1, 3, 2, code order 1, 2, 3 and name order 2, 3, 1, so a result shows
    // which ordering was applied.
    for (const char* row : {"INSERT INTO BANCO VALUES (1, 'Itaú')", "INSERT INTO BANCO VALUES (3, 'Caixa')",
                            "INSERT INTO BANCO VALUES (2, 'Bradesco')"})
        database->Execute(QString::fromUtf8(row));
    return database;
}

BancoQuery::BancoQuery(db::Database& database)
    : Q_Banco(&database)
{
    Q_Banco.Name = QStringLiteral("Q_Banco");
    Q_Banco.SQL.Add(QStringLiteral("SELECT CODIGO, NOME FROM BANCO"));
    Upd_Banco.InsertSQL.Add(QStringLiteral("INSERT INTO BANCO (CODIGO, NOME) VALUES (:CODIGO, :NOME)"));
    // The row is found by OLD_CODIGO, apart from the new CODIGO, so that an edit can change the
    // key itself.
    Upd_Banco.ModifySQL.Add(
        QStringLiteral("UPDATE BANCO SET CODIGO = :CODIGO, NOME = :NOME WHERE CODIGO = :OLD_CODIGO"));
    Upd_Banco.DeleteSQL.Add(QStringLiteral("DELETE FROM BANCO WHERE CODIGO = :OLD_CODIGO"));
    Q_Banco.SetCachedUpdates(true);
    Q_Banco.SetUpdateObject(&Upd_Banco);
    Q_Banco.Open();
}

QStringList nomesGravados(db::Database& database)
{
    db::Query query(&database);
    query.SQL.Add(QStringLiteral("SELECT NOME FROM BANCO ORDER BY CODIGO"));
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.Fields(0).AsString();
    return names;
}
