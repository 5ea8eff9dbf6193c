/*
 * Fills a stored building and its levels from one building object of the airport answer, turning
 * colours, search groups and outlines into the forms the attributes hold. Needed keys are read in
 * order and the first missing one ends the import, with what was written before it left in place.
 * Levels are matched by id through levelFrom, and associatedBuilding reads back the group text
 * that the import writes.
 */
#include "Model/_Building.h"

#include <algorithm>
#include <string_view>

#include "Model/ServiceValues.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "platform/foundation/Numbers.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void _Building::addLevelsObject(const std::shared_ptr<_Level>& level) { levels.add(level); }

std::shared_ptr<_Level> _Building::levelFrom(std::int64_t id) const {
    const auto all = levels();
    const auto found = std::ranges::find(all, id, [](const auto& level) { return level->idLevel(); });
    return found == all.end() ? nullptr : *found;
}

std::vector<std::int64_t> _Building::associatedBuilding() const {
    std::vector<std::int64_t> ids;
    const auto group = searchGroup();
    if (!group) return ids;
    std::string_view rest = *group;
    while (true) {
        // For "12|x|7" the passes see "12", "x" and "7", and the result is 12, 7. The last part
        // has no bar, and substr then takes all that remains.
        const std::size_t bar = rest.find('|');
        if (const auto id = platform::numbers::parseInteger(rest.substr(0, bar))) ids.push_back(*id);
        // This must come before the step past the bar: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would not end.
        if (bar == std::string_view::npos) return ids;
        rest.remove_prefix(bar + 1);
    }
}

namespace {

// Compact JSON text as stored bytes; none when the text cannot be written (invalid UTF-8) or is empty.
std::optional<platform::Value::Data> jsonBytes(const nlohmann::json& json) {
    try {
        const std::string text = json.dump();
        if (text.empty()) return std::nullopt;
        return platform::Value::Data(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

nlohmann::json _Building::geometryCollectionToMultiPolygon(const nlohmann::json& geoColl) {
    const auto* geometries = service::array(geoColl, "geometries");
    // The first geometry alone decides whether the collection is usable; later ones without
    // coordinates are skipped below.
    if (!geometries || geometries->empty() || !service::array(geometries->front(), "coordinates")) {
        return nlohmann::json::object();
    }
    auto polygons = nlohmann::json::array();
    for (const auto& geometry : *geometries) {
        if (const auto* coordinates = service::array(geometry, "coordinates")) {
            // Each entry of a MultiPolygon's coordinates is one polygon, so geometries with 2 and
            // 1 polygons become a list of 3.
            for (const auto& polygon : *coordinates) polygons.push_back(polygon);
        }
    }
    return {{"type", "MultiPolygon"}, {"coordinates", std::move(polygons)}};
}

void _Building::updateCentroid(const nlohmann::json& centre, platform::ManagedObjectContext& context) {
    // A centre needs both numbers; fewer leave it as it was.
    const auto c = service::numbers(centre, "coordinates");
    if (!c || c->size() < 2) return;
    if (auto stored = centroid()) {
        // The point changes in place and only on a real difference, so an unchanged centre writes
        // nothing.
        if (stored->lon() != (*c)[0] || stored->lat() != (*c)[1]) {
            stored->lon = (*c)[0];
            stored->lat = (*c)[1];
        }
        return;
    }
    auto point = _Coordinate::insertInto(context);
    point->lon = (*c)[0];
    point->lat = (*c)[1];
    centroid = point;
}

void _Building::saveOrUpdateFromService(const nlohmann::json& building) {
    using service::copyRequired;
    // The chain stops at the first missing key, so one console line is written and the later keys
    // go unread.
    if (!copyRequired(idBuilding, service::integer(building, "id"), "id") ||
        !copyRequired(name, service::text(building, "name"), "name") ||
        !copyRequired(category, service::text(building, "category"), "category") ||
        !copyRequired(shortName, service::text(building, "short_name"), "short_name")) {
        return;
    }
    const auto fill = service::text(building, "color");
    if (!fill) return ErrorFromServer::errorFromBodyService("color");
    // The answer gives "#RRGGBB"; readers of the stored colour expect the opaque "#RRGGBBAA".
    color = *fill + "FF";
    const auto font = service::text(building, "font_color");
    fontColor = font ? *font + "FF" : std::string("#FFFFFFFF");
    // [3, 7] is stored as "3|7", the form associatedBuilding splits. An absent or empty list keeps
    // the stored group.
    if (const auto group = service::integers(building, "poi_search_group_ids"); group && !group->empty()) {
        std::string joined;
        for (const auto groupId : *group) joined += (joined.empty() ? "" : "|") + std::to_string(groupId);
        searchGroup = joined;
    }
    orbenaID = service::integer(building, "orbena_id").value_or(-1);

    const auto* outline = service::object(building, "bounds");
    if (!outline) return ErrorFromServer::errorFromBodyService("bounds");
    // An outline without usable geometries comes back as an empty object and is stored as "{}",
    // replacing earlier bounds.
    if (auto bytes = jsonBytes(geometryCollectionToMultiPolygon(*outline))) bounds = *bytes;
    if (const auto* fence = service::object(building, "geofence")) {
        if (auto bytes = jsonBytes(*fence)) geofence = *bytes;
    }
    auto context = managedObjectContext();
    if (!context) return;
    if (const auto* centre = service::object(building, "centroid")) updateCentroid(*centre, *context);

    const auto* list = service::array(building, "levels");
    if (!list) return ErrorFromServer::errorFromBodyService("levels");
    // An empty list deletes every stored level. A level without an id ends the import before any
    // deletion, and order is then not read.
    const bool complete = service::importMembersById<_Level>(
        *list, levels(), [this](std::int64_t id) { return levelFrom(id); },
        [&] {
            auto level = _Level::insertInto(*context);
            addLevelsObject(level);
            return level;
        },
        *context);
    if (!complete) return ErrorFromServer::errorFromBodyService("id level");
    // With order read last, its absence costs nothing else: the old value stays and the rest is
    // already copied.
    if (const auto position = service::integer(building, "order")) {
        order = *position;
    } else {
        ErrorFromServer::errorFromBodyService("order");
    }
}

}  // namespace palvexa
