// The reduced-mobility options page driven as a user would: the stored option, its announcements,
// the voice flag and the screen view.
#include <gtest/gtest.h>

#include "Model/RouteModel/PMROption.h"
#include "SettingsUiTest.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/UnwritableRoot.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// Works the options page through its switches and rows and checks that the stored integer, the
// announcements and the shown rows agree. The option is a sum: 1 for routes without barriers, plus
// 2 for escalators and 4 for mechanical ramps, so 3 is routes with escalators and 0 is off. The
// fixture records announcements from its constructor on. To reach a switch, switchOf() climbs from
// a title to its table cell, then switchIn() searches that cell depth first, the view itself
// included, and gives null when there is none.
Switch* switchIn(View& view) {
    if (auto* found = dynamic_cast<Switch*>(&view)) return found;
    for (const auto& subview : view.subviews()) {
        if (auto* found = switchIn(*subview)) return found;
    }
    return nullptr;
}

constexpr const char* kRoutes = "Routes without barriers";
constexpr const char* kVoice = "Voice instructions";

class PrmOptionsScreen : public testing::SettingsUiTest {
protected:
    PrmOptionsScreen() {
        token = platform::NotificationCenter::defaultCenter().addObserver(
            PMROption::optionChangeNotification, nullptr, [this](const auto& notification) {
                // A value that is not an integer is recorded as -1, which no option sum can be, so
                // it shows up in the compared list.
                announced.push_back(notification.userInfo.at("newValue").numberAsInteger().value_or(-1));
            });
    }
    // The callback captures this and the centre outlives the fixture, so a left-over observer
    // would write into a destroyed object.
    ~PrmOptionsScreen() override { platform::NotificationCenter::defaultCenter().removeObserver(token); }

    std::shared_ptr<ConfigViewController> open() {
        auto page = ConfigViewController::presentOver(*host, {map, routeOption});
        pass();
        return page;
    }
    // The row showing that title, tapped.
    ::testing::AssertionResult tapRow(ConfigViewController& page, const std::string& title) {
        // The table may have gained or lost rows since the last layout, and a new row must be
        // placed before it can be tapped.
        page.view()->layoutIfNeeded();
        return ShownViews::tapText(*window, title);
    }
    // The switch of the row showing that title.
    Switch& switchOf(const std::string& title) {
        View* row = ShownViews::withText(*window, title);
        while (row && !dynamic_cast<TableViewCell*>(row)) row = row->superview();
        // The climb ends with null when no table cell encloses the title; then there is no cell to
        // search.
        Switch* found = row ? switchIn(*row) : nullptr;
        EXPECT_NE(found, nullptr) << title;
        return found ? *found : missing_;
    }
    // Gives 0 when nothing has been saved, the same number as the option switched off.
    static std::int64_t stored() { return platform::UserDefaults::standard().integer(PMROption::kDefaultsKey); }

    platform::ObserverToken token;
    std::vector<std::int64_t> announced;

private:
    Switch missing_;  // answers for a switch not shown, so the test fails rather than the run
};

