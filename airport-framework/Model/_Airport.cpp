/*
 * Keeps a stored airport in step with the read API's answer and answers questions from what is
 * stored. The import copies the airport's own keys, then its box, then hands each building object
 * to _Building, which does the same for its levels, and saves once at the end. The queries use
 * stored values alone: waiting times, centre and radius, and the point where an outdoor route
 * meets a building.
 */
#include "Model/_Airport.h"

#include <algorithm>
#include <cctype>

#include "Common/Console.h"
#include "Network/ServerObjects/StrictJson.h"
#include "Model/ServiceValues.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "Model/_Plc.h"
#include "Model/Route/PointToVisit.h"
#include "platform/sensors/Geodesy.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

// Corners change in place, and only where they differ, so an unchanged box writes nothing.
void setIfDifferent(platform::Attribute<double>& attribute, double value) {
    if (attribute() != value) attribute = value;
}

}  // namespace

void _Airport::addBuildingsObject(const std::shared_ptr<_Building>& building) { buildings.add(building); }

// Compares idBuilding across the airport's own buildings; the import relies on this to tell known
// buildings from new ones.
std::shared_ptr<_Building> _Airport::buildingFrom(std::int64_t id) const {
    const auto all = buildings();
    const auto found = std::ranges::find(all, id, [](const auto& building) { return building->idBuilding(); });
    return found == all.end() ? nullptr : *found;
}

void _Airport::saveOrUpdateFromService(const nlohmann::json& answer) {
    using service::copyRequired;
    if (!copyRequired(icao, service::text(answer, "icao_code"), "icao_code")) return;
    // The code waits in a local until has_graph has been read, so a missing has_graph leaves the
    // stored iata as it was.
    const auto iataCode = service::text(answer, "iata_code");
    if (!iataCode) return ErrorFromServer::errorFromBodyService("iata_code");
    if (!copyRequired(hasGraph, service::flag(answer, "has_graph"), "has_graph")) return;
    iata = *iataCode;
    if (!copyRequired(name, service::text(answer, "name"), "name")) return;
    if (!copyRequired(cartographyVerDate, service::text(answer, "cartography_version_date"),
                      "cartography_version_date"))
        return;
    if (auto language = service::text(answer, "lang")) lang = *language;

    auto context = managedObjectContext();
    if (!context) return;
    // The four numbers run west, south, east, north: [-4, 40, -3, 41] puts the lower left corner
    // at lon -4, lat 40. A list of another length leaves the stored corners alone.
    if (const auto box = service::numbers(answer, "bbox"); box && box->size() == 4) {
        const auto lowerLeft = llbbox();
        const auto upperRight = urbbox();
        if (lowerLeft && upperRight) {
            setIfDifferent(lowerLeft->lon, (*box)[0]);
            setIfDifferent(lowerLeft->lat, (*box)[1]);
            setIfDifferent(upperRight->lon, (*box)[2]);
            setIfDifferent(upperRight->lat, (*box)[3]);
        } else {
            auto newLowerLeft = _Coordinate::insertInto(*context);
            newLowerLeft->lon = (*box)[0];
            newLowerLeft->lat = (*box)[1];
            auto newUpperRight = _Coordinate::insertInto(*context);
            newUpperRight->lon = (*box)[2];
            newUpperRight->lat = (*box)[3];
            llbbox = newLowerLeft;
            urbbox = newUpperRight;
        }
    }
    // An absent flag resets to false, while an absent default wait keeps the last value.
    controlHasInfo = service::flag(answer, "access_controls_has_wait_info").value_or(false);
    if (auto wait = service::number(answer, "access_controls_default_wait_s")) controlDefaultTime = *wait;

    const auto* list = service::array(answer, "buildings");
    if (!list) {
        ErrorFromServer::errorFromBodyService("buildings");
        return;
    }
    // buildings() is read before the import starts, so buildings inserted on the way are never
    // among those deleted. An empty list counts as complete and deletes every building stored
    // until then.
    const bool complete = service::importMembersById<_Building>(
        *list, buildings(), [this](std::int64_t id) { return buildingFrom(id); },
        [&] {
            auto building = _Building::insertInto(*context);
            addBuildingsObject(building);
            return building;
        },
        *context);
    if (!complete) return ErrorFromServer::errorFromBodyService("id Building");
    (void)context->save();
}

std::optional<AirportControls> _Airport::airportControls() const {
    const auto bytes = controls();
    if (!bytes) return std::nullopt;
    try {
        return AirportControls::decode(*bytes);
    } catch (const DecodingError& error) {
        Console::write(std::string("Waiting times do not decode: ") + error.what());
        return std::nullopt;
    }
}

std::optional<_Airport::CenterAndRadius> _Airport::centerAndRadius() const {
    const auto lowerLeft = llbbox();
    const auto upperRight = urbbox();
    if (!lowerLeft || !upperRight) return std::nullopt;
    const double south = lowerLeft->lat();
    const double west = lowerLeft->lon();
    const double north = upperRight->lat();
    const double east = upperRight->lon();
    const double diagonal = platform::geodesicDistance({south, west}, {north, east});
    // The midpoint is taken in degrees and the radius in metres: corners at 40, -4 and 41, -3 give
    // the centre 40.5, -3.5 and half the distance between them.
    return CenterAndRadius{south + (north - south) / 2, west + (east - west) / 2, diagonal / 2};
}

std::optional<_Airport::TransitionPoint> _Airport::transitionPointForPoi(const PointToVisit& point) const {
    const auto building = buildingFrom(point.building());
    auto context = managedObjectContext();
    if (!building || !context) return std::nullopt;
    // A missing code or short name adds nothing to the id. With "LEMD" and "t4" the search is for
    // "OITLEMDT4A".
    std::string id = "OIT" + icao().value_or("") + building->shortName().value_or("") + "A";
    // toupper is undefined for negative char values, hence the unsigned char parameter.
    std::ranges::transform(id, id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto request = _Plc::fetchRequest();
    request.predicate = platform::KeyPath("idPlcS") == id;
    const auto found = context->fetch(request);
    if (!found || found->empty()) return std::nullopt;
    // The request sets no order, so among several matches the first one returned is taken.
    const auto& element = found->front();
    return TransitionPoint{element->lon(), element->lat(), element->level()};
}

}  // namespace palvexa
