#pragma once
// The shared map controller lent to the place picker: its view and visible part in the picker's
// containers, the POI taps handed to the picker, and the open airport's building outlines to judge
// the map's centre. The map screen that held the map gives it up first and takes it back when it
// appears again.
#include <memory>

#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "ViewControllers/Settings/SelectInMapViewController.h"

namespace palvexa {

class MainMapVController;

class SharedMapPicker final : public PickerMap {
public:
    explicit SharedMapPicker(std::weak_ptr<MainMapVController> map) : map_(std::move(map)) {}

    std::optional<std::int64_t> buildingID() const override;
    std::optional<std::int64_t> floorID() const override;
    std::optional<std::pair<double, double>> wgs84At(platform::ui::Point point) const override;
    // Inside one of the outlines of that building, which the open airport must list.
    bool buildingContainsPoint(std::int64_t building, double lon, double lat) const override;
    void catchMap(platform::ui::ViewController& picker, platform::ui::View& container,
                  platform::ui::View& visibleContainer, PoiTapped poiTapped) override;
    void leaveMap() override;
    void showPosition(const Form::Position& position) override;
    void setInfoButtonEnabled(bool enabled) override;
    std::shared_ptr<_Poi> poiWithId(std::int64_t idPoi) const override;
    void focusOn(const platform::NTMapPos& position, double seconds) override;

private:
    class PoiTaps;

    std::weak_ptr<MainMapVController> map_;
    std::shared_ptr<PoiTaps> taps_;
};

}  // namespace palvexa
