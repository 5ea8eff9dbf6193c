#include "ViewControllers/Map/ProtocolsAndAux/AirportDrawing.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Common/CartoHexColor.h"
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "ViewControllers/Map/ProtocolsAndAux/BuildingLayerListener.h"
#include "ViewControllers/Map/ProtocolsAndAux/TerminalBadge.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/map/NTCartoCSSStyleSet.h"
#include "platform/map/NTExceptionWrapper.h"
#include "platform/map/NTGeoJSONGeometryReader.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using platform::NTMapPos;

namespace {

constexpr const char* kFilterText = "[height=#floor#][building=#building#]";
// Colour texts the badge takes when the building gives none: "#" and eight digits, so they parse.
constexpr const char* kDefaultBadgeColour = "#ffffffff";

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

NTMapPos wgs84Of(const std::shared_ptr<_Coordinate>& coordinate) {
    return coordinate ? NTMapPos(coordinate->lon(), coordinate->lat()) : NTMapPos(0, 0);
}

std::shared_ptr<platform::NTPolygonStyle> footprintStyle(const std::optional<std::string>& colourText) {
    platform::NTLineStyleBuilder line;
    line.setWidth(1.2f);
    platform::NTPolygonStyleBuilder polygon;
    if (const auto colour = colourText ? colorFromCartoHex(*colourText) : std::nullopt) {
        const auto channel = [](double value) { return static_cast<std::uint8_t>(value * 255 + 0.5); };
        const auto r = channel(colour->red), g = channel(colour->green), b = channel(colour->blue);
        polygon.setColor({r, g, b, 80});
        line.setColor({r, g, b, 200});
    }
    polygon.setLineStyle(line.buildStyle());
    return polygon.buildStyle();
}

std::vector<std::shared_ptr<platform::NTPolygonGeometry>> polygonsOf(
    const std::shared_ptr<platform::NTGeometry>& read) {
    if (auto multi = std::dynamic_pointer_cast<platform::NTMultiPolygonGeometry>(read)) {
        std::vector<std::shared_ptr<platform::NTPolygonGeometry>> parts;
        for (int i = 0; i < multi->getGeometryCount(); ++i) parts.push_back(multi->getGeometry(i));
        return parts;
    }
    if (auto single = std::dynamic_pointer_cast<platform::NTPolygonGeometry>(read)) return {single};
    return {};
}

std::string filledRules(std::string rules, const std::string& floor, const std::string& building) {
    replaceAll(rules, "#floor#", floor);
    replaceAll(rules, "#building#", building);
    return rules;
}

}  // namespace

DrawMapProtocol::DrawMapProtocol() : self_(std::make_shared<DrawMapProtocol*>(this)) {}

DrawMapProtocol::~DrawMapProtocol() = default;

bool DrawMapProtocol::drawAirpot(const _Airport& airport) {
    // Only the folder the data manager gives a well-formed code: an odd code cannot reach elsewhere.
    const auto folder = DataManager::airportFolder(airport.icao().value_or(""));
    const auto tiles = folder ? *folder / "cartography.mbtiles" : std::filesystem::path();
    const auto rules = folder ? *folder / "layers.json" : std::filesystem::path();
    if (!folder || !std::filesystem::is_regular_file(tiles) || !std::filesystem::is_regular_file(rules)) {
        Console::write("ERROR DRAW AIRPORT B");
        return false;
    }
    drawAirportBuildings(airport);
    if (!loadcartographyJson(rules)) {
        Console::write("ERROR DRAW AIRPORT A");
        return false;
    }
    try {
        auto styleSet =
            std::make_shared<platform::NTCartoCSSStyleSet>(filledRules(cartoJSON, "0", "0"));  // no level yet
        auto source = std::make_shared<platform::NTMBTilesTileDataSource>(tiles.string());
        auto decoder = std::make_shared<platform::NTMBVectorTileDecoder>(styleSet);
        airportLayer = std::make_shared<platform::NTVectorTileLayer>(source, decoder);
    } catch (const platform::NTException& error) {
        Console::write(std::string("ERROR DRAW AIRPORT A: ") + error.what());
        return false;
    }
    airportLayer->setUpdatePriority(5);
    airportLayer->setVisibleZoomRange({14.8, 30});
    airportLayer->setPreloading(true);
    addLayerBehindBlueDot(airportLayer);
    fitToBound(airport);
    return true;
}

