#pragma once
// The shared map controller lent to the place picker: its view and visible part in the picker's
// containers, the POI taps handed to the picker, and the open airport's building outlines to judge
// the map's centre. The screen that held the map gives it up first and takes it back when it
// appears again.
#include <memory>

#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "ViewControllers/Settings/SelectInMapViewController.h"

namespace palvexa {

class MainMapVController;

// Whoever shows the shared map before the picker borrows it, asked to give it up.
class SharedMapHolder {
public:
    virtual ~SharedMapHolder() = default;
    virtual void giveUpMap(MainMapVController& map) = 0;
};

class SharedMapPicker final : public PickerMap {
public:
    // Without a holder the map is only taken from the screen it is a child of.
    SharedMapPicker(std::weak_ptr<MainMapVController> map, std::shared_ptr<SharedMapHolder> holder)
        : map_(std::move(map)), holder_(std::move(holder)) {}

    std::optional<std::int64_t> buildingID() const override;
    std::optional<std::int64_t> floorID() const override;
    std::optional<std::pair<double, double>> wgs84At(platform::ui::Point point) const override;
    // Inside one of the outlines of that building, which the open airport must list.
    bool buildingContainsPoint(std::int64_t building, double lon, double lat) const override;
    void catchMap(platform::ui::ViewController& picker, platform::ui::View& container,
                  platform::ui::View& visibleContainer, std::weak_ptr<PickerPoiTaps> taps) override;
    void leaveMap() override;
    void showPosition(const Form::Position& position) override;
    void setInfoButtonEnabled(bool enabled) override;
    std::shared_ptr<_Poi> poiWithId(std::int64_t idPoi) const override;
    void focusOn(const platform::NTMapPos& position, double seconds) override;

private:
    class PoiTaps;

    std::weak_ptr<MainMapVController> map_;
    std::shared_ptr<SharedMapHolder> holder_;
    std::shared_ptr<PoiTaps> taps_;
};

}  // namespace palvexa
