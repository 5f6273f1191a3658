/*
 * Polls the shell for one print job, pausing before each look, so even a limit of zero costs one
 * step.
 */
#include "platform/os/PrintQueue.h"

#include "platform/os/Shell.h"

namespace os {

bool waitForPrintJob(const QString& printer, const QString& job, int limit, int step)
{
    Shell& s = shell();
    int waited = 0;
    do {
        s.pause(step);
        waited += step;
        if (job.isEmpty() || !s.printJobs(printer).contains(job))
            return true;
    } while (waited < limit);
    return false;
}

} // namespace os
