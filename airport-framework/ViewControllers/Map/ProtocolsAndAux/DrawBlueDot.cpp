#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"

#include <cmath>

#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Traits.h"

namespace palvexa {

namespace {

std::shared_ptr<platform::NTPolygonStyle> accuracyStyle() {
    platform::NTLineStyleBuilder line;
    line.setColor({66, 132, 245, 48});
    line.setWidth(1);
    platform::NTPolygonStyleBuilder polygon;
    polygon.setColor({66, 132, 245, 40});
    polygon.setLineStyle(line.buildStyle());
    return polygon.buildStyle();
}

}  // namespace

bool Dotlistener::onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>&) {
    platform::onMain([locations = locations_] {
        const auto service = locations.lock();
        const auto position = service ? service->userPosition() : std::nullopt;
        if (!position || !position->isIndoor) return;
        platform::NotificationCenter::defaultCenter().post(DrawBlueDot::LongPressDetect, nullptr,
                                                           {{"location", position->toJson().dump()}});
    });
    return true;
}

DrawBlueDot::DrawBlueDot(std::shared_ptr<platform::NTMapView> mapView, const InLocation& position,
                         std::weak_ptr<const LocationService> locations)
    : map(std::move(mapView)), dotlistener_(std::make_shared<Dotlistener>(std::move(locations))) {
    projection = map->getOptions()->getBaseProjection();
    vectorLayer =
        std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(projection));
    vectorLayer->setVectorElementEventListener(dotlistener_);
    const auto point = projection->fromLatLong(position.lat, position.lon);
    courseMarket = std::make_shared<platform::NTMarker>(point, MapStyleProvider::courseStyle());
    positionMarker = std::make_shared<platform::NTMarker>(point, MapStyleProvider::positionStyle());
    // The cone first, so the dot is drawn over it.
    vectorLayer->getDataSource()->add(courseMarket);
    vectorLayer->getDataSource()->add(positionMarker);
    platform::NTMapPosVector single;
    single.add(point);
    accuracyPolygon = std::make_shared<platform::NTPolygon>(single, accuracyStyle());
    vectorLayer->getDataSource()->add(accuracyPolygon);
}

void DrawBlueDot::move(const InLocation& location, BlueDotMode mode, bool inNavigation, BlueDotOwner& owner) const {
    if (mode == BlueDotMode::location && location.isIndoor &&
        location.floorLevel.value_or(0) != owner.floorID().value_or(0)) {
        vectorLayer->setVisible(false);
        return;
    }
    vectorLayer->setVisible(true);
    const auto target = courseMarket->getBounds().getCenter();
    auto& options = *map->getOptions();
    switch (mode) {
        case BlueDotMode::location:
            return;
        case BlueDotMode::onFocus:
            options.setFocusPointOffset({-xFocus, 0});
            if (map->getZoom() < 18) {
                map->setZoom(inNavigation ? 20 : 18.5, 0.6);
                map->setFocusPos(target, 0);
            } else {
                map->setFocusPos(target, 0.6);
            }
            break;
        case BlueDotMode::onCourse:
            if (inNavigation) {
                if (owner.buildingID() == -1 || owner.isTrain()) {
                    if (map->getZoom() > 19) map->setZoom(15.6, 0.7);
                } else if (map->getZoom() < 19) {
                    map->setZoom(20, 0.7);
                }
                platform::onMain([weakMap = std::weak_ptr<platform::NTMapView>(map), xFocus = xFocus] {
                    const auto map = weakMap.lock();
                    if (!map) return;
                    const auto& screen = platform::ui::Screen::main();
                    if (platform::ui::isAccessibilityCategory(map->traitCollection().preferredContentSizeCategory)) {
                        map->getOptions()->setFocusPointOffset({0, 0});
                    } else {
                        const double y =
                            xFocus == 0 ? -((screen.bounds().size.height * 0.5 - 170) * screen.scale()) : 0;
                        map->getOptions()->setFocusPointOffset({-xFocus, y});
                    }
                });
                map->setTilt(60, 0);
                map->setFocusPos(target, 0);
            } else {
                options.setFocusPointOffset({0, 0});
                if (map->getZoom() < 18) map->setZoom(18.5, 0);
                map->setFocusPos(target, 0);
            }
            break;
    }
    if (location.isIndoor) changeIfNeedBuilding(location.buildingID, location.floorLevel.value_or(0), owner);
}

void DrawBlueDot::changeIfNeedBuilding(std::optional<std::int64_t> building, std::int64_t floor,
                                       BlueDotOwner& owner) const {
    if (building.value_or(0) != owner.buildingID().value_or(0) || floor != owner.floorID().value_or(0)) {
        owner.selectTerminal(building.value_or(0), floor);
    }
}

platform::NTMapPosVector DrawBlueDot::getCirclePoints(double latitude, double longitude, double accuracy) const {
    constexpr double kEarthRadius = 6378137;
    constexpr double kDegreesPerRadian = 57.29577951308232;
    platform::NTMapPosVector corners;
    for (int i = 0; i < 100; ++i) {
        const double angle = i * 2 * M_PI / 100;
        const double lon =
            longitude + accuracy * std::cos(angle) / kEarthRadius * kDegreesPerRadian / std::cos(latitude * M_PI / 180);
        const double lat = latitude + accuracy * std::sin(angle) / kEarthRadius * kDegreesPerRadian;
        corners.add(projection->fromWgs84({lon, lat}));
    }
    return corners;
}

}  // namespace palvexa