TEST_F(PrmOptionsScreen, TheSwitchAndTheConnectorRowsStoreOnlyTheScreensValuesAndAnnounceEachChange) {
    auto page = open();
    EXPECT_EQ(host->presentedViewController(), page.get());
    // Both references are used until the end of the test, so the page has to keep these two
    // switches while the table grows and shrinks around them.
    Switch& routes = switchOf(kRoutes);
    Switch& voice = switchOf(kVoice);
    EXPECT_FALSE(routes.isOn());
    EXPECT_EQ(page->tableView->numberOfRows(0), 1);
    picture("prm-options-off");

    ASSERT_TRUE(SimulatedUser::tap(routes));
    EXPECT_EQ(stored(), 1);
    // Switching on adds four rows below the main one: the connectors' heading, elevators,
    // escalators and ramps.
    EXPECT_EQ(page->tableView->numberOfRows(0), 5);
    ASSERT_TRUE(tapRow(*page, "Escalators"));
    EXPECT_EQ(stored(), 3);
    picture("prm-options-escalators");
    ASSERT_TRUE(tapRow(*page, "Mechanical ramps"));
    EXPECT_EQ(stored(), 7);
    // A second tap takes the connector out again: 7 less 2 leaves 5, routes with ramps.
    ASSERT_TRUE(tapRow(*page, "Escalators"));
    EXPECT_EQ(stored(), 5);
    picture("prm-options-ramps");
    // The heading and the elevators cannot be switched. Neither tap adds an entry to the
    // announcements compared below.
    for (const char* row : {"Floor connectors", "Elevators"}) ASSERT_TRUE(tapRow(*page, row));  // nothing
    ASSERT_TRUE(SimulatedUser::tap(routes));
    EXPECT_EQ(stored(), 0);
    ASSERT_TRUE(SimulatedUser::tap(routes));
    // Switching off stored 0, so switching on begins again at 1 and not at the earlier 5.
    EXPECT_EQ(stored(), 1) << "connectors chosen before are dropped";
    // One entry for each change, in order, each holding the new sum.
    EXPECT_EQ(announced, (std::vector<std::int64_t>{1, 3, 7, 5, 0, 1}));

    // Voice has its own boolean key and is no part of the option's sum.
    ASSERT_TRUE(SimulatedUser::tap(voice));
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(PMROption::kVoiceDefaultsKey));
    EXPECT_EQ(announced.size(), 6u) << "the voice switch announces nothing";

    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "back"));
    pass();
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PrmOptionsScreen, AStoredValueIsShownAndKeptWhenTheRowsAreTappedNowhere) {
    PMROption::saveValue({3});
    platform::UserDefaults::standard().setBool(PMROption::kVoiceDefaultsKey, true);
    // Drops whatever the preparation announced, so the final check speaks of the page alone.
    announced.clear();
    auto page = open();
    EXPECT_TRUE(switchOf(kRoutes).isOn());
    EXPECT_TRUE(switchOf(kVoice).isOn());
    page->view()->layoutIfNeeded();
    // Row 0 is the main switch and row 1 the heading, so the connectors are rows 2 to 4. The casts
    // rely on those three being SelectorConfigCell.
    auto& lift = static_cast<SelectorConfigCell&>(*page->tableView->cellForRow({0, 2}));
    auto& stairs = static_cast<SelectorConfigCell&>(*page->tableView->cellForRow({0, 3}));
    auto& ramps = static_cast<SelectorConfigCell&>(*page->tableView->cellForRow({0, 4}));
    // Elevators are preferred whatever is stored. The stored 3 contains the 2 for escalators,
    // hence "Alt.", but not the 4 for ramps, hence an empty subtitle and "OFF".
    EXPECT_EQ(lift.subtitleLabel->text(), "Pref.");
    EXPECT_EQ(lift.contentView().accessibilityValue(), "Always on");
    EXPECT_EQ(stairs.subtitleLabel->text(), "Alt.");
    EXPECT_EQ(stairs.contentView().accessibilityLabel(), "Escalators. alternative");
    EXPECT_EQ(ramps.subtitleLabel->text(), "");
    EXPECT_EQ(ramps.contentView().accessibilityValue(), "OFF");
    picture("prm-options-stored-3");

    // The escape gesture is the other way out beside the back button; opening and closing the page
    // must write nothing.
    ASSERT_TRUE(SimulatedUser::escape(*page->view()));
    pass();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(stored(), 3);
    EXPECT_TRUE(announced.empty());
}

// The page shows the option it is handed, whatever the store holds, and its first change starts from it.
TEST_F(PrmOptionsScreen, ThePageStartsFromTheOptionItIsHanded) {
    class Handed : public RouteOptionSource {
    public:
        // 5 is routes with ramps, while the store is still empty.
        PMROption routeOption() const override { return {5}; }
    };
    auto page = ConfigViewController::presentOver(*host, {map, std::make_shared<Handed>()});
    pass();
    EXPECT_TRUE(switchOf(kRoutes).isOn());
    EXPECT_EQ(page->tableView->numberOfRows(0), 5);
    // Showing the handed option does not save it; only a change does.
    EXPECT_EQ(stored(), 0);
    ASSERT_TRUE(tapRow(*page, "Escalators"));  // escalators join the ramps handed in
    // The handed 5 plus 2 for escalators. Had the change started from the stored 0, the 4 for
    // ramps would be missing.
    EXPECT_EQ(stored(), 7);
}

TEST_F(PrmOptionsScreen, WithVoiceOverTheWholeRowWorksTheSwitch) {
    // Set before the page opens, so it is built with VoiceOver already running.
    Accessibility::setVoiceOverRunning(true);
    auto page = open();
    // The tap lands on the title and not on the switch, which still has to turn over.
    ASSERT_TRUE(tapRow(*page, kRoutes));
    EXPECT_TRUE(switchOf(kRoutes).isOn());
    EXPECT_EQ(stored(), 1);
    // The state is spoken from the row's content, so this value must follow the switch.
    EXPECT_EQ(page->mainCell->contentView().accessibilityValue(), "ON");
    EXPECT_EQ(page->tableView->numberOfRows(0), 5);
    ASSERT_TRUE(tapRow(*page, kVoice));
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(PMROption::kVoiceDefaultsKey));
}

