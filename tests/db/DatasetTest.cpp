/*
 * Exercises the dataset behaviour shared by in-memory tables and queries: navigation, search,
 * filters, sorting, change events, conversion and field declarations. The in-memory tests mostly
 * start from one table of four rows and compare the visible IDs in order, which shows filtering
 * and sorting in one string. The database tests add what needs a query: a detail that reopens as
 * its master moves, calculated fields, and autonomous writes that wait for the open transaction to
 * end.
 */
#include "DbFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"

using db::MemDataset;
using db::Query;

namespace {

// Fields have to be declared before CreateDataSet, and rows can be appended after it. The names
// mix upper and lower case and accents, and the values are not in ID order, so searches, filters
// and sorts give distinct results.
void fill(MemDataset& t) {
    t.AddField(QStringLiteral("ID"), db::FieldType::Integer);
    t.AddField(QStringLiteral("NOME"), db::FieldType::String, 30);
    t.AddField(QStringLiteral("VALOR"), db::FieldType::Float);
    t.CreateDataSet();
    const struct {
        int id;
        const char* nome;
        double valor;
    } rows[] = {{1, "Maçã", 3.5}, {2, "banana", 1.25}, {3, "Mamão", 7}, {4, "abacaxi", 5}};
    for (const auto& r : rows) {
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetAsInteger(r.id);
        t.FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(r.nome));
        t.FieldByName(QStringLiteral("VALOR")).SetAsFloat(r.valor);
        t.Post();
    }
}

// Walks the visible rows in their current order and leaves the cursor at the end, so a caller that
// needs a certain row has to move there again.
QString ids(db::Dataset& t) {
    QStringList out;
    t.First();
    while (!t.Eof()) {
        out << t.FieldByName(QStringLiteral("ID")).AsString();
        t.Next();
    }
    return out.join(u',');
}

// Keeps the kinds of event in the order they arrive, so a test can check both their number and the
// latest one.
struct Recorder : db::DatasetListener {
    void dataEvent(db::Dataset&, db::DataEvent e, db::Field*) override { events.push_back(e); }
    std::vector<db::DataEvent> events;
};

} // namespace

TEST(MemDatasetTest, NavigationLocateAndBookmarks) {
    MemDataset t;
    fill(t);
    EXPECT_EQ(ids(t), u"1,2,3,4");
    EXPECT_EQ(t.RecordCount(), 4);
    t.First();
    EXPECT_TRUE(t.Bof());
    // Moving back from the first row is no error: the cursor stays on row 1, and Bof stays true.
    t.Prior();
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 1);

    struct Case {
        const char* fields;
        std::vector<rtl::Variant> values;
        int options;
        int found; // 0: none
    };
    // A partial key matches the start of the text: 'Ma' stops at row 1, Maçã, before it reaches
    // Mamão, while 'mam' without case finds row 3. With several fields, split by semicolons, each
    // has to match: ID 4 with 6.0 finds nothing because its VALOR is 5. Field names ignore case.
    const Case cases[] = {
        {"NOME", {rtl::Variant(QStringLiteral("BANANA"))}, 0, 0},
        {"NOME", {rtl::Variant(QStringLiteral("BANANA"))}, db::LocateCaseInsensitive, 2},
        {"NOME", {rtl::Variant(QStringLiteral("Ma"))}, db::LocatePartialKey, 1},
        {"NOME", {rtl::Variant(QStringLiteral("mam"))}, db::LocatePartialKey | db::LocateCaseInsensitive, 3},
        {"ID;VALOR", {rtl::Variant(4), rtl::Variant(5.0)}, 0, 4},
        {"id;valor", {rtl::Variant(4), rtl::Variant(6.0)}, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts each case from the same row, so the row found does not depend on the case before.
        t.First();
        const bool found = t.Locate(QString::fromUtf8(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields;
        if (c.found) {
            EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), c.found) << c.fields;
        }
    }

    t.SetRecNo(3);
    const db::Bookmark mark = t.GetBookmark();
    t.First();
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // A bookmark belongs to its row, not to a position. Once the row is deleted the mark is
    // invalid, and going to it throws instead of landing on a neighbour.
    t.Delete();
    EXPECT_FALSE(t.BookmarkValid(mark));
    EXPECT_THROW(t.GotoBookmark(mark), db::DbError);
}

