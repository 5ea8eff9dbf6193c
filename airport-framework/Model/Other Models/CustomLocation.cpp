/*
 * Builds a map point from a link's query items or from the parking form, and derives its icons and
 * marker styles from the kind set there. A link yields nothing when one required item fails, while
 * the form always yields a point. Link ids are merely parsed at first; placedIn compares them with
 * an airport and works on a copy, so the original keeps the ids it came with.
 */
#include "Model/Other Models/CustomLocation.h"

#include <cmath>

#include "Common/Constants.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/Other Models/FormRecords.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Numbers.h"
#include "platform/map/NTBitmapUtils.h"

namespace palvexa {
namespace {

// The first match ends the search: with lon=2 followed by lon=3 the text is 2, and a bad first
// value is not rescued by a good later one.
std::optional<std::string> firstValue(const std::vector<platform::URLQueryItem>& items, std::string_view name) {
    for (const auto& item : items) {
        if (item.name == name) return item.value;
    }
    return std::nullopt;
}

std::optional<double> degrees(const std::vector<platform::URLQueryItem>& items, std::string_view name, double limit) {
    const auto text = firstValue(items, name);
    const auto value = text ? platform::numbers::parseDouble(*text) : std::nullopt;
    // The finiteness test is needed for NaN, because abs(NaN) > limit is false and would let it
    // through. The limit itself is allowed: 180 passes for a longitude, 180.5 does not.
    if (!value || !std::isfinite(*value) || std::abs(*value) > limit) return std::nullopt;
    return value;
}

std::optional<std::int64_t> identifier(const std::vector<platform::URLQueryItem>& items, std::string_view name) {
    const auto text = firstValue(items, name);
    return text ? platform::numbers::parseInteger(*text) : std::nullopt;
}

platform::ui::ImageRef frameworkImage(const char* name) {
    return platform::ui::Image::named(name, Constants::SDK_BUNDLE());
}

}  // namespace

std::optional<CustomLocation> CustomLocation::withParams(const std::vector<platform::URLQueryItem>& items) {
    const auto lon = degrees(items, "lon", 180);
    const auto lat = degrees(items, "lat", 90);
    const auto building = identifier(items, "bid");
    const auto level = identifier(items, "lid");
    // These test presence, not value, so a longitude of 0 or a building id of 0 is accepted.
    if (!lon || !lat || !building || !level) return std::nullopt;
    CustomLocation location;
    location.lon_ = *lon;
    location.lat_ = *lat;
    location.building_ = *building;
    location.level_ = *level;
    const auto time = firstValue(items, "tsd");
    location.timeStampDate_ = time ? platform::numbers::parseDouble(*time) : std::nullopt;
    // A time that is unreadable or not finite is dropped without refusing the link, unlike the
    // four items above.
    if (location.timeStampDate_ && !std::isfinite(*location.timeStampDate_)) location.timeStampDate_.reset();
    location.idPoi_ = kSharedLocationId;
    location.pat_nombre_ = platform::localized("Shared position");
    location.kind_ = Kind::sharedLocation;
    return location;
}

CustomLocation CustomLocation::withValues(const std::vector<std::optional<std::string>>& texts,
                                          const Form::Position& position) {
    CustomLocation location;
    location.lon_ = position.lon;
    location.lat_ = position.lat;
    location.level_ = position.levelId;
    location.building_ = position.buildingId;
    location.timeStampDate_ = position.timeStamp;
    // front() and back() are undefined on an empty vector, hence the guard. A single text fills
    // both fields; with three, the middle one is not used.
    if (!texts.empty()) {
        location.locationTitle_ = texts.front();
        location.locationDetailTitle_ = texts.back();
    }
    location.idPoi_ = kParkingId;
    location.pat_nombre_ = platform::localized("My vehicle");
    location.kind_ = Kind::parkingArea;
    return location;
}

CustomLocation CustomLocation::placedIn(const _Airport* airport) const {
    const auto building = airport ? airport->buildingFrom(building_) : nullptr;
    // The level is looked up in the building just found, so a level id that belongs to another
    // building does not count. Without an airport the building is null and the point ends up
    // unplaced.
    if (building && building->levelFrom(level_)) return *this;
    // Both ids are replaced together, even when just the level is unknown; coordinates, id and
    // name stay.
    CustomLocation unplaced = *this;
    unplaced.building_ = kNoPlace;
    unplaced.level_ = kNoPlace;
    return unplaced;
}

platform::ui::ImageRef CustomLocation::icon() const {
    return frameworkImage(kind_ == Kind::sharedLocation ? "point_01-mk" : "miVehiculoSelmk");
}

platform::ui::ImageRef CustomLocation::selectedIcon() const {
    return frameworkImage(kind_ == Kind::sharedLocation ? "point_01-selmk" : "miVehiculoSelmk");
}

std::shared_ptr<platform::NTMarkerStyle> CustomLocation::poiStyle() const {
    platform::NTMarkerStyleBuilder builder;
    builder.setSize(kind_ == Kind::sharedLocation ? 30 : 0);
    // Without a converted image the style is still built, just with no bitmap or anchor set here.
    if (const auto bitmap = platform::NTBitmapUtils::createBitmapFromUIImage(icon())) {
        builder.setBitmap(bitmap->getResizedBitmap(60, 60));
        builder.setAnchorPoint(0, 0);
    }
    builder.setPlacementPriority(200);
    // This marker gives way when others overlap it; the selected style turns that off so the
    // chosen point stays in view.
    builder.setHideIfOverlapped(true);
    builder.setClickSize(40);
    builder.setScalingMode(platform::NTBillboardScaling::screenSize);
    return builder.buildStyle();
}

std::shared_ptr<platform::NTMarkerStyle> CustomLocation::poiSelectionStyle(std::int32_t priority) const {
    platform::NTMarkerStyleBuilder builder;
    builder.setSize(50);
    if (const auto bitmap = platform::NTBitmapUtils::createBitmapFromUIImage(selectedIcon())) {
        builder.setBitmap(bitmap->getResizedBitmap(100, 100));
    }
    builder.setPlacementPriority(priority);
    builder.setHideIfOverlapped(false);
    return builder.buildStyle();
}

}  // namespace palvexa
