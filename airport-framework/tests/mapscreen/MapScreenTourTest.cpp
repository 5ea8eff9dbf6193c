// A traveller's tour of the map screen the module makes, over the process's own shared map, location
// service and screens: the terminal and floor card shows where the map is and opens the selector,
// the settings button closes the POI card first, a moved map folds the attribution, a train leg
// zooms the followed map out, and an element click in debug mode selects the element. Pictures go
// into pictures/map/.
#include <cmath>

#include "MapScreenHostFixture.h"

#include "Common/CartoHexColor.h"
#include "Model/DataManager.h"
#include "Model/LocationService.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"
#include "ViewControllers/PlcReporter/PlcReporterViewController.h"
#include "ViewControllers/Settings/SettingsViewController.h"
#include "ViewControllers/TerminalFloorSelector/TerminalAndFloorSelectorVC.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::ShownViews;
using platform::ui::SimulatedUser;

class MapScreenTour : public MapScreenHostFixture {
protected:
    std::shared_ptr<IndoorMapViewController> screen;

    // The module opens the airport's map screen, as a tapped notification does; the traveller skips
    // the first launch's invitation.
    void openTheMapScreen() {
        screen = openMapScreenThroughModule();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(mapOf(*screen), nullptr);
        if (dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController())) {
            EXPECT_TRUE(tapText(platform::localized("Skip")));
            settle();
        }
        ASSERT_EQ(navigation->presentedViewController(), nullptr);
    }

    void TearDown() override {
        // The screen holds the shared map, whose release reads the store on the main queue.
        onMain([&] { screen.reset(); });
        MapScreenHostFixture::TearDown();
    }

    MainMapVController& map() { return *mapOf(*screen); }

    platform::ui::PictureProbes picture(const std::string& name) {
        std::optional<platform::ui::PictureProbes> probes;
        onMain([&] {
            window->layoutIfNeeded();
            probes.emplace(
                platform::ui::checkedPicture(*window, platform::testing::picturesFolder("map") / (name + ".png")));
        });
        return *probes;
    }
    platform::ui::Rect inWindow(platform::ui::View& view) { return view.convert(view.bounds(), window.get()); }
};

