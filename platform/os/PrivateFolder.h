#pragma once

#include <QString>

namespace os {

// Files that carry customers' data (merged boletos, filled templates) go to
// folders only this user can open (mode 0700), so no other process, of this
// user or another, reads, replaces or plants a link among them.
//
// The process's own folder under the shell's temporary folder, made on first
// use and removed with everything in it when the process ends; os::Error when
// it cannot be made.
QString processFolder();

// A new folder inside processFolder() at every call: one run's files never
// meet another run's, even when their names are the same.
QString newRunFolder();

} // namespace os
