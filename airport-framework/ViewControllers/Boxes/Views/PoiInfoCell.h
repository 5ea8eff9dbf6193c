#pragma once
// One card of the selected-POI box: the point's name.
#include <memory>

#include "ViewControllers/Map/ProtocolsAndAux/PointInMap.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

namespace palvexa {

class PoiInfoCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "poiCellIden";

    explicit PoiInfoCell(platform::ui::Rect frame = {});
    void setPois(const MapPoint& point);

    std::shared_ptr<platform::ui::Label> nameLabel = std::make_shared<platform::ui::Label>();
};

}  // namespace palvexa
