/*
 * Checks which events a dataset fires, in what order, and what an exception from a handler leaves
 * behind. A helper struct holds a memory table whose handlers write to a shared log; a test
 * performs a step, then takes the log, which empties it, and compares it with the expected names.
 * Steps build on the state left by earlier ones, so a log not taken would spill into the next
 * comparison.
 */
#include "platform/db/DbError.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Abort.h"

#include <gtest/gtest.h>

#include <QStringList>

using db::MemDataset;

namespace {

// A memory table whose every event writes its name into a log.
struct Logged {
    // The handlers capture this, so the object must stay at the address where it was built.
    Logged() {
        t.AddField(QStringLiteral("ID"), db::FieldType::Integer);
        t.AddField(QStringLiteral("NOME"), db::FieldType::String, 20);
        t.AddField(QStringLiteral("DOBRO"), db::FieldType::Integer, 0, db::FieldKind::Calculated);
        // Makes a handler that logs the given name; the pointer is kept, so the name must be a
        // literal or live as long as the table.
        auto hook = [this](const char* name) {
            return [this, name](db::Dataset&) { log << QString::fromUtf8(name); };
        };
        t.BeforeOpen = hook("BeforeOpen");
        t.AfterOpen = hook("AfterOpen");
        t.BeforeClose = hook("BeforeClose");
        t.AfterClose = hook("AfterClose");
        t.BeforeInsert = hook("BeforeInsert");
        t.OnNewRecord = hook("OnNewRecord");
        t.AfterInsert = hook("AfterInsert");
        t.BeforeEdit = hook("BeforeEdit");
        t.AfterEdit = hook("AfterEdit");
        t.BeforePost = hook("BeforePost");
        t.AfterPost = hook("AfterPost");
        t.BeforeCancel = hook("BeforeCancel");
        t.AfterCancel = hook("AfterCancel");
        t.BeforeDelete = hook("BeforeDelete");
        t.AfterDelete = hook("AfterDelete");
        t.BeforeScroll = hook("BeforeScroll");
        t.AfterScroll = hook("AfterScroll");
        // Logs before it throws, so a refused value still leaves its trace and the test can see
        // that OnChange did not follow.
        t.FieldByName(QStringLiteral("NOME")).OnValidate = [this](db::Field& f) {
            log << u"OnValidate:" + f.AsString();
            if (f.AsString() == u"ruim")
                throw db::DbError(20001, QStringLiteral("ORA-20001: nome ruim"));
        };
        t.FieldByName(QStringLiteral("NOME")).OnChange = [this](db::Field& f) {
            log << u"OnChange:" + f.AsString();
        };
        // Writes nothing to the log, so recalculations do not disturb the expected lists.
        t.OnCalcFields = [](db::Dataset& d) {
            d.FieldByName(QStringLiteral("DOBRO"))
                .SetAsInteger(d.FieldByName(QStringLiteral("ID")).AsInteger() * 2);
        };
    }
    // Hands over the events since the last call and starts a new list.
    QStringList take() {
        QStringList out = log;
        log.clear();
        return out;
    }
    MemDataset t;
    QStringList log;
};

QStringList list(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

} // namespace

// Follows one record through its whole life, from an empty table back to an empty one.
TEST(DatasetEvents, InsertPostCancelDeleteInDelphiOrder) {
    Logged l;
    l.t.CreateDataSet();
    EXPECT_EQ(l.take(), list({"BeforeOpen", "AfterOpen"})); // empty: no scroll

    l.t.Append();
    EXPECT_EQ(l.take(), list({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    l.t.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    l.t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("um"));
    // The calculated field is already up to date before Post: ID 1 gives 2.
    EXPECT_EQ(l.t.FieldByName(QStringLiteral("DOBRO")).AsInteger(), 2);
    l.t.Post();
    // Setting ID left no entry, because just NOME has field handlers. They fire when the value is
    // set, ahead of Post.
    EXPECT_EQ(l.take(), list({"OnValidate:um", "OnChange:um", "BeforePost", "AfterPost"}));

    l.t.Edit();
    l.t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("dois"));
    l.t.Cancel();
    EXPECT_EQ(l.take(), list({"BeforeEdit", "AfterEdit", "OnValidate:dois", "OnChange:dois", "BeforeCancel",
                              "AfterCancel"}));
    EXPECT_EQ(l.t.FieldByName(QStringLiteral("NOME")).AsString(), u"um");

    // A refused value keeps the old one and fires no change.
    l.t.Edit();
    // Drops the edit events, so the next list holds the refused assignment alone.
    l.take();
    EXPECT_THROW(l.t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ruim")), db::DbError);
    EXPECT_EQ(l.take(), list({"OnValidate:ruim"}));
    EXPECT_EQ(l.t.FieldByName(QStringLiteral("NOME")).AsString(), u"um");
    l.t.Cancel();
    l.take();

    // Scrolling posts a modified record first.
    l.t.Edit();
    l.t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("tres"));
    l.take();
    // With a single record First has nowhere else to go, yet it posts the edit and fires both
    // scroll events.
    l.t.First();
    EXPECT_EQ(l.take(), list({"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));

    l.t.Delete();
    // Removing the row changes the current record, so the scroll pair is interleaved with the
    // delete pair.
    EXPECT_EQ(l.take(), list({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_TRUE(l.t.IsEmpty());

    // Delete of a record being inserted cancels it.
    l.t.Insert();
    // The table is empty here, so the record about to be dropped exists merely as an unposted
    // insert.
    l.take();
    l.t.Delete();
    EXPECT_EQ(l.take(), list({"BeforeCancel", "AfterCancel"}));

    l.t.Close();
    EXPECT_EQ(l.take(), list({"BeforeClose", "AfterClose"}));
}

// A handler that aborts raises AbortException out of the calling method, and the dataset stays in
// the state it had before the call.
TEST(DatasetEvents, AbortInABeforeEventStopsSilently) {
    Logged l;
    l.t.CreateDataSet();
    l.t.Append();
    l.t.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    l.t.Post();
    l.take();

    // Replaces the logging handler. It stays in place for the rest of the test, so the edit below
    // has to be left by Cancel and not by a post.
    l.t.BeforePost = [](db::Dataset&) { rtl::Abort(); };
    l.t.Edit();
    l.t.FieldByName(QStringLiteral("ID")).SetAsInteger(5);
    EXPECT_THROW(l.t.Post(), rtl::AbortException);
    EXPECT_EQ(l.t.State(), db::DataSetState::Edit);
    // The typed value survives the aborted post, so the user could correct it and try again.
    EXPECT_EQ(l.t.FieldByName(QStringLiteral("ID")).AsInteger(), 5);
    l.t.Cancel();

    l.t.BeforeDelete = [](db::Dataset&) { rtl::Abort(); };
    EXPECT_THROW(l.t.Delete(), rtl::AbortException);
    EXPECT_EQ(l.t.RecordCount(), 1);

    l.t.BeforeInsert = [](db::Dataset&) { rtl::Abort(); };
    EXPECT_THROW(l.t.Append(), rtl::AbortException);
    EXPECT_EQ(l.t.State(), db::DataSetState::Browse);
}

// BeforeScroll announces the attempt, AfterScroll a move that took place.
TEST(DatasetEvents, ScrollEventsOnlyWhenMoving) {
    Logged l;
    l.t.CreateDataSet();
    for (int i = 1; i <= 2; ++i) {
        l.t.Append();
        l.t.FieldByName(QStringLiteral("ID")).SetAsInteger(i);
        l.t.Post();
    }
    l.t.Last();
    l.take();
    // Already on record 2 of 2: Next sets Eof without changing the record, so AfterScroll is
    // missing. Prior then moves to record 1, as RecNo counts from 1, and fires both.
    l.t.Next();
    EXPECT_TRUE(l.t.Eof());
    EXPECT_EQ(l.take(), list({"BeforeScroll"}));
    l.t.Prior();
    EXPECT_EQ(l.take(), list({"BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(l.t.RecNo(), 1);
}
