// The settings list over the map, driven as a user would: the rows and their status, the share
// sheet with a link the module reads back, the issue form, and the parking spot opened, refused in
// another airport and deleted with its marker.
#include <gtest/gtest.h>

#include "GivenUserPosition.h"
#include "Common/SharedLinkSettings.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/RouteModel/PMROption.h"
#include "Module/SharedPositionLink.h"
#include "SettingsUiTest.h"
#include "ViewControllers/Settings/CarparkForm.h"
#include "ViewControllers/Settings/LocationFormViewController.h"
#include "ViewControllers/Settings/SettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "Common/Constants.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// The map screen as the settings list sees it: it opens custom locations and owns the parking marker.
class MapScreenStandIn : public ViewController, public CustomLocationOpener {
public:
    void openCustomLocation(std::shared_ptr<CustomLocation> location) override { opened.push_back(location); }
    std::vector<std::shared_ptr<CustomLocation>> opened;
};

class RecordingParkingMarker : public ParkingSpotMarker {
public:
    void removeParkingSpotMarker() override { ++removals; }
    int removals = 0;
};

class SettingsScreen : public testing::SettingsUiTest {
protected:
    // The base fixture has already shown its own host, so the last line replaces it with a
    // navigation controller whose root is the map screen. The allowed host matters to the sharing
    // test: a position link is written on the first allowed host, and with an empty list none is
    // written at all. The airport's code, QXYZ, goes into that link and decides whether a saved
    // parking spot counts as being here.
    SettingsScreen() {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        SharedLinkSettings links;
        links.allowedHosts = {"share.example.test"};
        SharedLinkSettings::use(links);
        map->airport = fixtureAirport("QXYZ");
        navigation = std::make_shared<NavigationController>(mapScreen);
        show(navigation);
    }
    // Link settings are shared by the whole process, so the defaults go back in place before the
    // next test runs.
    ~SettingsScreen() override { SharedLinkSettings::use(SharedLinkSettings()); }

    // Presents the list from the map screen and lets one second of virtual time run, which
    // finishes the presentation. A test sets the position, the route option or the saved spot
    // beforehand, because the rows are checked as they stood when the list opened.
    std::shared_ptr<SettingsViewController> open() {
        auto settings = std::make_shared<SettingsViewController>(
            SettingsNeighbours{map, position, nullptr, marker, nullptr, nullptr, mapScreen});
        settings->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
        mapScreen->present(settings, true);
        pass();
        settings->view()->layoutIfNeeded();
        return settings;
    }
    // Lays out first so that the table has its cells, then dereferences the result unchecked: the
    // index must be a row the current list has, 0 to 4 normally and 0 or 1 once it has switched to
    // deleting.
    static TableViewCell& row(SettingsViewController& settings, int index) {
        settings.view()->layoutIfNeeded();
        return *settings.tableView->cellForRow({0, index});
    }
    // Writes the encoded record straight into the user defaults, under the key the deleting test
    // later finds empty. Within the position, 110 is the floor, 11 the building and 1000 the time
    // stamp. The ICAO code is the part that steers the row: QXYZ matches the open airport, another
    // code leads to the alert.
    static void saveSpot(const std::optional<std::string>& icao, const std::optional<std::string>& airportName) {
        Form::SavedLocationForm copy{{"P1 -2 / 145", "near the lift"},
                                     Form::Position{std::nullopt, "Parking P1", 2.5, 41.25, 110, 11, 1000},
                                     icao,
                                     airportName};
        platform::UserDefaults::standard().setData(CarparkForm::kSavedKey, *copy.encode());
    }

    std::shared_ptr<MapScreenStandIn> mapScreen = std::make_shared<MapScreenStandIn>();
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<testing::GivenUserPosition> position = std::make_shared<testing::GivenUserPosition>();
    std::shared_ptr<RecordingParkingMarker> marker = std::make_shared<RecordingParkingMarker>();
};

