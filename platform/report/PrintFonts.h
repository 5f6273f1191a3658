#pragma once

namespace report {

// Layouts name the families of the desks they were drawn on (Arial, Courier
// New...). Where a machine lacks one, fontconfig would pick whatever it ranks
// closest, and a page laid out to one font's height overlaps with another's.
// The families the setup installs stand in for them instead, the same on
// every machine. Idempotent.
void usePrintFonts();

} // namespace report
