/*
 * Holds posted changes in memory until the caller writes or drops them. Each changed record
 * carries a status and a change number, and deleted records wait in m_deleted. ApplyUpdates
 * replays the changes in number order and leaves the cache as it was; CommitUpdates, called once
 * the caller's transaction has held, makes the new values the stored ones. CancelUpdates goes the
 * other way, back to the packed rows.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/rtl/Abort.h"

#include <algorithm>

namespace db {

void Dataset::SetCachedUpdates(bool on) {
    if (on == m_cachedUpdates)
        return;
    if (!on && Active())
        CancelUpdates();
    // Records written at once hold their values unpacked; from now on the
    // packed row is what a cancel goes back to.
    if (on)
        for (Record& r : m_records)
            if (r.status == UpdateStatus::Unmodified)
                packCurrent(r);
    m_cachedUpdates = on;
}

bool Dataset::UpdatesPending() const {
    if (!m_deleted.empty())
        return true;
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const Record& r) { return r.status != UpdateStatus::Unmodified; });
}

// A record being inserted is not in m_records yet and the cursor still stands on another row, so
// the state answers for it. During an edit this is the status before the post.
UpdateStatus Dataset::GetUpdateStatus() const {
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const int index = currentIndex();
    return index < 0 ? UpdateStatus::Unmodified : m_records[std::size_t(index)].status;
}

void Dataset::ApplyUpdates() {
    requireActive();
    CheckBrowseMode();
    // Holds pointers into m_records and m_deleted, so an update handler must not add or remove
    // records while the changes are applied.
    std::vector<std::pair<Record*, UpdateKind>> pending;
    for (Record& r : m_records) {
        if (r.status == UpdateStatus::Modified)
            pending.emplace_back(&r, UpdateKind::Modify);
        else if (r.status == UpdateStatus::Inserted)
            pending.emplace_back(&r, UpdateKind::Insert);
    }
    for (Record& r : m_deleted)
        pending.emplace_back(&r, UpdateKind::Delete);
    // A record edited twice keeps its first number and is applied once, with its latest values.
    std::sort(pending.begin(), pending.end(),
              [](const auto& a, const auto& b) { return a.first->changeSeq < b.first->changeSeq; });
    // Nothing in the cache changes here: a failure anywhere leaves every
    // change pending, so the caller can roll back and try again.
    for (auto& [record, kind] : pending)
        applyOne(*record, kind);
}

void Dataset::applyOne(Record& record, UpdateKind kind) {
    struct Applying {
        Dataset& d;
        // Runs on return and on exception alike, so no later read is pointed at this record.
        ~Applying() { d.m_applying = nullptr; }
    } scope{*this};
    m_applying = &record;
    if (!OnUpdateRecord) {
        applyRecord(kind);
        return;
    }
    for (;;) {
        // Reset on every pass: a handler that leaves the action alone fails the update, also after
        // a Retry.
        UpdateAction action = UpdateAction::Fail;
        OnUpdateRecord(*this, kind, action);
        switch (action) {
        case UpdateAction::Applied:
        case UpdateAction::Skip:
            return;
        case UpdateAction::Retry:
            continue;
        case UpdateAction::Abort:
            rtl::Abort();
        case UpdateAction::Fail:
            throw DbError(0, QStringLiteral("%1: a atualização do registro não foi aplicada").arg(Name));
        }
    }
}

void Dataset::CommitUpdates() {
    for (Record& r : m_records) {
        if (r.status != UpdateStatus::Unmodified) {
            // The new values become the packed row that a later CancelUpdates returns to.
            packCurrent(r);
            r.status = UpdateStatus::Unmodified;
        }
    }
    m_deleted.clear();
}

void Dataset::CancelUpdates() {
    if (!Active())
        return;
    if (m_editing)
        Cancel();
    // Taken before any record moves, because the view holds record indexes that the erase makes
    // stale.
    const std::uint64_t keep = GetBookmark().id;
    std::erase_if(m_records, [](const Record& r) { return r.status == UpdateStatus::Inserted; });
    for (Record& r : m_records) {
        if (r.status == UpdateStatus::Modified) {
            r.current.reset();
            r.calc.reset();
            r.status = UpdateStatus::Unmodified;
        }
    }
    // Last deleted goes back first. From A B C, deleting A and then B stores index 0 twice; B
    // returns to 0, then A to 0, giving A B C.
    for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it) {
        const int at = std::clamp(it->deletedAt, 0, int(m_records.size()));
        it->status = UpdateStatus::Unmodified;
        if (it->current) {
            it->current.reset(); // a modified row that was then deleted comes back as stored
            it->calc.reset();
        }
        m_records.insert(m_records.begin() + at, std::move(*it));
    }
    m_deleted.clear();
    rebuildView(keep);
    notify(DataEvent::DataSetChange);
}

} // namespace db
