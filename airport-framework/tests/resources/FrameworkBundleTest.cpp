// The framework's bundle as the product meets it: found without any setting, its texts in the four
// languages through the shared localization, and every image its data tables name drawn at scales 1
// to 3 with ink in it.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "Model/Route/StepInstruction.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {
namespace {

// No setting names the bundle, as in an app, before anything looks it up.
const bool kNoSetting = [] { return ::unsetenv("PALVEXA_FRAMEWORK_RESOURCES") == 0; }();

class FrameworkBundleTest : public ::testing::Test {
protected:
    // Runs after each test, even one ended early by a failed ASSERT, so no language choice leaks
    // into the next test.
    ~FrameworkBundleTest() override { platform::setPreferredLanguages({}); }
};

// The share of the image's pixels that are not clear.
double inkShare(const platform::ui::Image& image) {
    // The top byte of each pixel is compared with 0x40, so pixels at 64 or less out of 255 don't
    // count as ink. An image without pixels gives 0/0, a NaN, which fails any "greater than"
    // check.
    int inked = 0;
    for (const auto pixel : image.pixels()) inked += (pixel >> 24) > 0x40 ? 1 : 0;
    return static_cast<double>(inked) / static_cast<double>(image.pixels().size());
}

// Every action a route step can end with, so every pictogram the steps name.
std::vector<StepInstruction::Action> everyStepAction() {
    using I = StepInstruction;
    // Seven fixed actions, then 2 sides times 3 angles, then 2 directions times 4 means of
    // changing floor: 7 + 6 + 8 = 21. A new enum value has to be added here by hand to be covered.
    std::vector<I::Action> actions{I::OneWayAction{},
                                   I::GoStraightAction{},
                                   I::FinishAction{},
                                   I::TransportAction{I::Transport::train, "T2"},
                                   I::TransportAction{I::Transport::bus, "T2"},
                                   I::ControlAction{I::Control::passport, std::nullopt},
                                   I::ControlAction{I::Control::security, std::nullopt}};
    for (const auto side : {I::Turn::right, I::Turn::left}) {
        for (const auto angle : {I::TurnAngle::normal, I::TurnAngle::light, I::TurnAngle::heavy}) {
            actions.push_back(I::TurnAction{side, angle, std::nullopt});
        }
    }
    for (const auto direction : {I::ChangeFloorDirection::up, I::ChangeFloorDirection::down}) {
        for (const auto by : {I::ChangeFloorType::elevator, I::ChangeFloorType::stairs, I::ChangeFloorType::escalator,
                              I::ChangeFloorType::ramp}) {
            actions.push_back(I::ChangeFloorAction{direction, by, 1, "P1"});
        }
    }
    return actions;
}

TEST_F(FrameworkBundleTest, TheProductFindsItsBundleWithoutASetting) {
    // The variable was removed while this file's globals were initialized, before any test ran. If
    // that had failed, the path check below would prove nothing.
    ASSERT_TRUE(kNoSetting);
    const auto& bundle = Constants::SDK_BUNDLE();
    EXPECT_EQ(bundle.resourceFolder(), std::filesystem::path(PALVEXA_TEST_FRAMEWORK_RESOURCES));
    // Looks for one compiled catalogue, a .mo file named after the language, for each supported
    // language.
    for (const auto& language : Constants::supportedLanguage()) {
        EXPECT_TRUE(bundle.pathForResource(language, "mo")) << language;
    }
}

TEST_F(FrameworkBundleTest, TextsFollowThePreferredLanguagesWithEnglishAsTheFallback) {
    // The preferred list is ordered. With {"fr-FR", "eu"} the first entry has no texts, so Basque
    // is used; with "fr-FR" alone the texts fall back to English.
    struct Case {
        std::vector<std::string> preferred;
        std::string search, selected, turn;
    };
    const std::vector<Case> cases{
        {{"es-ES"}, "Buscar en el aeropuerto", "seleccionado", "Gira a la izquierda"},
        {{"en-GB"}, "Search in the airport", "selected", "Turn left"},
        {{"eu"}, "Bilatu aireportuan", "hautatua", "Biratu ezkerrera"},
        {{"gl-ES"}, "Buscar no aeroporto", "seleccionado", "Xira á esquerda"},
        {{"fr-FR", "eu"}, "Bilatu aireportuan", "hautatua", "Biratu ezkerrera"},
        {{"fr-FR"}, "Search in the airport", "selected", "Turn left"},
    };
    for (const auto& c : cases) {
        platform::setPreferredLanguages(c.preferred);
        EXPECT_EQ(platform::localized("Search in the airport"), c.search) << c.preferred.front();
        // This key is itself Spanish, so English needs a real lookup too: showing the bare key
        // would give "seleccionado" instead of "selected".
        EXPECT_EQ(platform::localized("seleccionado"), c.selected) << c.preferred.front();
        // Takes the same language switch through a step's own text, not just through a direct
        // lookup.
        const StepInstruction turnLeft{
            false,
            StepInstruction::TurnAction{StepInstruction::Turn::left, StepInstruction::TurnAngle::normal, std::nullopt}};
        EXPECT_EQ(turnLeft.actionText(), c.turn) << c.preferred.front();
    }
}

TEST_F(FrameworkBundleTest, EveryImageTheDataTablesNameIsDrawnAtThreeScalesWithInk) {
    // A set, because several tables can name the same picture and each file needs checking only
    // once.
    std::set<std::string> names{"pp_65", "pp_65-mk", "pp_65-selmk"};
    // The element points' pictograms, by kind of element.
    for (const std::string base : {"pp_32", "pp_34", "pp_35", "pp_36", "pp_43", "ascensor"}) {
        names.insert({base, base + "-mk", base + "-selmk"});
    }
    // A subcategory's icon stands for three pictures, the base and its -mk and -selmk variants,
    // while a category's icon below is a single picture.
    for (const auto& [subcategory, base] : Constants::idToIconDict()) {
        names.insert({base, base + "-mk", base + "-selmk"});
    }
    for (const auto& [category, icon] : Constants::catIdToIconDict()) names.insert(icon);
    for (const auto& action : everyStepAction()) {
        const auto icon = StepInstruction{false, action}.iconName();
        // An empty name would otherwise join the set and show up later only as a puzzling missing
        // file.
        EXPECT_FALSE(icon.empty());
        names.insert(icon);
    }

    const auto& bundle = Constants::SDK_BUNDLE();
    for (const auto& name : names) {
        for (const std::string suffix : {"", "@2x", "@3x"}) {
            const auto file = bundle.pathForResource(name + suffix, "png");
            // Fatal, because the next line dereferences the path.
            ASSERT_TRUE(file) << name + suffix << " is missing";
            const auto image = platform::ui::Image::fromFile(*file);
            ASSERT_TRUE(image) << name + suffix;
            // More than 5% of the pixels must be inked, so a file that loads but is blank still
            // fails.
            EXPECT_GT(inkShare(*image), 0.05) << name + suffix << " is blank";
        }
        // Both paths are dereferenced unchecked because the loop above has already found and
        // loaded these files.
        const auto one = platform::ui::Image::fromFile(*bundle.pathForResource(name, "png"));
        const auto three = platform::ui::Image::fromFile(*bundle.pathForResource(name + "@3x", "png"));
        // The widths must match exactly: a picture 24 pixels wide needs an @3x file of 72.
        EXPECT_EQ(three->pixelWidth(), 3 * one->pixelWidth()) << name;
    }
}

}  // namespace
}  // namespace palvexa
