#pragma once

#include "platform/report/Document.h"

#include <QStringList>

#include <variant>

namespace report::testing {

// The texts of a generated page, in the order they were laid out.
inline QStringList pageTexts(const Document& d, int page)
{
    QStringList texts;
    for (const PageItem& item : d.pages.at(std::size_t(page)).items)
        if (const auto* t = std::get_if<TextItem>(&item))
            texts << t->text;
    return texts;
}

} // namespace report::testing
