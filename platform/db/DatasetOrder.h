#pragma once

#include "platform/rtl/Variant.h"

#include <QStringList>

#include <algorithm>
#include <vector>

// How a dataset orders and compares its records: shared by the view's full
// sort and by the placing of one posted record.
namespace db::order {

// Nulls first, texts as texts, everything else as numbers.
int compareValues(const rtl::Variant& a, const rtl::Variant& b);

// "A;B" as the index field names are written.
QStringList splitFieldList(const QString& fields);

// Puts a posted record into a view that shows every record sorted by
// `before` and, among equals, by storage order, as the full sort leaves it:
// a binary search instead of a sort of all rows, so a sorted table that
// grows row by row stays fast. An inserted record took storage place
// `recordIndex`, moving the records from there on one place up. False when
// the view does not show every record, which takes the full rebuild.
template <typename Before>
bool placeInSortedView(std::vector<int>& view, std::size_t records, int recordIndex, bool inserted,
                       Before before)
{
    if (recordIndex < 0 || view.size() + (inserted ? 1 : 0) != records)
        return false;
    if (inserted) {
        for (int& v : view)
            if (v >= recordIndex)
                ++v;
    } else {
        const auto at = std::find(view.begin(), view.end(), recordIndex);
        if (at == view.end())
            return false;
        view.erase(at);
    }
    const auto less = [&](int a, int b) { return before(a, b) || (!before(b, a) && a < b); };
    view.insert(std::lower_bound(view.begin(), view.end(), recordIndex, less), recordIndex);
    return true;
}

} // namespace db::order