TEST_F(MapScreenTour, TheCardSelectorSettingsAttributionTrainAndElementAsATravellerMeetsThem) {
    openTheMapScreen();
    const auto airport = DataManager::shared().crtAirport();
    ASSERT_TRUE(airport);

    // Outside the buildings the card shows the "T" badge alone; a tap on it opens the selector.
    ASSERT_FALSE(map().buildingID()) << "the drawn airport is seen from outside";
    auto* outsideBadge = ShownViews::withText<platform::ui::Label>(*window, "T");
    ASSERT_NE(outsideBadge, nullptr) << "the card's badge";
    auto* card = outsideBadge->superview();
    const auto frame = inWindow(*card);
    EXPECT_GT(frame.size.width, 0);
    EXPECT_EQ(frame.size.height, frame.size.width) << "the badge alone";
    EXPECT_TRUE(window->bounds().contains(frame.origin) &&
                window->bounds().contains({frame.maxX() - 1, frame.maxY() - 1}))
        << "inside the window";
    EXPECT_TRUE(SimulatedUser::isReachable(*card));
    EXPECT_TRUE(picture("tour-00-card-outside").showsInkOf(*outsideBadge));
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*card)); });
    settle();
    EXPECT_NE(dynamic_cast<TerminalAndFloorSelectorVC*>(navigation->presentedViewController()), nullptr);
    picture("tour-01-selector-from-the-card");
    dismissPresented(*screen);

    // On a floor the card shows the floor's name above the terminal's badge, in the building's colours.
    const auto poi = poiWithNamesakes(*DataManager::shared().container().viewContext(),
                                      [&](const _Poi& p) { return p.icao() == std::optional<std::string>("TEST"); });
    ASSERT_NE(poi, nullptr);
    onMain([&] { map().selectTerminal(poi->building(), poi->level()); });
    settle();
    const auto building = airport->buildingFrom(poi->building());
    const auto level = building->levelFrom(poi->level());
    auto* floorLabel = ShownViews::withText<platform::ui::Label>(*window, level->name().value_or(""));
    auto* badgeLabel = ShownViews::withText<platform::ui::Label>(*window, building->shortName().value_or(""));
    ASSERT_NE(floorLabel, nullptr) << "the card shows the floor's name";
    ASSERT_NE(badgeLabel, nullptr) << "the card shows the terminal's badge";
    EXPECT_EQ(floorLabel->superview(), card);
    EXPECT_EQ(badgeLabel->superview(), card);
    EXPECT_EQ(inWindow(*card).size.height, 2 * frame.size.height) << "the floor above the badge";
    EXPECT_TRUE(SimulatedUser::isReachable(*card));
    {
        const auto probes = picture("tour-02-card-on-a-floor");
        EXPECT_TRUE(probes.showsInkOf(*floorLabel));
        EXPECT_TRUE(probes.showsInkOf(*badgeLabel));
        const auto badgeFrame = inWindow(*badgeLabel);
        const auto colour = colorFromCartoHex(building->color().value_or(""));
        ASSERT_TRUE(colour) << "the sample's buildings have colours";
        EXPECT_TRUE(probes.hasColour({badgeFrame.origin.x + 3, badgeFrame.midY()}, *colour)) << "the badge's fill";
    }

    // With a POI card open, the settings button closes the card before the settings open. The marker's
    // tap comes as the map hands it: markers are drawn, not views a finger reaches.
    onMain([&] {
        screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                           "map");
    });
    settle(2);
    // The card's route button, found by the POI's building it names.
    auto* routeText = shownText(building->name().value_or("") + ".");
    ASSERT_NE(routeText, nullptr) << "the card is open";
    ASSERT_TRUE(SimulatedUser::isReachable(*routeText));
    onMain([&] { EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("settings"))); });
    settle();
    EXPECT_NE(dynamic_cast<SettingsViewController*>(navigation->presentedViewController()), nullptr);
    dismissPresented(*screen);
    EXPECT_FALSE(SimulatedUser::isReachable(*routeText)) << "the card slid out";
    picture("tour-03-back-from-the-settings");

    // The attribution unfolds on a tap and folds again when the traveller drags the map.
    auto& attribution = *map().copyrightButton;
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(attribution)); });
    ASSERT_FALSE(attribution.copyrightLabel->isHidden());
    EXPECT_TRUE(picture("tour-04-attribution-unfolded").showsInkOf(*attribution.copyrightLabel));
    onMain([&] {
        auto& overlay = *map().visibleDummyView;
        const auto middle = overlay.bounds().center();
        auto pan = SimulatedUser::startPan(overlay, middle);
        ASSERT_TRUE(pan.isValid());
        pan.moveTo({middle.x + 40, middle.y + 10});
        pan.end({middle.x + 40, middle.y + 10});
    });
    settle();
    EXPECT_TRUE(attribution.copyrightLabel->isHidden()) << "a moved map folds the attribution";
    EXPECT_FALSE(attribution.icon->isHidden());
    picture("tour-05-attribution-folded-by-a-drag");

    // On a train leg the followed map zooms out to the whole ride; off the train it zooms in.
    const auto service = processLocationService();
    InLocation onBoard;
    onBoard.lon = poi->lon();
    onBoard.lat = poi->lat();
    struct Leg {
        std::int64_t kind;
        double zoomAfter;
    };
    for (const auto& [kind, zoomAfter] : {Leg{OutdoorLegKind::train, 15.6}, Leg{OutdoorLegKind::withoutFixPoint, 20}}) {
        onMain([&] {
            service->startOutdoorNavModeWithDestination({poi->lon(), poi->lat()}, poi->building(), poi->level(), kind,
                                                        onBoard);
            map().setBlueDotMode(BlueDotMode::onCourse);
            map().mapView()->setZoom(20, 0);
            map().positionInRoute(onBoard, true);
        });
        settle();
        EXPECT_NEAR(map().mapView()->getZoom(), zoomAfter, 1e-6) << kind;
        onMain([&] {
            service->cancelOutdoorNavMode();
            map().setBlueDotMode(BlueDotMode::location);
        });
    }
    settle();

    // In debug mode an element click opens the comment tool and selects the element on the map.
    std::shared_ptr<platform::NTMarker> element;
    onMain([&] {
        const auto all = map().poiSource->getAll();
        for (const auto& drawn : all.items()) {
            const auto type = drawn->getMetaDataElement(kMarkerTypeKey);
            if (type.getType() == platform::NTVariantType::string && type.getString() == kPlcType)
                element = std::dynamic_pointer_cast<platform::NTMarker>(drawn);
        }
    });
    ASSERT_NE(element, nullptr) << "the shown floor has element points";
    const auto idPlc = static_cast<std::int64_t>(element->getMetaDataElement(kMarkerIdKey).getLong());
    const auto normalStyle = element->getStyle();
    IndoorModule::shared()._debugOption = 2;
    // The element's click as the map hands it: markers are drawn, not views a finger reaches.
    onMain([&] {
        map().mapView()->setZoom(17.9, 0);
        screen->plcClicked(idPlc, element);
    });
    settle();
    EXPECT_NE(dynamic_cast<PlcReporterViewController*>(navigation->presentedViewController()), nullptr);
    ASSERT_TRUE(map().poiSelected);
    EXPECT_EQ(map().poiSelected->idPoi(), idPlc);
    EXPECT_EQ(map().markerSelected, element);
    EXPECT_NE(element->getStyle(), normalStyle) << "the element in its selected look";
    EXPECT_EQ(map().mapView()->getZoom(), 18);
    const auto focus = map().mapView()->getFocusPos();
    EXPECT_NEAR(focus.getX(), element->getPos().getX(), 0.01);
    EXPECT_NEAR(focus.getY(), element->getPos().getY(), 0.01);
    const auto& main = platform::ui::Screen::main();
    EXPECT_FLOAT_EQ(map().mapView()->getOptions()->getFocusPointOffset().getY(),
                    static_cast<float>(main.scale() * -(main.bounds().size.height * 0.5 - 170)));
    picture("tour-06-element-selected-under-the-tool");
    dismissPresented(*screen);
    IndoorModule::shared()._debugOption = 0;
}

}  // namespace
}  // namespace palvexa