TEST_F(SettingsScreen, ListsFourOptionsAndCancelWithTheStoredStatus) {
    PMROption::saveValue({5});
    auto settings = open();
    ASSERT_EQ(settings->tableView->numberOfRows(0), 5);
    auto& prm = static_cast<SettingsCell&>(row(*settings, 0));
    EXPECT_EQ(prm.statusLabel->text(), "On");
    EXPECT_EQ(prm.contentView().accessibilityLabel(), "Routes without barriers (PRM) On");
    EXPECT_EQ(row(*settings, 1).contentView().alpha(), 0.4) << "no indoor position when it opened";
    EXPECT_EQ(row(*settings, 4).textLabel().text(), "Cancel");
    // The table is exactly as tall as its rows, so nothing has to scroll and no blank strip
    // follows the last one.
    EXPECT_DOUBLE_EQ(settings->tableView->frame().size.height, settings->tableView->contentSize().height);
    picture("settings-list");

    ASSERT_TRUE(SimulatedUser::tap(row(*settings, 1)));
    pass();
    EXPECT_EQ(navigation->presentedViewController(), settings.get()) << "sharing without a position does nothing";
    ASSERT_TRUE(SimulatedUser::tap(*settings->freeView));
    pass();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(SettingsScreen, SharesOneLinkThatTheModuleReadsBackAsThePosition) {
    // Set before open() so that the share row appears at full strength. The fields are longitude,
    // latitude, indoor flag, building 10 and floor 101, and the four numbers are expected back
    // from the link.
    position->position = InLocation{2.5, 41.25, true, 10, 101};
    auto settings = open();
    EXPECT_EQ(row(*settings, 1).contentView().alpha(), 1);
    ASSERT_TRUE(SimulatedUser::tap(row(*settings, 1)));
    pass();
    auto* sheet = dynamic_cast<ActivityViewController*>(settings->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    picture("settings-share-sheet");
    // The link's path depends on the app that wrote it, so the reader gets this process's own
    // bundle identifier.
    const auto link = SharedPositionLink::read(sheet->activityItems().front(), platform::Bundle::main().identifier());
    ASSERT_TRUE(link) << sheet->activityItems().front();
    EXPECT_EQ(link->icao, "QXYZ");
    const auto shared = CustomLocation::withParams(link->queryItems);
    ASSERT_TRUE(shared);
    EXPECT_EQ(std::tuple(shared->lon(), shared->lat(), shared->building(), shared->level()),
              std::tuple(2.5, 41.25, 10, 101));

    // No activity and false is the outcome of a dismissed sheet; the list closes even though
    // nothing was shared.
    sheet->finish(std::nullopt, false);  // the platform's share sheet shows no views to tap
    pass();
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the list closes once the sheet is done";
}

TEST_F(SettingsScreen, TheIssueRowPushesTheIssueFormOverTheMap) {
    auto settings = open();
    ASSERT_TRUE(SimulatedUser::tap(row(*settings, 2)));
    pass();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto* form = dynamic_cast<LocationFormViewController*>(navigation->viewControllers().back().get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->locationForm->savedLocationFormKey(), "savedIssueKey");
}

TEST_F(SettingsScreen, ASpotSavedHereOpensOnTheMap) {
    // Saved with the code of the open airport, so the tap goes to the map screen's opener instead
    // of an alert.
    saveSpot("QXYZ", "Aeropuerto XYZ");
    auto settings = open();
    auto& parking = static_cast<SettingsCell&>(row(*settings, 3));
    EXPECT_EQ(parking.titleLabel->text(), "See parking spot");
    EXPECT_EQ(parking.statusLabel->text(), "P1 -2 / 145");
    picture("settings-list-with-parking-spot");
    ASSERT_TRUE(SimulatedUser::tap(parking));
    pass();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    ASSERT_EQ(mapScreen->opened.size(), 1u);
    EXPECT_EQ(mapScreen->opened[0]->idPoi(), CustomLocation::kParkingId);
    EXPECT_EQ(mapScreen->opened[0]->locationTitle(), "P1 -2 / 145");
}

TEST_F(SettingsScreen, ASpotInAnotherAirportCanOnlyBeDeletedWithItsMarker) {
    // QABC differs from the open QXYZ, so the row cannot open the map and offers deletion in two
    // steps: the alert switches the list to its deleting form, and the first row there does the
    // deleting.
    saveSpot("QABC", "Aeropuerto ABC");
    auto settings = open();
    ASSERT_TRUE(SimulatedUser::tap(row(*settings, 3)));
    pass();
    auto* alert = dynamic_cast<CustomAlertViewController*>(settings->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleText().text(), "Your vehicle is in Aeropuerto ABC");
    EXPECT_EQ(alert->messageText().text(), "It's necessary to change airport in order to locate your parking spot");
    ASSERT_TRUE(alert->icon().image());
    EXPECT_EQ(alert->icon().image()->name(), "Parking-plaza");
    std::vector<std::string> buttons;
    for (const auto& view : alert->stack().arrangedSubviews()) {
        if (const auto* action = dynamic_cast<const CustomAlertAction*>(view.get()))
            buttons.push_back(action->currentTitle().value_or(""));
    }
    EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Delete parking spot"}));
    picture("settings-parking-spot-elsewhere");
    // Outlined "OK" and a red "Delete parking spot" on the white card.
    const platform::ui::PictureProbes shown(platform::ui::ViewRenderer::render(*window));
    auto* ok = ShownViews::withText<CustomAlertAction>(*window, "OK");
    auto* remove = ShownViews::withText<CustomAlertAction>(*window, "Delete parking spot");
    ASSERT_TRUE(ok && remove);
    // The probe point is at mid width and half a point below the button's top edge, converted to
    // window coordinates, so it lands on the outline.
    EXPECT_TRUE(shown.hasColour(ok->convert({ok->bounds().midX(), 0.5}, nullptr), Constants::Color::blackCoorBlue, 60));
    EXPECT_EQ(remove->currentTitleColor(), Constants::Color::redTextSecurity);
    EXPECT_TRUE(shown.showsInkOf(*remove));
    ASSERT_TRUE(ShownViews::tapText(*window, "Delete parking spot"));
    pass();
    EXPECT_TRUE(settings->deleteStatus());
    ASSERT_EQ(settings->tableView->numberOfRows(0), 2);
    // The same list object has shrunk from five rows to two, so it must be laid out again before
    // the heights are compared.
    settings->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(settings->tableView->frame().size.height, settings->tableView->contentSize().height);
    picture("settings-delete-list");
    // Row 0 now deletes; in the normal list the same index was the PRM row.
    ASSERT_TRUE(SimulatedUser::tap(row(*settings, 0)));
    pass();
    // Deleting touches three places: the saved record goes, the marker is removed exactly once and
    // the list closes.
    EXPECT_FALSE(platform::UserDefaults::standard().object(CarparkForm::kSavedKey));
    EXPECT_EQ(marker->removals, 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// Nothing is saved here, so the fourth row changes both its title and its target compared with the
// tests above: it pushes the form for a new spot, recognised by its storage key.
TEST_F(SettingsScreen, WithoutASavedSpotTheParkingRowOpensTheParkingForm) {
    auto settings = open();
    EXPECT_EQ(static_cast<SettingsCell&>(row(*settings, 3)).titleLabel->text(), "Save your parking spot");
    ASSERT_TRUE(SimulatedUser::tap(row(*settings, 3)));
    pass();
    auto* form = dynamic_cast<LocationFormViewController*>(navigation->viewControllers().back().get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->locationForm->savedLocationFormKey(), "carparkKey");
    EXPECT_FALSE(form->sendButton->isEnabled()) << "a parking spot needs its place";
    picture("parking-form");
}

}  // namespace
}  // namespace palvexa
