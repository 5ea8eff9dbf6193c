#pragma once
// A thin line between groups of the detail page's rows.
#include "platform/ui/TableView.h"

namespace palvexa {

class LineSeparatorTVCell : public platform::ui::TableViewCell {
public:
    LineSeparatorTVCell();
};

}  // namespace palvexa
