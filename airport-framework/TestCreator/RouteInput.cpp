/*
 * Carries a routing test case between its JSON form and the points a route calculation takes.
 * RouteInput::decode checks the outer object, then passes each part to a helper or to
 * RoutePoint::decode, which serves the origin, the waypoints and the destination alike. encode
 * writes the same keys back, and pointsToVisit joins the three kinds of point into one list. A key
 * added to one direction has to be added to the other, or a case changes when it is read and
 * written again.
 */
#include "TestCreator/RouteInput.h"

#include "Network/ServerObjects/StrictJson.h"

namespace palvexa {
namespace {

// An absent key and an explicit null both give no text, while an empty string remains a present
// text.
std::optional<std::string> optionalText(const nlohmann::json& coded, const char* key) {
    const auto found = coded.find(key);
    if (found == coded.end() || found->is_null()) return std::nullopt;
    return strict::asString(*found, key);
}

std::vector<RouteInput::RoutePoint> routePoints(const nlohmann::json& list) {
    std::vector<RouteInput::RoutePoint> points;
    for (const auto& point : list) points.push_back(RouteInput::RoutePoint::decode(point));
    return points;
}

// Turns the JSON library's own exceptions into DecodingError with the key in front, so that
// callers of RouteInput::decode can catch one type for a malformed case.
PMROption pmrOptionOf(const nlohmann::json& coded) {
    try {
        return PMROption::decode(coded);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(std::string("pmrOptions: ") + error.what());
    }
}

}  // namespace

nlohmann::ordered_json RouteInput::RoutePoint::encode() const {
    nlohmann::ordered_json coded;
    coded["lat"] = latValue;
    coded["lon"] = lonValue;
    coded["buildingId"] = buildingId;
    coded["floorId"] = floorId;
    return coded;
}

RouteInput::RoutePoint RouteInput::RoutePoint::decode(const nlohmann::json& coded) {
    strict::asObject(coded, "route point");
    // The braces evaluate from left to right, so with several faults the latitude's is reported
    // first. Latitude and longitude are both doubles: swapping them would still compile.
    return {strict::asNumber(strict::member(coded, "lat"), "lat"),
            strict::asNumber(strict::member(coded, "lon"), "lon"), strict::integer(coded, "buildingId"),
            strict::integer(coded, "floorId")};
}

// Each point is copied into its own shared object, so the list stays valid after this RouteInput
// is gone and does not follow later changes to it. Two waypoints give four points, none gives two.
PointsToVisit RouteInput::pointsToVisit() const {
    PointsToVisit points{std::make_shared<RoutePoint>(origin)};
    for (const auto& waypoint : waypoints) points.push_back(std::make_shared<RoutePoint>(waypoint));
    points.push_back(std::make_shared<RoutePoint>(destination));
    return points;
}

nlohmann::ordered_json RouteInput::encode() const {
    nlohmann::ordered_json coded;
    if (title) coded["title"] = *title;
    if (description) coded["description"] = *description;
    coded["pmrOptions"] = pmrOptions.encode();
    coded["origin"] = origin.encode();
    // Written even when there are no waypoints, because decode requires the key.
    coded["waypoints"] = nlohmann::ordered_json::array();
    for (const auto& waypoint : waypoints) coded["waypoints"].push_back(waypoint.encode());
    coded["destination"] = destination.encode();
    // A list that is present but empty is written as [], which differs from no list at all, where
    // the key is missing.
    if (turnByTurnPoints) {
        coded["turnByTurnPoints"] = nlohmann::ordered_json::array();
        for (const auto& location : *turnByTurnPoints)
            coded["turnByTurnPoints"].push_back(nlohmann::ordered_json(location.toJson()));
    }
    return coded;
}

RouteInput RouteInput::decode(const nlohmann::json& coded) {
    strict::asObject(coded, "route input");
    RouteInput input;
    input.title = optionalText(coded, "title");
    input.description = optionalText(coded, "description");
    input.pmrOptions = pmrOptionOf(strict::object(coded, "pmrOptions"));
    input.origin = RoutePoint::decode(strict::member(coded, "origin"));
    input.waypoints = routePoints(strict::array(coded, "waypoints"));
    input.destination = RoutePoint::decode(strict::member(coded, "destination"));
    const auto points = coded.find("turnByTurnPoints");
    if (points != coded.end() && !points->is_null()) {
        // Creates the list before the loop, so that [] decodes to an empty list and not to an
        // absent one. This keeps the distinction that encode makes.
        input.turnByTurnPoints.emplace();
        for (const auto& location : strict::asArray(*points, "turnByTurnPoints")) {
            input.turnByTurnPoints->push_back(InLocation::fromJson(location));
        }
    }
    return input;
}

}  // namespace palvexa
