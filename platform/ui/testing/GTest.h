#pragma once

// Include in a GoogleTest program: script failures become test failures.

#include "platform/ui/testing/FailureReporter.h"

#include <gtest/gtest.h>

namespace ui::testing::detail {

inline const bool gtestReporterInstalled = [] {
    setFailureReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    return true;
}();

} // namespace ui::testing::detail
