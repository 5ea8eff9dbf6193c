// Model folders damaged one way each: what the model can still do is loaded with a diagnostic;
// what leaves nobody positionable fails the load with a ModelLoadError that says why.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "BinaryWriter.h"
#include "ModelFileWriters.h"
#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/model/ModelLoadError.h"

using nlohmann::json;

namespace {

// The sample building is written once for the whole suite and shared through a static pointer,
// because the suite hooks are static. Each case damages a copy of its folder, so the original has
// to stay untouched.
class DamagedModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sample_ = new TemporarySampleBuilding(SampleBuildingOptions::small(), "damaged"); }
    static void TearDownTestSuite() { delete sample_; }

    static inline TemporarySampleBuilding* sample_ = nullptr;
};

// A copy of the sample building's folder, removed with the object.
class ModelCopy {
public:
    // The copy sits beside the original under a fixed name, so only one ModelCopy of a folder can
    // exist at a time. Clearing that name first matters: a plain recursive copy reports an error
    // when it meets files left by an earlier run.
    explicit ModelCopy(const std::filesystem::path& original) : folder_(original.string() + "-copy") {
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(original, folder_, std::filesystem::copy_options::recursive);
    }
    ~ModelCopy() {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ModelCopy(const ModelCopy&) = delete;
    ModelCopy& operator=(const ModelCopy&) = delete;

    std::string path(const std::string& name = "") const { return folder_.string() + "/" + name; }
    std::vector<std::string> floorPaths() const { return {path("1/"), path("2/"), path("3/")}; }

    // Works for a file or a folder. The name still exists afterwards but cannot be read as a file,
    // which is a different damage from removing it.
    void replaceByFolder(const std::string& name) const {
        std::filesystem::remove_all(path(name));
        std::filesystem::create_directories(path(name));
    }
    // Parsing finishes before the output stream opens, because opening it truncates the same file.
    // The temporary stream closes at the end of its statement, so the edited text is on disk
    // before the model is loaded.
    void editConfig(const std::function<void(json&)>& edit) const {
        json config = json::parse(std::ifstream(path("config.json")));
        edit(config);
        std::ofstream(path("config.json")) << config.dump();
    }

private:
    std::filesystem::path folder_;
};

// A row with loadError set expects the load to throw, and its diagnostic and check are then not
// looked at. The default check does nothing, so such rows can leave it out.
struct Damage {
    const char* name;
    std::function<void(const ModelCopy&)> apply;
    const char* loadError;   // part of the ModelLoadError's message; null when the model loads
    const char* diagnostic;  // part of what the load writes out; null when it writes nothing of note
    std::function<void(const BuildingModel&)> check = [](const BuildingModel&) {};
};

}  // namespace

TEST_F(DamagedModelTest, EachDamageLoadsWithADiagnosticOrFailsClearly) {
    const float cellSize = sample_->building().cellSize;
    const Damage damages[] = {
        {"floor folder missing", [](const ModelCopy& m) { std::filesystem::remove_all(m.path("2")); },
         "2/: the floor has no grid file", nullptr},
        {"floor grid missing", [](const ModelCopy& m) { std::filesystem::remove(m.path("2/trainerMap_2.orbena")); },
         "2/: the floor has no grid file", nullptr},
        {"a folder in the grid's place", [](const ModelCopy& m) { m.replaceByFolder("3/trainerMap_2.orbena"); },
         "3/: the floor has no grid file", nullptr},
        {"floor grids half as high as the radio maps",
         [cellSize](const ModelCopy& m) {
             // At 0.25 m per cell, 480 columns give 120 m and 120 rows give 30 m. All three floors
             // are replaced, so the grids agree with each other and differ only from the radio
             // maps.
             const FloorGrid half = FloorGrid::Constant(120, 480, 0xFF);
             for (const std::string& floor : m.floorPaths()) {
                 writeFile(floor + "trainerMap_2.orbena", encodeMapFile(half, &cellSize));
             }
         },
         "radio maps cover 120.000000 x 60.000000 m but the grid of floor number 1 covers 120.000000 x 30.000000 m",
         nullptr},
        {"a floor id that is not whole",
         [](const ModelCopy& m) { m.editConfig([](json& c) { c["floors"][1]["id"] = 1.5; }); },
         "config.json: floor id 1.5 is not a whole number", nullptr},
        {"an orientation beyond single precision",
         [](const ModelCopy& m) { m.editConfig([](json& c) { c["orientation"] = 1e39; }); },
         "config.json: orientation 1e+39 is not a finite", nullptr},
        {"a config.txt whose orientation is not a number",
         [](const ModelCopy& m) {
             // config.json has to go first so that the load turns to config.txt, whose second line
             // is the orientation.
             std::filesystem::remove(m.path("config.json"));
             std::ofstream(m.path("config.txt")) << "1\nnan\n1.5\n";
         },
         "config.txt: orientation nan is not a finite", nullptr},
        {"no configuration file", [](const ModelCopy& m) { std::filesystem::remove(m.path("config.json")); }, nullptr,
         "Can't find config file ",
         [](const BuildingModel& model) {
             // The settings keep their defaults, yet three floors load, because the floor folders
             // come from BuildingConfig and not from the configuration file.
             EXPECT_EQ(model.settings().orientation, 0.0f);
             EXPECT_TRUE(model.settings().floorsTable.empty());
             EXPECT_EQ(model.floorMapCount, 3u);
         }},
        {"a forest without its feature index",
         [](const ModelCopy& m) { std::filesystem::remove(m.path("ble_AP.data")); }, nullptr,
         "the floor classifier is not used: ",
         [](const BuildingModel& model) {
             // Only the BLE forest is dropped. It is left without trees while the Wi-Fi forest
             // stays in use.
             EXPECT_FALSE(model.hasBleForest);
             EXPECT_TRUE(model.bleClassifier.forest->trees().empty());
             EXPECT_TRUE(model.hasWifiForest);
         }},
        {"a folder in a radio map's place", [](const ModelCopy& m) { m.replaceByFolder("1/mu.ble"); }, nullptr,
         "1/mu.ble is not a file",
         [](const BuildingModel& model) {
             EXPECT_EQ(model.bleRadioModel.floorCount, 2u);
             EXPECT_EQ(model.wifiRadioModel.floorCount, 3u);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A fresh copy for each row keeps damages from adding up; it is removed at the end of the
        // pass, also on continue.
        const ModelCopy copy(sample_->folder() / "model");
        damage.apply(copy);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::unique_ptr<BuildingModel> model;
        std::string error;
        try {
            model = assembleBuildingModel(BuildingConfig(copy.path(), copy.floorPaths(), 0));
        } catch (const ModelLoadError& failure) {
            error = failure.what();
        }
        // Both captures end here whether or not the load threw, since a new capture may not start
        // while one is running.
        const std::string written = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        if (damage.loadError != nullptr) {
            EXPECT_EQ(model, nullptr);
            EXPECT_NE(error.find(damage.loadError), std::string::npos) << error;
            continue;
        }
        // The check dereferences the model, so a failed load has to end the test here.
        ASSERT_NE(model, nullptr) << error;
        if (damage.diagnostic != nullptr) {
            EXPECT_NE(written.find(damage.diagnostic), std::string::npos) << written;
        }
        damage.check(*model);
    }
}
