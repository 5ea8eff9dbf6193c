/*
 * Fills a BuildingModel from the files of its model folder. loadModelFiles sets the order: radio
 * maps and grid floor by floor, then the MAC mapping, paths and fences, and last the floor
 * classifiers, which are checked against the number of floors. Faults are treated by file: a
 * missing radio map is passed over, a missing floor grid stops the load, and errors in the MAC
 * mapping or the fences are swallowed. The radio data of the floors gathers in a RadioFiles per
 * radio kind before it becomes a model.
 */
#include "engine/model/ModelFilesLoader.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "engine/model/BuildingModel.h"
#include "engine/model/Diagnostics.h"
#include "engine/model/MapFile.h"
#include "engine/model/ModelFileAccess.h"
#include "engine/model/ModelFileNames.h"
#include "engine/model/ModelLoadError.h"
#include "engine/model/NumericConversions.h"
#include "engine/model/RadioMapFile.h"

using nlohmann::json;

namespace {

// What the floor loop gathers for one radio kind.
struct RadioFiles {
    // Grows in step with grids and with the model's list of similarities, one entry for each radio
    // map accepted.
    std::vector<std::vector<std::uint64_t>> identifiers;
    std::vector<std::vector<SignalGrid>> grids;
    // Overwritten by each accepted map, so the last one sets the scale of the whole radio model.
    float latestCellSize = 0.0f;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
};

// Joins without adding a separator, so the folder must already end in one.
std::string pathIn(const std::string& folder, std::string_view name) { return folder + std::string(name); }

void loadRadioMap(const std::string& path, RadioFiles& files,
                  std::vector<std::unique_ptr<PrecomputedGaussianSimilarity>>& similarities) {
    if (!fileExists(path)) {
        return;
    }
    // A missing file is normal and passes silently, but a folder under this name is worth a
    // report.
    if (!isRegularFile(path)) {
        reportDiagnostic({"read as missing: ", path, " is not a file"});
        return;
    }
    RadioMapFile file(path);
    if (!file.isValid()) {
        return;
    }
    // The likelihood maps have one size for the whole building.
    if (!files.identifiers.empty() && (file.rows() != files.rows || file.columns() != files.columns)) {
        throw ModelLoadError(path + ": grid of " + std::to_string(file.rows()) + " x " +
                             std::to_string(file.columns()) + " differs from the building's " +
                             std::to_string(files.rows) + " x " + std::to_string(files.columns));
    }
    // The first accepted map fixes the building's size, because the comparison above is skipped
    // while no identifiers are held.
    files.rows = file.rows();
    files.columns = file.columns();
    files.identifiers.push_back(file.identifiers());
    files.grids.push_back(file.takeGrids());
    files.latestCellSize = file.cellSize();
    similarities.push_back(std::make_unique<PrecomputedGaussianSimilarity>(similaritySpreadFor(file.spread())));
}

RadioModelData radioModelOf(RadioFiles&& files) {
    // Without any map the cell size is still 0, and this avoids dividing by it. Cells of 0.5 m
    // give 2 cells per metre.
    const float cellsPerMetre = files.identifiers.empty() ? 0.0f : 1.0f / files.latestCellSize;
    return RadioModelData(files.identifiers, std::move(files.grids), cellsPerMetre);
}

void loadFloorGrid(BuildingModel& model, const std::string& floorPath) {
    FloorGrid grid;
    const std::string secondVersion = pathIn(floorPath, modelFileNames::kFloorGridWithCellSize);
    const std::string firstVersion = pathIn(floorPath, modelFileNames::kFloorGrid);
    if (isRegularFile(secondVersion)) {
        // Starting from the current resolution means that a file which cannot be read leaves it in
        // place, since MapFile then does not touch the cell size.
        float cellSize = 1.0f / model.gridResolution;
        MapFile(secondVersion).readGridWithCellSize(grid, cellSize);
        // The model has one resolution in cells per metre, so the last floor with a stored cell
        // size decides it; 0.2 m gives 5.
        model.gridResolution = 1.0f / cellSize;
    } else if (isRegularFile(firstVersion)) {
        MapFile(firstVersion).readGrid(grid);
    } else {
        // Nobody on that floor could be positioned, and its index would shift every floor after it.
        throw ModelLoadError(floorPath + ": the floor has no grid file (" +
                             std::string(modelFileNames::kFloorGridWithCellSize) + " or " +
                             std::string(modelFileNames::kFloorGrid) + ")");
    }
    model.rawFloorGrids.push_back(std::move(grid));
}

// Unsigned 64-bit as the MAC mapping stores it: integers bit for bit, reals saturated.
std::uint64_t macValue(const json& value) {
    if (value.is_number_integer()) {
        // A negative integer wraps: -1 becomes 18446744073709551615.
        return value.get<std::uint64_t>();
    }
    if (value.is_number_float()) {
        return saturatingCast<std::uint64_t>(value.get<double>());
    }
    throw ModelLoadError("macMapper.json: key and value must be numbers");
}

std::optional<json> parseJsonFile(const std::string& path) {
    if (!fileExists(path)) {
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    // Malformed text throws here. Whether that ends the load is up to the caller: the mapping and
    // fences catch it, the paths do not.
    return json::parse(in);
}

// Every inner node must split on a column of the feature row (one column per entry
// of the feature index), and every leaf must name one of the building's floors.
void checkClassifierFits(const FloorClassifier& classifier, std::size_t floorCount, const std::string& path) {
    // Loading the forest compared split variables with its own ordered flags only; the feature
    // index is a separate file and can be shorter.
    const std::uint64_t columns = classifier.featureIndex.size();
    for (const auto& tree : classifier.forest->trees()) {
        const auto& [left, right] = tree->childLists();
        for (std::uint64_t node = 0; node < tree->nodeCount(); ++node) {
            if (left[node] != 0 || right[node] != 0) {
                if (tree->splitVariables()[node] >= columns) {
                    throw ModelLoadError(path + ": a tree splits on feature " +
                                         std::to_string(tree->splitVariables()[node]) + " but the index has " +
                                         std::to_string(columns) + " features");
                }
                continue;
            }
            // A leaf keeps its predicted class in the split value. With 3 floors, 2.0 passes and
            // 3.0 fails, and the negated test rejects NaN as well.
            const double floorClass = tree->splitValues()[node];
            if (!(floorClass >= 0.0 && floorClass < static_cast<double>(floorCount))) {
                throw ModelLoadError(path + ": a tree predicts floor " + std::to_string(floorClass) + " of " +
                                     std::to_string(floorCount));
            }
        }
    }
}

}  // namespace

// The result is at least 5: a spread of 4 gives 8, while 1, NaN or infinity gives 5. The two
// branches meet at 2.5, so there is no jump.
float similaritySpreadFor(float spread) {
    if (!std::isfinite(spread) || spread < 2.5f) {
        return 5.0f;
    }
    return 2.0f * spread;
}

void loadModelFiles(BuildingModel& model) {
    RadioFiles wifi;
    RadioFiles ble;
    // Each floor adds exactly one grid or throws, which keeps rawFloorGrids in the order of
    // floorPaths.
    for (const std::string& floorPath : model.floorPaths) {
        loadRadioMap(pathIn(floorPath, modelFileNames::kWifiRadioMap), wifi, model.wifiSimilarities);
        loadRadioMap(pathIn(floorPath, modelFileNames::kBleRadioMap), ble, model.bleSimilarities);
        loadFloorGrid(model, floorPath);
    }
    // The radio models can only be built after the loop, once the maps of all floors and the final
    // cell size are in.
    model.wifiRadioModel = radioModelOf(std::move(wifi));
    model.bleRadioModel = radioModelOf(std::move(ble));
    loadMacMapper(model);
    model.buildingOrientation = model.settings().orientation;
    model.trapeziumSimilarity = std::make_unique<TrapeziumSimilarity>(
        static_cast<float>(-std::numbers::pi / 2), static_cast<float>(-std::numbers::pi / 4),
        static_cast<float>(std::numbers::pi / 4), static_cast<float>(std::numbers::pi / 2), 0.05f);
    loadPathsFile(model);
    loadFencesFile(model);
    // Fences read before a fault in the file are still in the set, so they are transformed as
    // well.
    if (!model.fenceSet.fences.empty()) {
        transformFences(model.fenceSet, model.settings());
    }
    // With a single floor there is nothing to tell apart, so the forests are not read.
    if (model.floorPaths.size() >= 2) {
        loadFloorClassifiers(model);
    }
}

void loadMacMapper(BuildingModel& model) {
    // A broken mapping is skipped: positioning works without it, and pairs read
    // before the fault stay.
    try {
        const auto root = parseJsonFile(pathIn(model.config.modelPath(), modelFileNames::kMacMapper));
        if (!root || root->is_null()) {
            return;
        }
        // This throw is caught at the end of the function, so a file of another shape simply adds
        // no pairs.
        if (!root->is_array()) {
            throw ModelLoadError("macMapper.json: the file must hold a list");
        }
        for (const json& element : *root) {
            // Both numbers are read before the map is touched, so a faulty element leaves no half
            // entry. A repeated key takes the later value.
            const std::uint64_t value = macValue(element.at("value"));
            const std::uint64_t key = macValue(element.at("key"));
            model.macMap[key] = value;
        }
    } catch (const std::exception&) {
    }
}

// Nothing is caught here, unlike for the mapping and fences: an error in an existing paths file
// ends loadModelFiles, while a missing file leaves the path graph alone.
void loadPathsFile(BuildingModel& model) {
    if (const auto root = parseJsonFile(pathIn(model.config.modelPath(), modelFileNames::kPaths))) {
        model.pathGraph.readPaths(*root, model.config);
    }
}

void loadFencesFile(BuildingModel& model) {
    // Fences refine positioning; a broken file keeps the fences read before the fault.
    try {
        if (const auto root = parseJsonFile(pathIn(model.config.modelPath(), modelFileNames::kFences))) {
            readFences(model.fenceSet, *root);
        }
    } catch (const std::exception&) {
    }
}

void loadFloorClassifiers(BuildingModel& model) {
    const std::string& modelPath = model.config.modelPath();
    // The forest must come before its index, because loadFeatureIndex does nothing for a
    // classifier that is not loaded. The fit check needs both.
    loadForestFile(model.wifiClassifier, pathIn(modelPath, modelFileNames::kWifiForest));
    loadFeatureIndex(model.wifiClassifier, pathIn(modelPath, modelFileNames::kWifiFeatureIndex));
    loadForestFile(model.bleClassifier, pathIn(modelPath, modelFileNames::kBleForest));
    loadFeatureIndex(model.bleClassifier, pathIn(modelPath, modelFileNames::kBleFeatureIndex));
    if (model.wifiClassifier.loaded) {
        checkClassifierFits(model.wifiClassifier, model.floorPaths.size(),
                            pathIn(modelPath, modelFileNames::kWifiForest));
    }
    if (model.bleClassifier.loaded) {
        checkClassifierFits(model.bleClassifier, model.floorPaths.size(),
                            pathIn(modelPath, modelFileNames::kBleForest));
    }
}

// A file that cannot be read only marks the classifier as not loaded, while a damaged one throws
// out of loadForestBytes and stops the load.
void loadForestFile(FloorClassifier& classifier, const std::string& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        classifier.loaded = false;
        return;
    }
    classifier.forest->loadForestBytes(*bytes, path);
    classifier.loaded = true;
}

void loadFeatureIndex(FloorClassifier& classifier, const std::string& path) {
    if (!classifier.loaded) {
        return;
    }
    // The stream stays closed for a folder as for a missing file, so both reach the same branch
    // below.
    std::ifstream in;
    if (isRegularFile(path)) {
        in.open(path);
    }
    if (!in.is_open()) {
        // Without its index the forest cannot be fed, so the classifier holds no forest at all.
        reportDiagnostic({"the floor classifier is not used: ", path, " is missing"});
        classifier.forest = std::make_unique<ForestClassification>();
        classifier.loaded = false;
        return;
    }
    std::uint64_t identifier = 0;
    std::string token;
    std::int32_t position = 0;
    // Columns follow the order of the file: the first identifier gets 0, the second 1. The token
    // after each identifier is read only to step past it, and reading stops at the first pair that
    // does not parse.
    while (in >> identifier >> token) {
        classifier.featureIndex[identifier] = position++;
    }
}