TEST(MemDatasetTest, TextFiltersCallbackAndIndexes) {
    MemDataset t;
    fill(t);
    // VALOR > 3 keeps 3.5, 7 and 5, hence 1,3,4. A star at the end of a text matches by prefix,
    // with case unless the option says otherwise. With partial compare off the star is an ordinary
    // character, so 'Ma*' matches no name.
    const struct {
        const char* filter;
        int options;
        const char* ids;
    } cases[] = {
        {"VALOR > 3", 0, "1,3,4"},
        {"VALOR >= 3.5 and NOME <> 'Mamão'", 0, "1,4"},
        {"NOME = 'Ma*'", 0, "1,3"},
        {"NOME = 'ma*'", db::FilterCaseInsensitive, "1,3"},
        {"NOME = 'Ma*'", db::FilterNoPartialCompare, ""},
        {"not (ID = 1 or ID = 2)", 0, "3,4"},
        {"NOME is null", 0, ""},
    };
    for (const auto& c : cases) {
        t.SetFilterOptions(c.options);
        t.SetFilter(QString::fromUtf8(c.filter));
        t.SetFiltered(true);
        EXPECT_EQ(ids(t), QString::fromUtf8(c.ids)) << c.filter;
        t.SetFiltered(false);
    }
    // The open quote is reported when the filter is set, before it is switched on.
    EXPECT_THROW(t.SetFilter(QStringLiteral("NOME = 'x")), db::DbError);

    // With the filter text emptied, the callback alone decides which rows are seen.
    t.SetFilter(QString());
    t.OnFilterRecord = [](db::Dataset& d, bool& accept) {
        accept = d.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0;
    };
    t.SetFiltered(true);
    EXPECT_EQ(ids(t), u"2,4");
    t.SetFiltered(false);
    t.OnFilterRecord = nullptr;

    t.SetIndexFieldNames(QStringLiteral("VALOR"));
    // The values in order are 1.25, 3.5, 5 and 7, which belong to rows 2, 1, 4 and 3.
    EXPECT_EQ(ids(t), u"2,1,4,3");
    t.Append();
    t.FieldByName(QStringLiteral("ID")).SetAsInteger(5);
    t.FieldByName(QStringLiteral("VALOR")).SetAsFloat(2);
    t.Post();
    // The value 2 falls between 1.25 and 3.5, so the appended row comes second, and the cursor
    // follows it there.
    EXPECT_EQ(t.RecNo(), 2); // posted into its sorted place
    EXPECT_EQ(ids(t), u"2,5,1,4,3");
}

// Rows posted one by one into a sorted table take the places a full sort
// gives them: by the keys, equal keys in storage order; so do inserts in the
// middle and edits that move a row.
TEST(MemDatasetTest, PostedRowsTakeTheirSortedPlaces) {
    MemDataset t;
    t.AddField(QStringLiteral("ID"), db::FieldType::Integer);
    t.AddField(QStringLiteral("GRUPO"), db::FieldType::String, 5);
    t.AddField(QStringLiteral("VALOR"), db::FieldType::Float);
    t.CreateDataSet();
    t.SetIndexFieldNames(QStringLiteral("GRUPO;VALOR"));
    // Adds one row by Insert, at the cursor, or by Append, at the end of the storage. The check
    // after Post matters because sorting may have moved the row.
    const auto add = [&](bool insert, int id, const char* grupo, const rtl::Variant& valor) {
        insert ? t.Insert() : t.Append();
        t.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("GRUPO")).SetAsString(QString::fromUtf8(grupo));
        t.FieldByName(QStringLiteral("VALOR")).SetValue(valor);
        t.Post();
        EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), id) << "the cursor stays on the posted row";
    };
    add(false, 1, "B", 2.0);
    add(false, 2, "A", 9.0);
    add(false, 3, "B", 2.0); // equal keys: after 1, as stored
    // A null sorts before any number, so this row comes ahead of row 2 with its 9.0 in group A.
    add(false, 4, "A", rtl::Variant());
    t.First();
    t.Next();
    // The cursor is on row 2, second in the sorted view but stored between 1 and 3. Row 5
    // therefore lands between those two in storage, and with equal keys the order becomes 1,5,3.
    add(true, 5, "B", 2.0); // inserted in the middle of the storage
    add(false, 6, "C", 1.0);
    ASSERT_TRUE(t.Locate(QStringLiteral("ID"), {rtl::Variant(2)}));
    t.Edit();
    // Changing a key field of a posted row moves it: from group A to C, behind row 6, because 9.0
    // is greater than 1.0.
    t.FieldByName(QStringLiteral("GRUPO")).SetAsString(QStringLiteral("C"));
    t.Post();
    // Taken before Refilter, so it shows the places given row by row, which the full sort then has
    // to confirm.
    const QString placed = ids(t);
    t.Refilter(); // the full sort
    EXPECT_EQ(ids(t), placed);
    EXPECT_EQ(placed, u"4,1,5,3,6,2");
}