void DrawMapProtocol::drawAirportBuildings(const _Airport& airport) {
    bTumbs.clear();
    previousBuilding.reset();
    const auto map = mapView();
    if (!map) return;
    const auto projection = map->getOptions()->getBaseProjection();
    if (!buildingsLayers) {
        buildingsLayers =
            std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(projection));
        buildingsLayers->setVisibleZoomRange({2, 30});
        buildingsLayers->setVectorElementEventListener(std::make_shared<BuildingLayerListener>(self_));
        addLayerBehindBlueDot(buildingsLayers);
    }
    const auto& source = buildingsLayers->getDataSource();
    platform::NTGeoJSONGeometryReader reader;
    reader.setTargetProjection(projection);

    for (const auto& building : airport.buildings()) {
        const auto tag = [&](platform::NTVectorElement& element) {
            element.setMetaDataElement(kBuildingKey, static_cast<long long>(building->idBuilding()));
            element.setMetaDataElement(kLevelKey, static_cast<long long>(building->defaultLevel()));
        };
        platform::NTVectorElementVector elements;
        auto badge = std::make_shared<platform::NTMarker>(
            projection->fromWgs84(wgs84Of(building->centroid())),
            markerStyleForTerminal(building->shortName().value_or(""), building->color().value_or(kDefaultBadgeColour),
                                   building->fontColor().value_or(kDefaultBadgeColour),
                                   building->category() == std::optional<std::string>("TERMINAL")));
        tag(*badge);
        elements.add(badge);
        source->add(badge);

        const auto bounds = building->bounds();
        if (!bounds) continue;
        const auto style = footprintStyle(building->color());
        for (const auto& polygon : polygonsOf(reader.readGeometry(std::string(bounds->begin(), bounds->end())))) {
            auto footprint = std::make_shared<platform::NTPolygon>(polygon, style);
            tag(*footprint);
            elements.add(footprint);
            source->add(footprint);
        }
        const auto centroid = wgs84Of(building->centroid());
        bTumbs.push_back({centroid.getX(), centroid.getY(), building->orbenaID(), building->idBuilding(),
                          building->defaultLevel(), elements});
    }
}

bool DrawMapProtocol::loadcartographyJson(const std::filesystem::path& file) {
    // One airport's rules at a time: a second airport must not draw with the first one's too.
    cartoJSON.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const auto entries = nlohmann::json::parse(text.str(), nullptr, false);
    if (!entries.is_array()) return false;
    for (const auto& entry : entries) {
        if (!entry.is_object()) return false;
        for (const auto& [key, value] : entry.items()) {
            if (!value.is_string()) return false;
        }
        if (!entry.contains("id") || !entry.contains("cartocss")) return false;
    }
    for (const auto& entry : entries) {
        std::string rules = entry["cartocss"].get<std::string>();
        replaceAll(rules, "layer", entry["id"].get<std::string>() + kFilterText);
        cartoJSON += rules;
    }
    return true;
}

std::string DrawMapProtocol::cartoCSSFor(std::int64_t floorID, std::int64_t buildingID) const {
    // Tiles carry the building as a text.
    return filledRules(cartoJSON, std::to_string(floorID), '"' + std::to_string(buildingID) + '"');
}

void DrawMapProtocol::restyleTiles(std::int64_t floorID, std::int64_t buildingID) {
    if (!airportLayer) return;
    try {
        airportLayer->getTileDecoder()->setCartoCSSStyleSet(
            std::make_shared<platform::NTCartoCSSStyleSet>(cartoCSSFor(floorID, buildingID)));
    } catch (const platform::NTException& error) {
        Console::write(std::string("The indoor styles do not read: ") + error.what());
    }
}

void DrawMapProtocol::fitToBound(const _Airport& airport) {
    const auto map = mapView();
    if (!map) return;
    const auto projection = map->getOptions()->getBaseProjection();
    const platform::NTMapBounds bounds(projection->fromWgs84(wgs84Of(airport.llbbox())),
                                       projection->fromWgs84(wgs84Of(airport.urbbox())));
    platform::onMain([weakMap = std::weak_ptr<platform::NTMapView>(map), bounds] {
        const auto map = weakMap.lock();
        if (!map) return;
        // The map may have been placed in containers no layout pass has sized yet: a camera fitted to
        // an empty view would stay where it was.
        map->layoutIfNeeded();
        const double scale = platform::ui::Screen::main().scale();
        const auto size = map->bounds().size;
        const platform::NTScreenBounds screen({20 * scale, 130 * scale},
                                              {(size.width - 55) * scale, (size.height - 110) * scale});
        map->moveToFitBounds(bounds, screen, false, 0);
    });
}

}  // namespace palvexa
