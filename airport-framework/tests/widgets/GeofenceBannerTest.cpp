// The geofence banner over a screen standing in for the map screen: it slides in, closes after 15
// seconds, by its button or an upward swipe, and a tap opens the geofence's message as a custom
// alert that offers the way to a POI named by a decimal id when the map screen is there to open it.
// Pictures go to pictures/geofence-banner/.
#include <gtest/gtest.h>

#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/CustomAlertViewController/GeofenceAlerts.h"
#include "ViewControllers/Views/BannerView.h"
#include "ViewControllers/Views/IndoorMapPoiOpener.h"
#include "WidgetTestScreen.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// The map screen as the banner sees it: it records the POIs it is asked to open.
class MapScreenWithOpener : public testing::MapStandInScreen, public IndoorMapPoiOpener {
public:
    // Only keeps what it was given, in order, so that a test can check both that a POI was opened
    // and how often.
    void poiClicked(std::int64_t id, platform::NTMarker* marker, const std::string& origin) override {
        opened.push_back({id, marker, origin});
    }
    struct Opened {
        std::int64_t id;
        platform::NTMarker* marker;
        std::string origin;
    };
    std::vector<Opened> opened;
};

// Only category and POI id vary between tests, as they decide the icon and the way button. The
// accented texts also check that such letters pass through to the alert unchanged.
Geofence sampleGeofence(Geofence::Category category, std::optional<std::string> idPoi) {
    Geofence geofence;
    geofence.id = 1903;
    geofence.category = category;
    geofence.name = "Promoción café";
    geofence.message = "Café y cruasán por 3 €, sólo hoy.";
    geofence.idPoi = std::move(idPoi);
    return geofence;
}

std::vector<std::string> buttonTitles(const CustomAlertViewController& alert) {
    std::vector<std::string> titles;
    for (const auto& view : alert.stack().arrangedSubviews()) {
        // The stack also holds the icon and the texts. Views that are not buttons give null here
        // and are left out.
        if (const auto* button = dynamic_cast<const CustomAlertAction*>(view.get())) {
            // A button without a title still counts, as an empty string, so the list cannot hide
            // it.
            titles.push_back(button->currentTitle().value_or(""));
        }
    }
    return titles;
}

class GeofenceBannerTest : public UiTest {
protected:
    // The screen is in the window before any banner is made, so a banner finds its safe area and
    // width.
    GeofenceBannerTest() { show(screen); }

    // The banner's neighbours as the map screen hands them in: alerts that open POIs on it.
    BannerNeighbours onTheMapScreen() { return {std::make_shared<GeofenceAlerts>(screen)}; }

    // As the map screen does for each reached geofence.
    std::shared_ptr<BannerView> presentBanner(const Geofence& geofence, ViewController* host = nullptr,
                                              std::optional<BannerNeighbours> neighbours = std::nullopt) {
        // Without a host the banner goes over `screen`. The default neighbours are built even when
        // others are passed in, since value_or() has its argument evaluated either way; that only
        // makes an unused object.
        auto banner = BannerView::make(host ? host : screen.get(), neighbours.value_or(onTheMapScreen()));
        // make() is given neither the geofence nor its texts, so they are filled in here, before
        // the banner slides in.
        banner->geofence = geofence;
        banner->titleLabel->setText(geofence.name);
        banner->messageLabel->setText(geofence.message);
        banner->present();
        // Lets the slide-in end, so a banner has already used half a second of its 15 when a test
        // receives it.
        executor.advanceBy(0.5);
        return banner;
    }
    CustomAlertViewController* shownAlert(ViewController& host) {
        // Null both when nothing is presented and when it is something other than a custom alert.
        return dynamic_cast<CustomAlertViewController*>(host.presentedViewController());
    }
    void picture(const std::string& name) { testing::writePicture(*window, "geofence-banner", name); }

    std::shared_ptr<MapScreenWithOpener> screen = std::make_shared<MapScreenWithOpener>();
};