TEST(MemDatasetTest, ControlsDisabledSendOneChangeAtTheEnd) {
    MemDataset t;
    fill(t);
    Recorder r;
    t.addListener(&r);
    // From here to EnableControls, moves, edits and posts reach no listener.
    t.DisableControls();
    t.First();
    t.Next();
    t.Edit();
    t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("x"));
    t.Post();
    EXPECT_TRUE(r.events.empty());
    t.EnableControls();
    // Five operations end in one general change event, which tells a listener to read everything
    // again.
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], db::DataEvent::DataSetChange);
    // After that, single events flow again: a plain move sends Scroll.
    t.Next();
    EXPECT_EQ(r.events.back(), db::DataEvent::Scroll);
    // The recorder is a local that is destroyed before the table, so it is taken off the list
    // while it still exists.
    t.removeListener(&r);
}

TEST(MemDatasetTest, ValuesConvertAndOldValuesFollowTheCache) {
    MemDataset t;
    fill(t);
    t.SetCachedUpdates(true);
    t.First();
    t.Edit();
    db::Field& valor = t.FieldByName(QStringLiteral("VALOR"));
    // Text is read with a decimal comma, and 12.75 as an integer is rounded to 13, not cut to 12.
    valor.SetAsString(QStringLiteral("12,75"));
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 12.75);
    EXPECT_EQ(valor.AsInteger(), 13);
    EXPECT_THROW(valor.SetAsString(QStringLiteral("doze")), db::DbError);
    // Empty text clears a number field, while text that is no number throws.
    valor.SetAsString(QString());
    EXPECT_TRUE(valor.IsNull());
    t.FieldByName(QStringLiteral("NOME")).SetAsString(QString());
    EXPECT_TRUE(t.FieldByName(QStringLiteral("NOME")).IsNull()); // Oracle keeps no empty strings
    t.Post();
    // Post keeps the fetched 3.5 as the old value while the change is pending, next to the new
    // null.
    EXPECT_DOUBLE_EQ(valor.OldValue().toFloat(), 3.5);
    EXPECT_TRUE(valor.NewValue().isNull());
    EXPECT_THROW(valor.SetAsFloat(1), db::DbError); // not in edit
    // CommitUpdates accepts the cached changes, so the posted null becomes the old value too.
    t.CommitUpdates();
    EXPECT_TRUE(valor.OldValue().isNull());
}

TEST_F(DbTest, DetailQueryFollowsItsMaster) {
    exec("CREATE TABLE KORDA.PRECO (ID NUMBER, ANO NUMBER, VALOR NUMBER)");
    // Two prices for product 1, one for product 2 and none for product 3, so each master row gives
    // another detail count.
    exec("INSERT INTO KORDA.PRECO VALUES (1, 2023, 1.4), (1, 2024, 1.5), (2, 2024, 0.25)");
    Query master(&db);
    master.SQL.Add(QStringLiteral("SELECT ID, NOME FROM KORDA.PRODUTO ORDER BY ID"));
    db::DataSource ds(&master);
    Query detail(&db);
    detail.SQL.Add(QStringLiteral("SELECT ANO, VALOR FROM KORDA.PRECO WHERE ID = :ID ORDER BY ANO"));
    // The detail's :ID is filled from the master's field of the same name through the data source,
    // so it is not set by hand here.
    detail.SetDataSource(&ds);
    int opens = 0;
    detail.AfterOpen = [&](db::Dataset&) { ++opens; };
    run([&] {
        master.Open();
        detail.Open();
    });
    EXPECT_EQ(detail.RecordCount(), 2);
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(detail.FieldByName(QStringLiteral("VALOR")).AsFloat(), 0.25);
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 0);
    // One open at the start and one for each of the two moves. The open that returned no row
    // counts as well.
    EXPECT_EQ(opens, 3);
    // The master already stands on its last row, so the detail's parameter does not change and no
    // query is needed.
    master.Last(); // same master row: no reopen
    EXPECT_EQ(opens, 3);
}

