#pragma once
// Puts an airport on the shared map: a footprint per building part with a round (terminal) or
// square name badge, the indoor vector tiles of the airport folder styled by its CartoCSS rules,
// and a camera move that frames the airport. The map's owner inherits it and keeps the state.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Map/ProtocolsAndAux/DrawLayers.h"
#include "platform/map/NTVectorLayer.h"
#include "platform/map/NTVectorTileLayer.h"

namespace palvexa {

class _Airport;

// A drawn building with a footprint: where its badge stands and the elements that show it.
struct BuildingThumb {
    double lon = 0;
    double lat = 0;
    std::int64_t orbenaId = -1;
    std::int64_t buildingID = 0;
    std::int64_t defaultLevelID = 0;
    platform::NTVectorElementVector vectorElements;  // the badge and every footprint polygon
};

class DrawMapProtocol : public virtual DrawLayers {
public:
    // The two metadata keys every badge and footprint carries.
    static constexpr const char* kBuildingKey = "buildinID";
    static constexpr const char* kLevelKey = "levelID";

    DrawMapProtocol();
    ~DrawMapProtocol() override;

    // Buildings and indoor tiles from the folder the data manager gives the airport's code; true
    // when the tile layer is on the map. Another code, or a missing file, draws nothing.
    bool drawAirpot(const _Airport& airport);
    // Footprints, badges and `bTumbs`; the buildings layer is made on first use.
    void drawAirportBuildings(const _Airport& airport);
    // Replaces `cartoJSON` by the rules of a layers.json file; false for a file that does not read
    // as an array of objects of texts, leaving `cartoJSON` empty.
    bool loadcartographyJson(const std::filesystem::path& file);
    // Frames the airport's box, on the main queue.
    void fitToBound(const _Airport& airport);
    // The indoor tiles show only the features of that level of that building.
    void restyleTiles(std::int64_t floorID, std::int64_t buildingID);
    // The rules with the placeholders of a level and building filled in.
    std::string cartoCSSFor(std::int64_t floorID, std::int64_t buildingID) const;

    // A tap on a footprint or badge, on the main queue.
    virtual void buildingBoundTouched(std::int64_t buildingID, std::int64_t floorID) = 0;
    // The airport the analytics of a tap names; none sends nothing.
    virtual std::shared_ptr<_Airport> currentAirport() const = 0;

    std::shared_ptr<platform::NTVectorLayer> buildingsLayers;
    std::shared_ptr<platform::NTVectorTileLayer> airportLayer;
    std::string cartoJSON;
    std::vector<BuildingThumb> bTumbs;
    std::optional<platform::NTVectorElementVector> previousBuilding;

private:
    friend class BuildingLayerListener;
    // Listeners reach the owner through this while it lives.
    std::shared_ptr<DrawMapProtocol*> self_;
};

}  // namespace palvexa
