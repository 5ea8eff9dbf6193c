#pragma once
// The one selected point on the shared map: its marker in the selected look, the map on its
// building and floor, the camera on it. Main queue only.
#include <cstdint>
#include <memory>
#include <optional>

#include "ViewControllers/Map/ProtocolsAndAux/MarkerDrawing.h"

namespace palvexa {

class PoiSelection : public virtual DrawMarkers {
public:
    // Selects the point, or with none only clears the selection.
    void selectPoi(std::shared_ptr<const MapPoint> poi);
    void unselectingPoi();

    // What the owner provides:
    // following the user's position stops;
    virtual void switchOffFocusOrCourse() = 0;
    // the building and level the map shows (none when outdoors);
    virtual std::optional<std::int64_t> buildingID() const = 0;
    virtual std::optional<std::int64_t> floorID() const = 0;
    // shows that building and level with these points selected (markers redrawn, camera moved);
    virtual void selectTerminal(std::int64_t buildID, std::int64_t floorID, const MapPoints& pois) = 0;
    // the map-moved check (outdoor view when zoomed out with nothing selected);
    virtual void mapChanged() = 0;
    // hides or shows the map's attribution button.
    virtual void setCopyrightButtonHidden(bool hidden) = 0;
};

}  // namespace palvexa
