#pragma once

#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform::ui {

// How a test names a view in a failure: its type, what it shows or is called, and its frame in the
// window, e.g. `Button "Cancelar" at (16, 60, 80 x 44)`.
std::string describe(const View& view);
std::string describe(Rect rect);

// What the view shows as text: a label's text, a button's title, a field's text (else its
// placeholder), a text view's text; empty for other views.
std::string shownText(const View& view);

}  // namespace platform::ui
