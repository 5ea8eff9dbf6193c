// The parking spot saved as a user would: its place picked on the map (only a public car park is
// taken, the map centre outside the building clears it), the form saved, and the spot opened on the
// map from the confirmation.
#include <gtest/gtest.h>

#include <cmath>

#include "Model/Other Models/CustomLocation.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "SettingsUiTest.h"
#include "ShownControls.h"
#include "ViewControllers/Settings/CarparkForm.h"
#include "ViewControllers/Settings/FeedbackSendFormViewController.h"
#include "ViewControllers/Settings/LocationFormViewController.h"
#include "ViewControllers/Settings/SelectInMapViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

class MapScreenStandIn : public ViewController, public CustomLocationOpener {
public:
    void openCustomLocation(std::shared_ptr<CustomLocation> location) override { opened.push_back(location); }
    std::vector<std::shared_ptr<CustomLocation>> opened;
};

// The shared map as the picker borrows it: it shows one building and floor, and its centre lies
// inside the building or not.
class MapStandInForPicker : public PickerMap {
public:
    std::optional<std::int64_t> buildingID() const override { return building; }
    std::optional<std::int64_t> floorID() const override { return floor; }
    // Gives the same centre whatever screen point is asked for.
    std::optional<std::pair<double, double>> wgs84At(Point) const override { return centre; }
    // Ignores the building and the coordinates: the flag alone decides, so a test can move the
    // centre outside without working out a real outline.
    bool buildingContainsPoint(std::int64_t, double, double) const override { return centreInside; }
    void catchMap(ViewController&, View&, View&, std::weak_ptr<PickerPoiTaps>) override { calls.push_back("catchMap"); }
    void leaveMap() override { calls.push_back("leaveMap"); }
    void showPosition(const Form::Position&) override { calls.push_back("showPosition"); }
    void setInfoButtonEnabled(bool enabled) override { calls.push_back(enabled ? "infoOn" : "infoOff"); }
    std::shared_ptr<_Poi> poiWithId(std::int64_t) const override { return nullptr; }
    void focusOn(const platform::NTMapPos&, double) override { calls.push_back("focusOn"); }

    // Building and floor stay empty until mapMovesTo() sets them, so a freshly opened picker has
    // no place to offer.
    std::optional<std::int64_t> building;
    std::optional<std::int64_t> floor;
    std::pair<double, double> centre{2.5, 41.25};
    bool centreInside = true;
    std::vector<std::string> calls;
};

class ParkingSpotFlow : public testing::SettingsUiTest {
protected:
    ParkingSpotFlow() {
        map->airport = fixtureAirport("QXYZ");
        // Without this category the form would refuse building 11 as well, and no place could be
        // picked.
        map->airport->buildingFrom(11)->category = std::string(CarparkForm::kCarparkCategory);
        navigation = std::make_shared<NavigationController>(mapScreen);
        show(navigation);
    }

    struct OpenedPicker {
        std::shared_ptr<LocationFormViewController> form;
        // A plain pointer into the navigation stack: use it only while the picker is still on the
        // stack, not after Ok or back.
        SelectInMapViewController* picker = nullptr;
    };

    // The traveller opens the parking form and taps its place row, which shows the picker.
    OpenedPicker openPickerFromTheForm() {
        OpenedPicker opened;
        opened.form = std::make_shared<LocationFormViewController>(
            std::make_shared<CarparkForm>(map),
            FormScreenNeighbours{nullptr, std::make_shared<MapPlacePicker>(pickerMap), map, mapScreen});
        navigation->pushViewController(opened.form, true);
        pass();
        // Lays the rows out first, so the tap has a placed row to hit.
        opened.form->view()->layoutIfNeeded();
        EXPECT_TRUE(ShownViews::tapText(*window, "Select a location"));
        pass();
        // Null when some other screen is on top, which is why the tests assert the picker before
        // using it.
        opened.picker = dynamic_cast<SelectInMapViewController*>(navigation->viewControllers().back().get());
        return opened;
    }

    // The fields are set before the notification is posted, because the picker asks the map for
    // its building, floor and centre in response to it.
    void mapMovesTo(std::int64_t building, std::int64_t floor, bool inside) {
        pickerMap->building = building;
        pickerMap->floor = floor;
        pickerMap->centreInside = inside;
        platform::NotificationCenter::defaultCenter().post(SelectInMapViewController::kMapHasBeenMovedNotification);
        pass();
    }

    std::shared_ptr<MapScreenStandIn> mapScreen = std::make_shared<MapScreenStandIn>();
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<MapStandInForPicker> pickerMap = std::make_shared<MapStandInForPicker>();

    // Whether the control showing the text is shown and enabled.
    bool enabled(const std::string& text) {
        platform::ui::Control* control = testing::controlShowing(*window, text);
        // A missing control is reported as a failure besides returning false, so
        // EXPECT_FALSE(enabled(...)) cannot pass merely because the text is not on screen.
        EXPECT_NE(control, nullptr) << text;
        return control && control->isEnabled();
    }
    bool shows(const std::string& text) { return testing::shows(*window, text); }
    TextField* spotEntry() { return ShownViews::withText<TextField>(*window, "Module and number"); }
};

