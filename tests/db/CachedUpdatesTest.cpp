/*
 * Edits products through a query that holds posted changes in a cache and writes them later with
 * the statements of an update component. The usual path is open, edit and post into the cache,
 * then apply. A successful apply clears the pending changes and a failed one keeps them, so they
 * can be corrected and applied again. Further cases cancel the cache, let a hook decide about each
 * record, change a row that is gone, and turn the cache off so that Post writes at once.
 */
#include "DbFixture.h"

#include "platform/db/UpdateSql.h"
#include "platform/rtl/Abort.h"

using db::DbError;
using db::Query;

namespace {

// The products query of an editor: cached updates through its update component.
struct CachedProducts {
    explicit CachedProducts(db::Database& db)
        : q(&db) {
        q.Name = QStringLiteral("Q_Produto");
        q.SQL.Add(QStringLiteral("SELECT ID, NOME, CODIGO FROM KORDA.PRODUTO ORDER BY ID"));
        q.SetCachedUpdates(true);
        // The OLD_ parameters take the field's value from before the edit, so the WHERE still
        // finds the row if the key itself was changed.
        upd.ModifySQL.Add(QStringLiteral("UPDATE KORDA.PRODUTO SET NOME = :NOME, CODIGO = :CODIGO"));
        upd.ModifySQL.Add(QStringLiteral("WHERE ID = :OLD_ID"));
        upd.InsertSQL.Add(
            QStringLiteral("INSERT INTO KORDA.PRODUTO (ID, NOME, CODIGO) VALUES (:ID, :NOME, :CODIGO)"));
        upd.DeleteSQL.Add(QStringLiteral("DELETE FROM KORDA.PRODUTO WHERE ID = :OLD_ID"));
        q.SetUpdateObject(&upd);
    }
    // A failed ASSERT here leaves only this method, and the calling test goes on. With cached
    // updates on, Post just stores the change; with them off it runs the update statement and can
    // throw.
    void edit(int id, const QString& name, const QString& code) {
        ASSERT_TRUE(q.Locate(QStringLiteral("ID"), {rtl::Variant(id)}));
        q.Edit();
        q.FieldByName(QStringLiteral("NOME")).SetAsString(name);
        q.FieldByName(QStringLiteral("CODIGO")).SetAsString(code);
        q.Post();
    }
    Query q;
    db::UpdateSql upd;
};

} // namespace

TEST_F(DbTest, FailedApplyOfTwoEditsRollsBackAndKeepsTheChanges) {
    CachedProducts p(db);
    run([&] { p.q.Open(); });
    p.edit(1, QStringLiteral("Parafuso sextavado"), QStringLiteral("P9"));
    // The second statement collides with product 3's code.
    p.edit(2, QStringLiteral("Porca M8"), QStringLiteral("A1"));
    EXPECT_TRUE(p.q.UpdatesPending());
    // Posting has not touched the database: the name there is still the fetched one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 1")), u"Parafuso");

    // The editor's save: one transaction, post, apply, commit; on error roll back and edit again.
    db.StartTransaction();
    try {
        // Product 1 is written before product 2 fails on the code, so the rollback below has a
        // real change to undo.
        p.q.ApplyUpdates();
        ADD_FAILURE() << "the second update should fail";
    } catch (const DbError& e) {
        // ORA-00001 is Oracle's unique constraint error, here for code A1, which product 3 already
        // has.
        EXPECT_EQ(e.oraCode(), 1) << e.text().toStdString();
        db.Rollback();
        p.q.Edit();
    }
    EXPECT_FALSE(db.InTransaction());
    // The rollback took back the update of product 1 as well, although that statement had
    // succeeded.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME || '/' || CODIGO FROM KORDA.PRODUTO WHERE ID = 1")),
              u"Parafuso/P1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME || '/' || CODIGO FROM KORDA.PRODUTO WHERE ID = 2")),
              u"Porca/P2");
    EXPECT_EQ(p.q.State(), db::DataSetState::Edit);
    EXPECT_TRUE(p.q.UpdatesPending());
    EXPECT_EQ(p.q.FieldByName(QStringLiteral("NOME")).AsString(), u"Porca M8");
    // Nothing was applied for good, so the old value is still the one fetched, next to the typed
    // 'Porca M8'.
    EXPECT_EQ(p.q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), u"Porca");
    // Cancel ends the edit begun after the rollback but does not empty the cache: product 1 still
    // has its new name and counts as modified.
    p.q.Cancel();
    ASSERT_TRUE(p.q.Locate(QStringLiteral("ID"), {rtl::Variant(1)}));
    EXPECT_EQ(p.q.FieldByName(QStringLiteral("NOME")).AsString(), u"Parafuso sextavado");
    EXPECT_EQ(p.q.GetUpdateStatus(), db::UpdateStatus::Modified);

    // Mended, the same pending changes apply in one go.
    p.edit(2, QStringLiteral("Porca M8"), QStringLiteral("P8"));
    // No transaction is started around this call, unlike the save above.
    run([&] { db.ApplyUpdates({&p.q}); });
    EXPECT_FALSE(p.q.UpdatesPending());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME || '/' || CODIGO FROM KORDA.PRODUTO WHERE ID = 1")),
              u"Parafuso sextavado/P9");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME || '/' || CODIGO FROM KORDA.PRODUTO WHERE ID = 2")),
              u"Porca M8/P8");
    // Once applied, the written value becomes the old value, the base for the next edit.
    EXPECT_EQ(p.q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), u"Porca M8");
}

