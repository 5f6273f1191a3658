#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>

#include <functional>

namespace ui::testing {

// Where script failures go: a test framework installs its reporter (see
// GTest.h); without one they are logged.
using FailureReporter = std::function<void(const QString& message)>;
FailureReporter setFailureReporter(FailureReporter reporter);
void reportFailure(const QString& message);

// One line describing a dialog: kind, title, text and buttons.
QString describe(const DialogRequest& request);

} // namespace ui::testing
