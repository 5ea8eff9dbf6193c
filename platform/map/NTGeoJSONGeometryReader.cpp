/*
 * Parses the text as JSON, then descends from the geometry object through its coordinate arrays
 * and rings to single positions. A failure at any depth travels up as an empty result, so one bad
 * position discards the whole geometry instead of leaving a partial one. Positions are projected
 * as they are read, so the finished geometry is already in the target projection's coordinates.
 */
#include "platform/map/NTGeoJSONGeometryReader.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

namespace platform {

namespace {
using nlohmann::json;

// Borrows the projection without owning it, so the pointer must stay valid while the reader is
// used; null leaves positions in WGS84.
class Reader {
public:
    explicit Reader(const NTProjection* projection) : projection_(projection) {}

    std::optional<NTMapPos> position(const json& value) const {
        if (!value.is_array() || value.size() < 2 || value.size() > 3) return std::nullopt;
        for (const auto& number : value)
            if (!number.is_number() || !std::isfinite(number.get<double>())) return std::nullopt;
        // Longitude comes first, then latitude; a missing third number becomes z = 0.
        NTMapPos pos(value[0].get<double>(), value[1].get<double>(), value.size() == 3 ? value[2].get<double>() : 0);
        return projection_ ? projection_->fromWgs84(pos) : pos;
    }

    std::optional<NTMapPosVector> positions(const json& value, size_t minimum) const {
        if (!value.is_array() || value.size() < minimum) return std::nullopt;
        NTMapPosVector result;
        for (const auto& item : value) {
            auto pos = position(item);
            if (!pos) return std::nullopt;
            result.add(*pos);
        }
        return result;
    }

    std::shared_ptr<NTPolygonGeometry> polygon(const json& value) const {
        if (!value.is_array() || value.empty()) return nullptr;
        // The first ring is the outer one and the rest are holes. Four positions are the least for
        // a closed ring: a triangle with its first corner repeated at the end.
        auto outer = positions(value[0], 4);
        if (!outer) return nullptr;
        std::vector<NTMapPosVector> holes;
        for (size_t i = 1; i < value.size(); ++i) {
            auto hole = positions(value[i], 4);
            if (!hole) return nullptr;
            holes.push_back(std::move(*hole));
        }
        return std::make_shared<NTPolygonGeometry>(std::move(*outer), std::move(holes));
    }

    std::shared_ptr<NTGeometry> geometry(const json& object) const {
        if (!object.is_object()) return nullptr;
        auto type = object.find("type");
        auto coordinates = object.find("coordinates");
        if (type == object.end() || !type->is_string() || coordinates == object.end()) return nullptr;
        const std::string& name = type->get_ref<const std::string&>();
        if (name == "Point") {
            auto pos = position(*coordinates);
            return pos ? std::make_shared<NTPointGeometry>(*pos) : nullptr;
        }
        if (name == "LineString") {
            auto poses = positions(*coordinates, 2);
            return poses ? std::make_shared<NTLineGeometry>(std::move(*poses)) : nullptr;
        }
        if (name == "Polygon") return polygon(*coordinates);
        if (name == "MultiPolygon") {
            // An empty array passes here and gives a multi-polygon with no parts, whereas
            // polygon() refuses an empty array.
            if (!coordinates->is_array()) return nullptr;
            std::vector<std::shared_ptr<NTPolygonGeometry>> polygons;
            for (const auto& item : *coordinates) {
                auto part = polygon(item);
                if (!part) return nullptr;
                polygons.push_back(std::move(part));
            }
            return std::make_shared<NTMultiPolygonGeometry>(std::move(polygons));
        }
        return nullptr;
    }

private:
    const NTProjection* projection_;
};
}  // namespace

std::shared_ptr<NTGeometry> NTGeoJSONGeometryReader::readGeometry(const std::string& geoJSON) const {
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    auto parsed = json::parse(geoJSON, nullptr, false);
    if (parsed.is_discarded()) return nullptr;
    return Reader(projection_.get()).geometry(parsed);
}

}  // namespace platform