TEST_F(DbTest, CachedInsertAndDeleteApplyAndCancel) {
    CachedProducts p(db);
    run([&] { p.q.Open(); });
    p.q.Append();
    p.q.FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    p.q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Rebite"));
    p.q.Post();
    ASSERT_TRUE(p.q.Locate(QStringLiteral("ID"), {rtl::Variant(3)}));
    p.q.Delete();
    // Three rows, one appended and one deleted make 3 again. The count is also 3 after the cancel,
    // so the two Locate calls below tell the states apart.
    EXPECT_EQ(p.q.RecordCount(), 3);
    p.q.CancelUpdates();
    EXPECT_EQ(p.q.RecordCount(), 3);
    EXPECT_FALSE(p.q.UpdatesPending());
    EXPECT_TRUE(p.q.Locate(QStringLiteral("ID"), {rtl::Variant(3)}));
    EXPECT_FALSE(p.q.Locate(QStringLiteral("ID"), {rtl::Variant(10)}));

    // The failed Locate for 10 left the cursor on product 3, so that is the row deleted here, as
    // the final list 1,2,10 confirms.
    p.q.Delete();
    p.q.Append();
    p.q.FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    p.q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Rebite"));
    p.q.Post();
    run([&] { db.ApplyUpdates({&p.q}); });
    // The inner query sorts first, because GROUP_CONCAT itself promises no order.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM (SELECT ID FROM KORDA.PRODUTO ORDER BY ID)")),
        u"1,2,10");
}

TEST_F(DbTest, UpdateRecordHookCanMarkARecordAppliedWithoutWriting) {
    CachedProducts p(db);
    std::vector<db::UpdateKind> kinds;
    p.q.OnUpdateRecord = [&](db::Dataset& d, db::UpdateKind kind, db::UpdateAction& action) {
        // Recorded before the early return, so the record that is not written counts too.
        kinds.push_back(kind);
        if (d.FieldByName(QStringLiteral("ID")).AsInteger() == 1) {
            action = db::UpdateAction::Applied; // stored elsewhere
            return;
        }
        // With a hook set, it is the hook that runs the component's statement and reports the
        // record as applied.
        p.upd.Apply(kind);
        action = db::UpdateAction::Applied;
    };
    run([&] { p.q.Open(); });
    p.edit(1, QStringLiteral("Nunca gravado"), QStringLiteral("P1"));
    p.edit(2, QStringLiteral("Gravado"), QStringLiteral("P2"));
    run([&] { db.ApplyUpdates({&p.q}); });
    EXPECT_EQ(kinds.size(), 2u);
    // Both records have left the cache, though product 1 was never written and keeps its old name
    // in the database.
    EXPECT_FALSE(p.q.UpdatesPending());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 1")), u"Parafuso");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 2")), u"Gravado");
}

TEST_F(DbTest, UpdateStatementThatChangesNoRowFails) {
    CachedProducts p(db);
    run([&] { p.q.Open(); });
    // The row vanishes after the fetch, so the cached record still looks editable. The later
    // UPDATE is valid SQL that hits no row, and this counts as an error instead of a silent loss.
    exec("DELETE FROM KORDA.PRODUTO WHERE ID = 2");
    p.edit(2, QStringLiteral("Sumiu"), QStringLiteral("P2"));
    EXPECT_THROW(db.ApplyUpdates({&p.q}), DbError);
    // The failed change stays pending, so the user's input is not lost.
    EXPECT_TRUE(p.q.UpdatesPending());
}

TEST_F(DbTest, LiveQueryWritesOnPostAndReadOnlyQueryRefusesEdits) {
    Query plain(&db);
    plain.SQL.Add(QStringLiteral("SELECT * FROM KORDA.PRODUTO"));
    run([&] { plain.Open(); });
    // This query has neither cached updates nor an update component, so it has no way to write and
    // refuses the edit at the start.
    EXPECT_THROW(plain.Edit(), DbError);

    CachedProducts p(db);
    // The same component now serves a live query: Post runs its UPDATE at once and nothing waits
    // in a cache.
    p.q.SetCachedUpdates(false);
    run([&] { p.q.Open(); });
    run([&] { p.edit(3, QStringLiteral("Arruela lisa"), QStringLiteral("A1")); });
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 3")), u"Arruela lisa");
    // A failed write leaves the record in edit with the typed values.
    p.q.Edit();
    // P1 is the code of product 1, so writing it to product 3 breaks the unique rule.
    p.q.FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("P1"));
    EXPECT_THROW(p.q.Post(), DbError);
    EXPECT_EQ(p.q.State(), db::DataSetState::Edit);
    EXPECT_EQ(p.q.FieldByName(QStringLiteral("CODIGO")).AsString(), u"P1");
}
