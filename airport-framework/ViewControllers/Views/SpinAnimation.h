#pragma once
// The one spin of the activity signs (the route footer's, the status banner's and the activity
// indicator's): a full turn every 0.8 seconds without end, under the key "rotation".
#include "platform/ui/View.h"

namespace palvexa {

void startSpinning(platform::ui::View& view);

}  // namespace palvexa