TEST_F(DbTest, CalculatedFieldsAndPersistentFieldsOnAQuery) {
    Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT ID, NOME, PRECO FROM KORDA.PRODUTO ORDER BY ID"));
    // Once fields are declared, they replace the list taken from the result: NOME is selected but
    // has no field. TOTAL has no column behind it and gets its value from OnCalcFields.
    db::Field& preco = q.AddField(QStringLiteral("PRECO"), db::FieldType::Float);
    preco.DisplayFormat = QStringLiteral("#,##0.00");
    q.AddField(QStringLiteral("ID"), db::FieldType::Float);
    q.AddField(QStringLiteral("TOTAL"), db::FieldType::Float, 0, db::FieldKind::Calculated);
    q.OnCalcFields = [](db::Dataset& d) {
        d.FieldByName(QStringLiteral("TOTAL"))
            .SetAsFloat(d.FieldByName(QStringLiteral("PRECO")).AsFloat() * 10);
    };
    run([&] { q.Open(); });
    EXPECT_EQ(q.FieldCount(), 3); // NOME was not declared
    EXPECT_EQ(q.FindField(QStringLiteral("NOME")), nullptr);
    // The first product costs 1.5, times 10 gives 15. ValueAt counts rows from 0, so index 1 is
    // the second product with 0.25 * 10 = 2.5.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("TOTAL")).AsFloat(), 15);
    EXPECT_DOUBLE_EQ(q.ValueAt(1, q.FieldByName(QStringLiteral("TOTAL"))).toFloat(), 2.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).DisplayFormat, u"#,##0.00");

    Query missing(&db);
    missing.SQL.Add(QStringLiteral("SELECT ID FROM KORDA.PRODUTO"));
    // A declared data field needs a column in the result. Without it the open itself fails, before
    // any row can be read.
    missing.AddField(QStringLiteral("NADA"), db::FieldType::String);
    EXPECT_THROW(missing.Open(), db::DbError);
}

TEST_F(DbTest, AutonomousWritesWaitForTheSharedTransactionAndSurviveItsRollback) {
    exec("CREATE TABLE KORDA.LOG_KORDA (USUARIO VARCHAR2(30), FORM VARCHAR2(60))");
    db::Params params;
    params.CreateParam(QStringLiteral("FORM")).SetAsString(QStringLiteral("F_Teste"));
    const QString insert =
        QStringLiteral("INSERT INTO KORDA.LOG_KORDA (USUARIO, FORM) VALUES ('KORDA', :FORM)");

    run([&] { db.ExecAutonomous(insert, params); }); // no transaction: written at once
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.LOG_KORDA")), u"1");

    db.StartTransaction();
    exec("DELETE FROM KORDA.PRODUTO");
    run([&] { db.ExecAutonomous(insert, params); });
    // Changed after the write was queued. The queue keeps the values as they were at the call, so
    // the row is still stored with F_Teste.
    params.ParamByName(QStringLiteral("FORM")).SetAsString(QStringLiteral("mudou depois"));
    EXPECT_EQ(db.AutonomousPending(), 1);
    // Only the first row is there, as the second write is still waiting for the transaction to
    // end.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.LOG_KORDA")), u"1");
    db.Rollback();
    EXPECT_EQ(db.AutonomousPending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO")), u"3");
    // The rollback restored the three products but did not discard the log entry: one row was
    // written at once, the other when the transaction ended.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.LOG_KORDA WHERE FORM = 'F_Teste'")), u"2");

    // A COMMIT run as a statement ends the transaction as well.
    db.StartTransaction();
    run([&] { db.ExecAutonomous(insert, params); });
    // Waiting writes have to be run here as well, otherwise an entry would stay queued although
    // its transaction is over. The third row proves it.
    exec("COMMIT");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.LOG_KORDA")), u"3");

    // A write that fails later is reported, never thrown at whoever ended the transaction.
    QString reported;
    db.OnAutonomousError = [&](const db::DbError& e) { reported = e.text(); };
    db.StartTransaction();
    // Queuing succeeds although the table does not exist, because the statement does not fail
    // until the commit runs it.
    run([&] { db.ExecAutonomous(QStringLiteral("INSERT INTO KORDA.NADA VALUES (1)"), params); });
    run([&] { db.Commit(); });
    EXPECT_TRUE(reported.contains(u"NADA")) << reported.toStdString();
}
