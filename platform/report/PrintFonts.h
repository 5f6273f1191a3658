#pragma once

namespace report {

// Layouts name the families of the desks they were drawn on (Arial, Courier
// New...) and fit their boxes to those fonts' widths and heights. Where a
// machine lacks one, fontconfig would pick whatever it ranks closest (a wider
// face cuts captions, a taller one makes lines overlap). The metric-compatible
// Liberation families the setup installs stand in for them instead, the same
// on every machine. Idempotent.
void usePrintFonts();

} // namespace report
