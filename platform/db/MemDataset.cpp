/*
 * Gives each field that is not calculated its own storage column, and empties the table without
 * closing it.
 */
#include "platform/db/MemDataset.h"

#include "platform/db/DbError.h"

namespace db {

void MemDataset::openCursor() {
    int column = 0;
    for (int i = 0; i < FieldCount(); ++i)
        if (!Fields(i).IsCalculated())
            bindDataField(Fields(i), column++);
    if (column == 0)
        throw DbError(0, QStringLiteral("%1: nenhum campo definido").arg(Name));
    setStorageColumns(column);
}

void MemDataset::EmptyTable() {
    requireActive();
    Cancel();
    // Read before the records go and set again afterwards, so the mode outlives the emptying.
    const bool cached = CachedUpdates();
    clearRecords();
    SetCachedUpdates(cached);
    First();
    notify(DataEvent::DataSetChange);
}

} // namespace db
