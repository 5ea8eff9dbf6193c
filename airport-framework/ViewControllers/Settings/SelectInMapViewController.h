#pragma once
// Picks the place of a location form on the shared map: the map's centre under a fixed icon while the
// map moves, or a tapped POI. The form judges each candidate; "Ok" hands the last accepted one back
// to the form screen.
#include <memory>
#include <optional>
#include <utility>

#include "ViewControllers/Settings/FormScreenNeighbours.h"
#include "ViewControllers/Settings/LocationForm.h"
#include "ViewControllers/Views/PreRouteButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/map/NTVectorElements.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _Poi;

// Who borrows the map hears of its POI taps: the POI's id and the marker tapped, if the tap came
// from one.
class PickerPoiTaps {
public:
    virtual ~PickerPoiTaps() = default;
    virtual void poiClicked(std::int64_t idPoi, const std::shared_ptr<platform::NTMarker>& marker) = 0;
};

// The shared map as the picker borrows it.
class PickerMap {
public:
    virtual ~PickerMap() = default;
    // The building and floor the map shows; none outside the indoor view.
    virtual std::optional<std::int64_t> buildingID() const = 0;
    virtual std::optional<std::int64_t> floorID() const = 0;
    // Longitude and latitude under a point of the map's container, in points.
    virtual std::optional<std::pair<double, double>> wgs84At(platform::ui::Point point) const = 0;
    // Whether the point lies in the outline of a building the open airport lists.
    virtual bool buildingContainsPoint(std::int64_t building, double lon, double lat) const = 0;
    // Makes the map a child of the picker, puts its view into the container (and its visible dummy
    // into the visible part) and tells `taps` of its POI taps, until given back.
    virtual void catchMap(platform::ui::ViewController& picker, platform::ui::View& container,
                          platform::ui::View& visibleContainer, std::weak_ptr<PickerPoiTaps> taps) = 0;
    virtual void leaveMap() = 0;
    // The building and floor of the place, with the camera on it at once.
    virtual void showPosition(const Form::Position& position) = 0;
    virtual void setInfoButtonEnabled(bool enabled) = 0;
    // The stored POI of that id, if any.
    virtual std::shared_ptr<_Poi> poiWithId(std::int64_t idPoi) const = 0;
    // The camera to a point of the map's projection over that many seconds.
    virtual void focusOn(const platform::NTMapPos& position, double seconds) = 0;
};

class SelectInMapViewController final : public platform::ui::ViewController,
                                        public PickerPoiTaps,
                                        public std::enable_shared_from_this<SelectInMapViewController> {
public:
    // Posted by the map when it was moved and when it changed building or floor.
    static constexpr const char* kMapHasBeenMovedNotification = "MapHasBeenMovedNotification";
    static constexpr const char* kMapDidChangedNotification = "MapDidChangedNotification";

    // "Ok" hands the place to `receiver`.
    SelectInMapViewController(std::shared_ptr<const LocationForm> form, std::shared_ptr<PickerMap> map,
                              std::weak_ptr<FormPlaceReceiver> receiver = {});
    ~SelectInMapViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The select button follows on a later turn of the main queue.
    void setPosition(std::optional<Form::Position> position);
    const std::optional<Form::Position>& position() const { return position_; }

    // The map's centre as the candidate: cleared outside the current building, kept when the form refuses it.
    void mapChanged();
    // A tapped POI as the candidate when the form takes it; the camera moves to the tapped marker
    // either way.
    void poiClicked(std::int64_t idPoi, const std::shared_ptr<platform::NTMarker>& marker) override;
    void selectButtonPressed();
    void backButtonPressed();

    std::shared_ptr<platform::ui::View> mapViewContainer = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::View> visibleMapContainer = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::Button> backButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<PreRouteButton> selectButton = std::make_shared<PreRouteButton>();
    std::shared_ptr<platform::ui::View> footerView = std::make_shared<platform::ui::View>();

private:
    // The footer card: the hint and the Ok button.
    void buildFooter();
    void sendButtonEnable(bool enabled);

    std::shared_ptr<const LocationForm> locationForm_;
    std::shared_ptr<PickerMap> map_;
    std::weak_ptr<FormPlaceReceiver> receiver_;
    std::optional<Form::Position> position_;
    bool holdsMap_ = false;
    std::vector<platform::ObserverToken> mapObservers_;
};

// The picker as the form screen asks for it.
class MapPlacePicker final : public PlacePicker {
public:
    explicit MapPlacePicker(std::shared_ptr<PickerMap> map) : map_(std::move(map)) {}
    std::shared_ptr<platform::ui::ViewController> pickerFor(std::shared_ptr<const LocationForm> form,
                                                            std::optional<Form::Position> position,
                                                            std::weak_ptr<FormPlaceReceiver> receiver) override;

private:
    std::shared_ptr<PickerMap> map_;
};

}  // namespace palvexa
