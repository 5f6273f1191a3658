#pragma once

namespace ui {

// From now on an edit, memo or spin box that turns read-only paints its
// background in the window colour, and back in the edit colour when it turns
// editable again, so a field one cannot type into looks so. A control given
// its own colour (setControlColor) keeps it. Once per application.
void installReadOnlyLook();

} // namespace ui
