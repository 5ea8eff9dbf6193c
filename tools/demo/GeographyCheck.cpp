/*
 * Reads the beacon positions of a model folder and counts those outside a rectangle from 0 to the
 * width along x and 0 to the length along y. Reading is lenient: a missing file or an unusable
 * entry yields fewer points, not an error. A count above zero becomes a one-line warning, and a
 * second count with the sides swapped decides whether it ends with a hint.
 */
#include "GeographyCheck.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Beacons may hang on the outer walls: a little slack around the outline.
constexpr double kSlackMetres = 2.0;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

std::vector<Point> beaconPositions(const std::filesystem::path& file) {
    std::vector<Point> points;
    std::ifstream input(file);
    if (!input) return points;
    // With exceptions off, malformed JSON gives a discarded value, which is not an array, so the
    // next check returns an empty list.
    const auto document = nlohmann::json::parse(input, nullptr, false);
    if (!document.is_array()) return points;
    for (const auto& beacon : document) {
        if (!beacon.is_object() || !beacon.contains("position")) continue;
        const auto& position = beacon["position"];
        if (!position.is_object() || !position.contains("x") || !position.contains("y")) continue;
        if (!position["x"].is_number() || !position["y"].is_number()) continue;
        points.push_back({position["x"].get<double>(), position["y"].get<double>()});
    }
    return points;
}

std::size_t outside(const std::vector<Point>& points, double width, double length) {
    std::size_t count = 0;
    for (const auto& [x, y] : points) {
        // Both edges count as inside: for a width of 50, x may run from -2 to 52.
        if (x < -kSlackMetres || x > width + kSlackMetres || y < -kSlackMetres || y > length + kSlackMetres) ++count;
    }
    return count;
}

}  // namespace

std::optional<std::string> outlineWarning(const std::filesystem::path& modelFolder,
                                          const fixture::BuildingGeography& geography) {
    const auto points = beaconPositions(modelFolder / "beacons.json");
    const std::size_t off = outside(points, geography.width, geography.length);
    // An empty list also counts zero here, so a model without usable beacons gets no warning.
    if (off == 0) return std::nullopt;
    std::ostringstream line;
    line << off << " of the model's " << points.size() << " beacons lie outside the outline of " << geography.width
         << " m along x by " << geography.length << " m along y (rotation " << geography.rotation
         << " rad): the outline or its rotation does not match the model";
    // For an outline of 40 by 100, a beacon at (90, 30) is outside, as 90 > 42, but fits 100 by
    // 40, so the hint is added.
    if (outside(points, geography.length, geography.width) == 0) {
        line << "; they fit it turned a quarter turn";
    }
    return line.str();
}
