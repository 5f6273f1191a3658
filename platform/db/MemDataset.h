#pragma once

#include "platform/db/Dataset.h"

namespace db {

// A dataset held only in memory (the memory tables of the mapping forms):
// its data fields are defined with AddField before CreateDataSet, and it has
// the same events, filters, sort order (IndexFieldNames) and cached updates
// as a query. Closing it empties it.
class MemDataset : public Dataset {
public:
    MemDataset() = default;

    void CreateDataSet() { Open(); }
    void EmptyTable();

protected:
    void openCursor() override;
};

} // namespace db
