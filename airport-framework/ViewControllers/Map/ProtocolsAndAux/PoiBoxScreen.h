#pragma once
// The public map screen as the shared map sees it while it is the map's parent: its selected-POI box
// closes before the settings open over the map.
namespace palvexa {

class PoiBoxScreen {
public:
    virtual ~PoiBoxScreen() = default;
    virtual void closeBox() = 0;
};

}  // namespace palvexa
