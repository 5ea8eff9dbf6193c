/*
 * Writes a full sample airport to disk, reads back what routing needs and deletes the folder, so
 * the result holds values in memory and no paths. The graph and configuration come out of the
 * cartography archive, the places out of the POI answer. The other two functions go the opposite
 * way and lay a graph and configuration into an airport's folder under their archive names.
 */
#include "SampleRoutePlaces.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/ZipArchive.h"

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates missing parent folders first, and replaces the content of a file that exists.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

SampleRoutePlaces SampleRoutePlaces::generate(const SampleAirportOptions& options) {
    // Together with the process id, the counter keeps the folders of repeated calls and of
    // parallel test processes apart.
    static int made = 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("palvexa-route-sample-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    const auto sample = writeSampleAirport(folder.string(), options);
    SampleRoutePlaces read;
    read.airportAnswer = nlohmann::json::parse(fileText(sample.airportFile));
    const auto unpacked = platform::zip::extractToNewFolder(sample.cartographyFile, folder);
    if (!unpacked) throw std::runtime_error("the sample cartography does not unpack");
    read.graph = fileText(*unpacked / "navigation.geojson");
    read.config = fileText(*unpacked / "config.json");
    read.controlIds = sample.controlIds;
    const auto pois = nlohmann::json::parse(fileText(sample.poisFile));
    for (const auto& feature : pois["features"]) {
        auto place = std::make_shared<palvexa::PlainPointToVisit>();
        const auto& coordinates = feature["geometry"]["coordinates"];
        place->lonValue = coordinates[0].get<double>();
        place->latValue = coordinates[1].get<double>();
        const auto& properties = feature["properties"];
        place->levelValue = properties["level"].get<std::int64_t>();
        place->buildingValue = properties["building"].get<std::int64_t>();
        // The answer gives ids as texts. A missing id becomes 0, and one that does not start with
        // a number throws.
        place->idValue = std::stoll(properties.value("id", std::string("0")));
        place->name = properties.value("attrs", nlohmann::json::object()).value("pat_nombre", "");
        read.places.push_back(std::move(place));
    }
    std::filesystem::remove_all(folder);
    return read;
}

void SampleRoutePlaces::writeAirportFolder(const std::filesystem::path& folder, const std::string& graph,
                                           const std::string& config) {
    writeFile(folder / "navigation.geojson", graph);
    // An empty configuration writes nothing, so one already in the folder stays.
    if (!config.empty()) writeFile(folder / "config.json", config);
}

void SampleRoutePlaces::writeAirportFolder(const std::filesystem::path& folder, const SampleAirport& written,
                                           const std::filesystem::path& scratch) {
    const auto unpacked = platform::zip::extractToNewFolder(written.cartographyFile, scratch);
    if (!unpacked) throw std::runtime_error("the sample cartography does not unpack");
    writeAirportFolder(folder, fileText(*unpacked / "navigation.geojson"), fileText(*unpacked / "config.json"));
}
