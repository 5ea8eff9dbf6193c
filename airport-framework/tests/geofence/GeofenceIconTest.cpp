// A third party's geofence shows the stored image of its POI, read through the process's data
// manager on the main queue, and the information icon when the POI or its image is missing or the
// id is no decimal number. Its own program, since the data manager lives for the process.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Model/DataManager.h"
#include "Model/Geofence/Geofence.h"
#include "Model/_Poi.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

const bool kResourcesChosen = [] {
    return ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_TEST_FRAMEWORK_RESOURCES, 1) == 0;
}();

platform::Value::Data fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeofenceIcon, AThirdPartyShowsItsPoisStoredImage) {
    platform::testing::ScratchFolder folder;
    platform::ManualExecutor executor;
    auto& context = *DataManager::shared().backMOC();
    context.performAndWait([&] {
        auto withImage = _Poi::insertInto(context);
        withImage->idPoi = 1005;
        withImage->icao = std::optional<std::string>("TEST");
        withImage->img = fileBytes(std::filesystem::path(PALVEXA_TEST_FRAMEWORK_RESOURCES) / "bluedot@3x.png");
        auto withoutImage = _Poi::insertInto(context);
        withoutImage->idPoi = 1006;
        withoutImage->icao = std::optional<std::string>("TEST");
        ASSERT_TRUE(context.save());
    });

    const auto iconOf = [&](std::optional<std::string> idPoi) {
        Geofence geofence;
        geofence.category = Geofence::Category::thirdParties;
        geofence.idPoi = std::move(idPoi);
        platform::ui::ImageRef icon;
        platform::DispatchQueue::main().async([&] { icon = geofence.image(); });
        executor.runUntilIdle();
        return icon;
    };
    const auto stored = iconOf("1005");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name(), "") << "the POI's own image, not a named one";
    EXPECT_EQ(stored->pixelWidth(), 90);
    for (const auto& idPoi : std::vector<std::optional<std::string>>{"1006", "2000", "10O5", std::nullopt}) {
        const auto icon = iconOf(idPoi);
        ASSERT_NE(icon, nullptr) << idPoi.value_or("(none)");
        EXPECT_EQ(icon->name(), "icoInfoNot") << idPoi.value_or("(none)");
    }
}

}  // namespace
}  // namespace palvexa
