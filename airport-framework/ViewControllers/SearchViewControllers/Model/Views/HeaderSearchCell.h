#pragma once
// The start page's header: the user's location (building and floor, or "not in the airport") when
// the search may pick the user's own position, otherwise the open airport's name.
#include <memory>
#include <optional>

#include "Model/InLocation.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class _Airport;

class HeaderSearchCell : public platform::ui::TableViewCell {
public:
    // A position shows the location box; none shows the airport title.
    HeaderSearchCell(std::optional<InLocation> userPosition, std::shared_ptr<_Airport> airport);

    bool showsUserPosition() const { return showsUserPosition_; }
    // The location box's detail line, or the airport's name.
    std::string detailText() const;

    void setSelected(bool selected, bool animated = false) override;

private:
    void buildAirportTitle(const std::shared_ptr<_Airport>& airport);
    void buildUserPosition(const InLocation& position, const std::shared_ptr<_Airport>& airport);

    bool showsUserPosition_ = false;
    std::shared_ptr<platform::ui::Label> detail_ = std::make_shared<platform::ui::Label>();
};

}  // namespace palvexa