TEST_F(PrmOptionsScreen, EveryAppearanceSendsTheScreenViewWithTheMapsFloor) {
    // The floor comes from the map as numbers but goes into the event as text, "10" and "101". No
    // airport is set on the map here, which is sent as an empty icao rather than left out.
    map->building = 10;
    map->floor = 101;
    open();
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& [name, parameters] = analytics->events.front();
    EXPECT_EQ(name, "view");
    EXPECT_EQ(parameters.at("screenName"), platform::Value(ConfigViewController::kScreenName));
    EXPECT_EQ(parameters.at("icao"), platform::Value(""));
    EXPECT_EQ(parameters.at("building_id"), platform::Value("10"));
    EXPECT_EQ(parameters.at("level_id"), platform::Value("101"));
}

TEST_F(PrmOptionsScreen, AtAnAccessibilityTextSizeTheIconAndSubtitlesGo) {
    // Starts from the current traits so that only the text size changes, and puts them in place
    // before the page is laid out.
    TraitCollection traits = Screen::main().traitCollection();
    traits.preferredContentSizeCategory = ContentSizeCategory::accessibilityExtraLarge;
    Screen::main().setTraitCollection(traits);
    PMROption::saveValue({5});
    auto page = open();
    page->view()->layoutIfNeeded();
    EXPECT_TRUE(page->mainCell->icon->isHidden());
    // The rows grow with the text: the connectors may lie below the screen, so ask the page.
    const auto stairs = std::static_pointer_cast<SelectorConfigCell>(page->cellForRow(*page->tableView, {0, 3}));
    const double width = page->tableView->bounds().size.width;
    // This cell was made by the page directly and not placed by the table, so it needs a frame by
    // hand: the table's width and the height the page gives for that row. Without one its layout
    // would have no size to work with.
    stairs->setFrame({0, 0, width, *page->heightForRow(*page->tableView, {0, 3})});
    stairs->layoutIfNeeded();
    EXPECT_TRUE(stairs->subtitleLabel->isHidden());
    EXPECT_GT(stairs->checkButton->frame().size.width, 20);
    picture("prm-options-accessibility-size");
}

// The settings file can be read but no longer written (a read-only disk) across a restart: the page
// shows the stored option, a change springs back unannounced with an error naming it, and the next
// restart still finds the option.
TEST_F(PrmOptionsScreen, AStoreThatRefusesWritesKeepsTheStoredOptionShownAndStored) {
    PMROption::saveValue({3});
    platform::UserDefaults::standard().setBool(PMROption::kVoiceDefaultsKey, true);
    announced.clear();
    const std::filesystem::path relative = "Library/Preferences/defaults.cbor";
    const auto stuck = platform::testing::unwritableRoot(folder.path() / "stuck", relative);
    // The saved file is copied under the new root before that root takes effect, so the page finds
    // option 3 and the voice flag there.
    std::filesystem::create_directories((stuck / relative).parent_path());
    std::filesystem::copy_file(platform::UserDefaults::standard().file(), stuck / relative);
    platform::FileLocations::setRoot(stuck);  // the standard defaults follow the root: a restart

    auto page = open();
    page->view()->layoutIfNeeded();
    Switch& routes = switchOf(kRoutes);
    Switch& voice = switchOf(kVoice);
    ::testing::internal::CaptureStderr();
    // Three attempted changes: routes off, ramps added, voice off. Each would show in the checks
    // below if it were kept.
    ASSERT_TRUE(SimulatedUser::tap(routes));
    ASSERT_TRUE(tapRow(*page, "Mechanical ramps"));
    ASSERT_TRUE(SimulatedUser::tap(voice));
    // Reading the text also ends the capture, so later output goes to the real stderr again.
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("could not store \"" + std::string(PMROption::kDefaultsKey) + "\""), std::string::npos)
        << logged;
    EXPECT_TRUE(routes.isOn());
    EXPECT_TRUE(voice.isOn());
    // Still five rows: had routes stayed off, the table would be back to one.
    ASSERT_EQ(page->tableView->numberOfRows(0), 5);
    page->view()->layoutIfNeeded();
    EXPECT_EQ(static_cast<SelectorConfigCell&>(*page->tableView->cellForRow({0, 3})).subtitleLabel->text(), "Alt.");
    // The tapped ramps are blank again, since the shown option is still 3 and lacks their 4.
    EXPECT_EQ(static_cast<SelectorConfigCell&>(*page->tableView->cellForRow({0, 4})).subtitleLabel->text(), "");
    EXPECT_TRUE(announced.empty());
    picture("prm-options-store-refuses");

    platform::FileLocations::setRoot(folder.path());
    // The result is unused, but the call makes the standard defaults take up the first root.
    // Without it the root would seem unchanged at the next use, and values in memory could answer
    // instead of the file.
    platform::UserDefaults::standard();
    platform::FileLocations::setRoot(stuck);
    // The 3 now comes from the file itself, so none of the refused changes reached it.
    EXPECT_EQ(stored(), 3) << "after a second restart";
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(PMROption::kVoiceDefaultsKey));
}

}  // namespace
}  // namespace palvexa