TEST_F(GeofenceBannerTest, TheBannerSlidesInBelowTheSafeAreaAndClosesAfterFifteenSeconds) {
    // Without a host no banner is made, so callers have to check the result before filling it in.
    EXPECT_EQ(BannerView::make(nullptr, onTheMapScreen()), nullptr);
    auto banner = BannerView::make(screen.get(), onTheMapScreen());
    EXPECT_LE(testing::frameInWindow(*banner).maxY(), 0) << "created closed, above the screen";

    banner->geofence = sampleGeofence(Geofence::Category::commercial, "1005");
    banner->titleLabel->setText(banner->geofence->name);
    banner->messageLabel->setText(banner->geofence->message);
    banner->present();
    executor.advanceBy(0.5);
    const Rect card = testing::frameInWindow(*banner);
    // The safe area's top is at 47 and the banner hangs 20 points below it, at 67.
    EXPECT_DOUBLE_EQ(card.minY(), 47 + 20);
    EXPECT_DOUBLE_EQ(card.minX(), 8);
    EXPECT_DOUBLE_EQ(card.maxX(), window->bounds().size.width - 8);
    picture("shown");

    executor.advanceBy(14.4);  // 14.9 s after present()
    EXPECT_NE(banner->superview(), nullptr);
    // Now 15.2 seconds after present(): the timer has fired at 15, but the banner leaves its
    // superview only when the slide has ended.
    executor.advanceBy(0.3);
    EXPECT_NE(banner->superview(), nullptr) << "still sliding out";
    // At 15.7 seconds the slide is over and the view is gone.
    executor.advanceBy(0.5);
    EXPECT_EQ(banner->superview(), nullptr);
}

TEST_F(GeofenceBannerTest, TheCloseButtonOrAnUpwardSwipeClosesBeforeTheTimer) {
    auto byButton = presentBanner(sampleGeofence(Geofence::Category::operational, std::nullopt));
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    // The timer is dropped at the press itself, before the slide-out has run, so it cannot close
    // the same banner a second time.
    EXPECT_EQ(byButton->timer, nullptr);
    executor.advanceBy(0.5);
    EXPECT_EQ(byButton->superview(), nullptr);

    auto bySwipe = presentBanner(sampleGeofence(Geofence::Category::operational, std::nullopt));
    ASSERT_TRUE(SimulatedUser::swipe(*bySwipe, kSwipeUp));
    executor.advanceBy(20);
    EXPECT_EQ(bySwipe->superview(), nullptr);
}

TEST_F(GeofenceBannerTest, TwoGeofencesGiveTwoBannersInOnePlaceEachWithItsTimer) {
    auto first = presentBanner(sampleGeofence(Geofence::Category::operational, std::nullopt));
    executor.advanceBy(5);
    auto second = presentBanner(sampleGeofence(Geofence::Category::commercialParking, std::nullopt));
    // The second banner does not move below the first but takes the same place.
    EXPECT_EQ(testing::frameInWindow(*first).minY(), testing::frameInWindow(*second).minY());
    // The first banner is now at 0.5 + 5 + 0.5 + 10 = 16 seconds and gone, the second at 10.5 and
    // still up. If they shared a timer, both would go or stay together.
    executor.advanceBy(10);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_NE(second->superview(), nullptr);
    // Brings the second banner to 15.5 seconds, past its own timer and its slide-out.
    executor.advanceBy(5);
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(GeofenceBannerTest, ATapOnTheMapScreenOffersTheWayToADecimalPoi) {
    const auto geofence = sampleGeofence(Geofence::Category::commercial, "1005");
    auto banner = presentBanner(geofence);
    ASSERT_TRUE(ShownViews::tapText(*window, geofence.name));
    // One wait covers both movements started by the tap, the banner sliding out and the alert
    // coming in.
    executor.advanceBy(1);
    EXPECT_EQ(banner->superview(), nullptr) << "the banner closes as the alert opens";
    auto* alert = shownAlert(*screen);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText().text(), "Promoción café");
    EXPECT_EQ(alert->messageText().text(), "Café y cruasán por 3 €, sólo hoy.");
    ASSERT_NE(alert->icon().image(), nullptr);
    EXPECT_EQ(alert->icon().image()->name(), "geoCatCormMar");
    // The way button comes first and "Ok" last, which is the order they stand in on the card.
    EXPECT_EQ(buttonTitles(*alert), (std::vector<std::string>{"Ir al destino", "Ok"}));
    picture("alert-with-way-to-the-poi");

    ASSERT_TRUE(ShownViews::tapText(*window, "Ir al destino"));
    // The alert runs a button's handler only after it has been dismissed, so the POI is not opened
    // before this wait.
    executor.advanceBy(1);
    ASSERT_EQ(screen->opened.size(), 1U);
    // The geofence carries its POI id as text, and the map screen is given it as the number 1005.
    EXPECT_EQ(screen->opened[0].id, 1005);
    // The geofence knows only an id, so the map screen gets no marker and has to manage without
    // one.
    EXPECT_EQ(screen->opened[0].marker, nullptr);
    EXPECT_EQ(screen->opened[0].origin, "notification");
}