TEST_F(ParkingSpotFlow, APlaceInTheCarParkIsPickedSavedAndOpenedOnTheMap) {
    const OpenedPicker opened = openPickerFromTheForm();
    const auto& form = opened.form;
    auto* picker = opened.picker;
    ASSERT_TRUE(picker);
    // The exact list fixes the order, info button off before the map is borrowed, and also shows
    // that opening the picker neither showed a position nor moved the focus.
    EXPECT_EQ(pickerMap->calls, (std::vector<std::string>{"infoOff", "catchMap"}));
    EXPECT_FALSE(enabled("Ok"));

    mapMovesTo(11, 110, true);
    ASSERT_TRUE(picker->position());
    EXPECT_EQ(picker->position()->buildingId, 11);
    EXPECT_EQ(picker->position()->name, "Selected in map");
    EXPECT_TRUE(enabled("Ok"));
    picture("parking-picker");
    // Building 10 lacks the car park category. The move is ignored rather than treated as a
    // choice, so the place picked in building 11 survives.
    mapMovesTo(10, 100, true);
    EXPECT_EQ(picker->position()->buildingId, 11) << "a terminal is no car park: the last place stays";
    // Building and floor are those accepted earlier; only the flag differs, so it is the centre
    // that clears the place.
    mapMovesTo(11, 110, false);
    EXPECT_FALSE(picker->position()) << "outside the building";
    EXPECT_FALSE(enabled("Ok"));
    // The previous move disabled Ok, so a valid place has to be picked again before it can be
    // tapped.
    mapMovesTo(11, 110, true);
    ASSERT_TRUE(ShownViews::tapText(*window, "Ok"));
    pass();
    // Ok returns to the same form object instead of a new one, and giving the map back is the
    // picker's last call to it.
    EXPECT_EQ(navigation->viewControllers().back().get(), form.get());
    EXPECT_EQ(pickerMap->calls.back(), "leaveMap");
    EXPECT_TRUE(shows("Selected in map"));

    ASSERT_TRUE(spotEntry());
    ASSERT_TRUE(SimulatedUser::type(*spotEntry(), "P1 -2 / 145"));
    EXPECT_TRUE(enabled("Save my parking spot")) << "the notes may stay empty";
    picture("parking-form-filled");
    ASSERT_TRUE(ShownViews::tapText(*window, "Save my parking spot"));
    pass();
    auto* confirmation = dynamic_cast<FeedbackSendFormViewController*>(navigation->viewControllers().back().get());
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(shows("Your parking spot has been saved successfully"));
    EXPECT_TRUE(shows("See my vehicle on the map"));
    picture("parking-saved");
    // Read from the store rather than from the form, which proves the spot was written. The notes
    // left empty come back as no value.
    const auto copy = Form::SavedLocationForm::stored(CarparkForm::kSavedKey);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->texts, (LocationForm::Values{"P1 -2 / 145", std::nullopt}));
    EXPECT_EQ(copy->icao, "QXYZ");
    EXPECT_EQ(copy->position->buildingId, 11);

    ASSERT_TRUE(ShownViews::tapText(*window, "See my vehicle on the map"));
    pass();
    // Only the root remains: the form and the confirmation have both left the stack.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_EQ(mapScreen->opened.size(), 1u);
    // The opened location carries the fixed parking id and a fixed name; the text typed for the
    // spot becomes its title.
    EXPECT_EQ(mapScreen->opened[0]->idPoi(), CustomLocation::kParkingId);
    EXPECT_EQ(mapScreen->opened[0]->pat_nombre(), "My vehicle");
    EXPECT_EQ(mapScreen->opened[0]->locationTitle(), "P1 -2 / 145");
}

TEST_F(ParkingSpotFlow, ASpotThatCouldNotBeSavedIsNotOfferedOnTheMap) {
    const OpenedPicker opened = openPickerFromTheForm();
    auto* picker = opened.picker;
    ASSERT_TRUE(picker);
    // A map that answers no finite place for its centre: the copy cannot be written.
    pickerMap->centre = {std::nan(""), std::nan("")};
    mapMovesTo(11, 110, true);
    ASSERT_TRUE(ShownViews::tapText(*window, "Ok"));
    pass();
    ASSERT_TRUE(spotEntry());
    ASSERT_TRUE(SimulatedUser::type(*spotEntry(), "P1 -2 / 145"));
    ASSERT_TRUE(ShownViews::tapText(*window, "Save my parking spot"));
    pass();
    // Success and failure share this screen class, so the shown texts have to tell them apart.
    auto* confirmation = dynamic_cast<FeedbackSendFormViewController*>(navigation->viewControllers().back().get());
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(shows("Sorry, your parking spot hasn't been saved"));
    EXPECT_FALSE(Form::SavedLocationForm::stored(CarparkForm::kSavedKey));
    EXPECT_EQ(ShownViews::withText(*window, "See my vehicle on the map"), nullptr) << "nothing to see on the map";
    EXPECT_NE(ShownViews::withText(*window, "Continue using the app"), nullptr);
    picture("parking-not-saved");
}

TEST_F(ParkingSpotFlow, BackLeavesTheFormsPlaceAsItWas) {
    const OpenedPicker opened = openPickerFromTheForm();
    const auto& form = opened.form;
    auto* picker = opened.picker;
    ASSERT_TRUE(picker);
    // A valid place is picked first, so that going back has something to discard.
    mapMovesTo(11, 110, true);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "back"));
    pass();
    // The form learns of a place only through Ok; what the picker held is dropped with it.
    EXPECT_FALSE(form->position());
    EXPECT_TRUE(shows("Select a location"));
    // Save stays disabled, as the form has neither a place nor a spot text.
    EXPECT_FALSE(enabled("Save my parking spot"));
}

}  // namespace
}  // namespace palvexa
