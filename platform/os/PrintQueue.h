#pragma once

#include <QString>

namespace os {

// Waits for one job of the printer to leave its queue: a first pause of
// `step` milliseconds, then further ones while the job is still queued, for
// `limit` milliseconds at most in all. Other users' jobs on a shared printer
// are not waited for. True when the job left the queue (or had no id, so
// there is nothing to wait for); false when the limit ran out first.
bool waitForPrintJob(const QString& printer, const QString& job, int limit, int step = 500);

} // namespace os