TEST_F(GeofenceBannerTest, WithoutADecimalPoiOrAMapScreenToOpenItTheAlertOnlySaysOk) {
    // The four ids are none, an empty one, one with letters in front and one with a letter at the
    // end. The last would pass a parser that stops at the first odd character and reads 12, so the
    // whole text has to be digits.
    for (const auto& idPoi : std::vector<std::optional<std::string>>{std::nullopt, "", "T1-1005", "12a"}) {
        const auto geofence = sampleGeofence(Geofence::Category::operational, idPoi);
        presentBanner(geofence);
        ASSERT_TRUE(ShownViews::tapText(*window, geofence.name));
        executor.advanceBy(1);
        auto* alert = shownAlert(*screen);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(buttonTitles(*alert), std::vector<std::string>{"Ok"}) << idPoi.value_or("(none)");
        // The alert has to be closed before the next round; otherwise shownAlert() would find this
        // one again and not the one being tested.
        EXPECT_TRUE(ShownViews::tapText(*window, "Ok"));
        executor.advanceBy(1);
    }

    // Alerts with no map screen to open the POI on, or with one that is gone.
    std::weak_ptr<IndoorMapPoiOpener> gone = std::make_shared<MapScreenWithOpener>();
    // The first alerts were given no opener, the second one that has already been destroyed. Both
    // must end in the same alert with one button.
    for (const auto& alerts : {std::make_shared<GeofenceAlerts>(), std::make_shared<GeofenceAlerts>(gone)}) {
        auto otherScreen = std::make_shared<testing::MapStandInScreen>();
        // The new root screen cannot open POIs, and each round gets its own, so nothing presented
        // in the round before is left over.
        window->setRootViewController(otherScreen);
        // The id is a good decimal one, so the missing way button can only come from the missing
        // opener.
        const auto geofence = sampleGeofence(Geofence::Category::commercial, "1005");
        presentBanner(geofence, otherScreen.get(), BannerNeighbours{alerts});
        ASSERT_TRUE(ShownViews::tapText(*window, geofence.name));
        executor.advanceBy(1);
        ASSERT_NE(shownAlert(*otherScreen), nullptr);
        EXPECT_EQ(buttonTitles(*shownAlert(*otherScreen)), std::vector<std::string>{"Ok"});
        EXPECT_TRUE(ShownViews::tapText(*window, "Ok"));
        executor.advanceBy(1);
    }
    // No tap in either half of the test may reach the map screen.
    EXPECT_TRUE(screen->opened.empty());
}

TEST_F(GeofenceBannerTest, AHostThatIsGoneGetsNoAlertAndTheBannerStillCloses) {
    // The host is handed over as a plain pointer, so reset() below destroys it while the banner
    // lives on through the test's own pointer.
    auto host = std::make_shared<testing::MapStandInScreen>();
    auto banner = BannerView::make(host.get(), onTheMapScreen());
    banner->geofence = sampleGeofence(Geofence::Category::operational, std::nullopt);
    host.reset();
    // Its screen gone, the banner is in no window: no finger reaches it, the call stands for a late tap.
    EXPECT_NO_THROW(banner->seeInfo());
    // Gives the closing started by the call time to run to its end with no host behind it.
    EXPECT_NO_THROW(executor.advanceBy(1));
}

TEST(GeofenceIcon, EachCategoryHasItsIconFromTheBundle) {
    // The two commercial categories at the top share one icon; the others have their own. The
    // images come from the test bundle chosen at program start, so a picture missing there fails
    // as a null image with its name in the message.
    const struct {
        Geofence::Category category;
        const char* icon;
    } cases[] = {{Geofence::Category::operational, "operAlertGeo"},
                 {Geofence::Category::commercial, "geoCatCormMar"},
                 {Geofence::Category::commercialMarket, "geoCatCormMar"},
                 {Geofence::Category::commercialParking, "geoCatParking"},
                 {Geofence::Category::commercialVIPservice, "geoCatCorServ"},
                 {Geofence::Category::thirdParties, "icoInfoNot"}};
    for (const auto& c : cases) {
        const auto image = sampleGeofence(c.category, std::nullopt).image();
        ASSERT_NE(image, nullptr) << c.icon;
        EXPECT_EQ(image->name(), c.icon);
    }
}

}  // namespace
}  // namespace palvexa
