#pragma once
// The shared map controller as the settings screens ask for it: the open airport and the building
// and floor it shows, the user's position, the controller the options page opens over, and the
// parking spot's marker. The controller is held weakly: a map that is gone answers nothing.
#include <memory>

#include "ViewControllers/Settings/SettingsViewController.h"
#include "ViewControllers/Settings/SharedMapPicker.h"

namespace palvexa {

class MainMapVController;

class SharedMapSettings final : public SettingsMap,
                                public SharedMapControllerSource,
                                public UserPositionSource,
                                public ParkingSpotMarker {
public:
    explicit SharedMapSettings(std::weak_ptr<MainMapVController> map) : map_(std::move(map)) {}

    // The settings list's neighbours over that map, the place picker borrowing it from `holder`, the
    // options page starting from `routeOption`, and the parking spot opened by `mapScreen`.
    static SettingsNeighbours neighboursOver(std::weak_ptr<MainMapVController> map,
                                             std::shared_ptr<SharedMapHolder> holder,
                                             std::shared_ptr<const RouteOptionSource> routeOption,
                                             std::shared_ptr<CustomLocationOpener> mapScreen);

    std::shared_ptr<_Airport> openAirport() const override;
    std::optional<std::int64_t> shownBuilding() const override;
    std::optional<std::int64_t> shownFloor() const override;
    // This map while it lives; none once it is gone.
    std::shared_ptr<platform::ui::ViewController> sharedMapController() override;
    std::optional<InLocation> userPosition() const override;
    void removeParkingSpotMarker() override;

private:
    std::weak_ptr<MainMapVController> map_;
};

}  // namespace palvexa
