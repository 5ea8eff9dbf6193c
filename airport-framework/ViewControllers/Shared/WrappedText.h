#pragma once
// Heights of labels that wrap, for rows and cards whose height follows their text.
#include "platform/ui/Label.h"

namespace palvexa {

// The label's text wrapped at blanks into lines of at most `width` points, times its line height.
double wrappedTextHeight(const platform::ui::Label& label, double width);

}  // namespace palvexa
