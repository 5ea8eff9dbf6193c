// The paged POI detail screen on the stored sample airport with its routing graph, on virtual time:
// opened by a result row's detail button on the row's POIs, paged by the next button and by swipes
// with the walking time from the user's indoor position, closed back to the card that opened it,
// and handing its route button to the opener. Pictures go to pictures/search/.
#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "BrandImageSite.h"
#include "Common/ReadApiSettings.h"
#include "GivenUserPosition.h"
#include "Model/DataManager.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "SampleRoutePlaces.h"
#include "StoredSampleAirport.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailTViewController.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/MainPoiCell.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/Views/PoiResultCell.h"
#include "WrittenSampleAirport.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/network/URLSession.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using platform::ui::PageNavigationDirection;
using platform::ui::ShownViews;
using platform::ui::SimulatedUser;

// The card that opened the screen, as the selected-POI box answers it.
class RecordingOpener : public PoiDetailsOpener {
public:
    // The count is fixed at construction, so a test can claim fewer cards than the screen has POIs
    // and see which index the screen then asks for.
    explicit RecordingOpener(std::size_t count) : count_(count) {}
    std::size_t currentPoiCount() const override { return count_; }
    void showPoiAt(std::size_t index, bool animated) override { shown.emplace_back(index, animated); }
    // Stores the shared pointer rather than the button, so the POI can still be read after the
    // screen and its button have gone.
    void routeChosen(RouteButton& pressed) override { routes.push_back(pressed.poi); }
    std::vector<std::pair<std::size_t, bool>> shown;
    std::vector<std::shared_ptr<const PointToVisit>> routes;

private:
    std::size_t count_;
};

// How far the footer with the route button reaches above the screen's safe bottom.
double footerHeight(PoisDetailsViewController& screen) {
    // Frames are only current after layout, so it is forced before any of them is read.
    screen.view()->layoutIfNeeded();
    const auto& root = *screen.view();
    // With a root 800 high, a bottom inset of 34 and a footer starting at 700, the result is 800 -
    // 34 - 700 = 66. The footer's frame is in its parent's coordinates, so the sum holds only
    // while that parent shares the root view's origin. The tests compare the result with the
    // negated footer constants.
    return root.bounds().maxY() - root.safeAreaInsets().bottom - screen.routeButton->superview()->frame().minY();
}

// Puts an empty opener inside a navigation controller, on which each test presents the detail
// screen. Time is virtual: nothing animates or times out until a test advances the executor,
// usually through settle(). That lets a test check the state between a tap and the end of the
// dismissal.
class PoisDetailsTest : public platform::ui::UiTest {
protected:
    ClosedReadApi readApi;
    platform::testing::ScratchFolder scratch;
    testing::StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<testing::GivenUserPosition> user = std::make_shared<testing::GivenUserPosition>();
    // Must stay declared before the navigation controller, whose initializer takes it as root;
    // members are initialized in order of declaration.
    std::shared_ptr<platform::ui::ViewController> opener = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(opener);

    void SetUp() override {
        // The routing graph and its configuration go into the airport's own folder, named by its
        // ICAO code, before the airport is opened. The walking times in the paging test depend on
        // them.
        const auto places = SampleRoutePlaces::generate(SampleAirportOptions::standard());
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / writtenAirport().icao,
                                              places.graph, places.config);
        stored.openAsCurrent();
        executor.advanceBy(0);
        show(navigation);
    }

    platform::ManagedObjectContext& view() { return *stored.manager->container().viewContext(); }

    // The position source is the fixture's shared object, so a test can move or remove the user
    // after the screen was made and the screen's next lookup sees the change.
    SearchServices services() {
        SearchServices made;
        made.dataManager = stored.manager;
        made.position = user;
        return openingPoiDetails(made);
    }
    // The routable POIs of the first terminal's first level, by id.
    std::vector<std::shared_ptr<_Poi>> somePois(std::size_t count) {
        const auto& terminal = writtenAirport().buildings.front();
        // Ordering by idPoi makes the result repeatable, so the tests can refer to pois[0],
        // pois[1] and pois[2] as fixed pages.
        platform::FetchRequest<_Poi> request{
            _Poi::entityName,
            platform::key("building") == terminal.id && platform::key("level") == terminal.levelIds.front(),
            {{"idPoi"}}};
        auto found = *view().fetch(request);
        // The minimum keeps resize from growing the vector: with two found and three asked for, a
        // plain resize(3) would append a null POI. A caller can therefore get fewer than it asked
        // for.
        found.resize(std::min(found.size(), count));
        return found;
    }
    // Puts the user exactly on the POI, with its building and level. The indoor flag and the
    // status are set together so that they agree.
    void indoorAt(const _Poi& poi) {
        InLocation position;
        position.lon = poi.lon();
        position.lat = poi.lat();
        position.isIndoor = true;
        position.status = InLocation::Status::indoor;
        position.buildingID = poi.building();
        position.floorLevel = poi.level();
        user->position = position;
    }
    // Needs at least one POI: for an empty list make() returns null, and the next line
    // dereferences the screen.
    std::shared_ptr<PoisDetailsViewController> present(std::vector<std::shared_ptr<_Poi>> pois) {
        auto screen = PoisDetailsViewController::make(poiDetailsNeighbours(services()), std::move(pois));
        // Counts the screen's own list, because the parameter has just been moved from. One POI
        // gives 1 < 2 and hides the indicator; two or more leave it shown.
        screen->setPageIndicatorHidden(screen->pois.size() < 2);
        screen->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
        navigation->present(screen, true);
        settle();
        return screen;
    }
    // One virtual second lets a presentation, dismissal or page change finish; the layout
    // afterwards brings frames up to date for taps and pictures.
    void settle() {
        executor.advanceBy(1);
        window->layoutIfNeeded();
    }
    // Asks the page controller for the page on display instead of trusting selectIndex, so a test
    // can check that the two agree. Gives null when there is no page; a page of another class
    // makes the reference cast throw.
    static std::shared_ptr<_Poi> shownPoi(const PoisDetailsViewController& screen) {
        const auto pages = screen.pageViewController->viewControllers();
        return pages.empty() ? nullptr : dynamic_cast<PoiDetailTViewController&>(*pages.front()).poi;
    }
    platform::ui::PictureProbes picture(const std::string& name) {
        window->layoutIfNeeded();
        return platform::ui::checkedPicture(*window, platform::testing::picturesFolder("search") / (name + ".png"));
    }
};

TEST_F(PoisDetailsTest, TheDetailButtonOfARowOpensTheScreenOnTheRowsPoisAndItsRouteButtonHandsThemOver) {
    auto search = std::make_shared<MainSearchViewController>(services());
    navigation->pushViewController(search, false);
    settle();
    auto* field = ShownViews::withText<platform::ui::TextField>(*window, platform::localized("Search in the airport"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(SimulatedUser::type(*field, "a"));
    // Typing alone does not fill the list: the search waits for the debounce time, which has to
    // pass before the results are read.
    executor.advanceBy(MainSearchViewController::kDebounceSeconds);
    const auto& list = *search->listResultVC;
    // A row with at least two POIs is needed, since the checks below expect the plural title, a
    // visible page indicator and a count in the row's name.
    const auto group = std::find_if(list.searchFiltaredResult.begin(), list.searchFiltaredResult.end(),
                                    [](const auto& rows) { return rows.size() > 1; });
    ASSERT_NE(group, list.searchFiltaredResult.end()) << "the sample airport has namesakes";
    // A copy, so the comparisons after the screen has opened and closed do not depend on the list
    // staying unchanged.
    const auto pois = *group;
    // Brings the row on screen so that its label can be found among the shown views. The group's
    // offset in the results is its row number in section 0.
    list.listTableView->scrollToRow({0, static_cast<int>(group - list.searchFiltaredResult.begin())},
                                    platform::ui::TableViewScrollPosition::top, false);
    // The row's own more-info button, beside its name and count.
    auto* name = ShownViews::withText(
        *window, pois.front()->pat_nombre().value_or("") + " (" + std::to_string(pois.size()) + ")");
    ASSERT_NE(name, nullptr);
    auto* cell = name->superview();
    while (cell && !dynamic_cast<platform::ui::TableViewCell*>(cell)) cell = cell->superview();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*cell, platform::localized("More info")));
    settle();

    auto* screen = dynamic_cast<PoisDetailsViewController*>(navigation->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pois, pois);
    EXPECT_EQ(shownPoi(*screen), pois.front());
    EXPECT_EQ(screen->titleLabel->text(), "Points of interest");
    EXPECT_DOUBLE_EQ(footerHeight(*screen), -PoisDetailsViewController::kFooterHeight);
    EXPECT_EQ(screen->pageIndicatorControl->pagesLabel->text(), "1 of " + std::to_string(pois.size()));
    EXPECT_FALSE(screen->pageIndicatorControl->isHidden());
    EXPECT_EQ(screen->routeButton->mainLabelText(), "DIRECTIONS");
    EXPECT_FALSE(screen->routeButton->detailLabelText().value_or("").size()) << "no time before a page change";
    const auto shown = picture("poi-details-from-results");
    // The close button's cross stands out on the dark header.
    auto* close = ShownViews::withAccessibilityLabel(*screen->view(), "close");
    ASSERT_NE(close, nullptr);
    // The button's bounds are converted to window coordinates because the picture is of the whole
    // window.
    EXPECT_TRUE(shown.showsInk(close->convert(close->bounds(), window.get()), 100));

    std::vector<platform::Value::Dictionary> handedOver;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer writes to a local vector, so it is removed before the test can return. Only
    // EXPECT checks stand in between: a failing ASSERT would leave early with the observer still
    // registered.
    const auto token = center.addObserver(IndoorModule::SearchSelectPoiNotification, nullptr,
                                          [&](const platform::Notification& n) { handedOver.push_back(n.userInfo); });
    EXPECT_TRUE(ShownViews::tapText(*window, "DIRECTIONS"));
    EXPECT_TRUE(handedOver.empty()) << "only once the screen has gone";
    settle();
    center.removeObserver(token);
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the screen dismissed itself";
    ASSERT_EQ(handedOver.size(), 1u) << "the row's POIs went to the opener";
    // Opened from a result row, the screen hands over the whole row and not just the page on
    // display, unlike the card opener, which is told of one POI.
    EXPECT_EQ(handedOver[0].at("pois").asArray()->size(), pois.size());
}

TEST_F(PoisDetailsTest, PagingShowsEachPoisWalkingTimeAndTheNextButtonWrapsToTheFirst) {
    const auto pois = somePois(3);
    ASSERT_EQ(pois.size(), 3u);
    // The user stands at the third POI, so paging to the second gives a route with a real start
    // and a walking time.
    indoorAt(*pois.back());
    const auto screen = present(pois);
    EXPECT_EQ(shownPoi(*screen), pois[0]);

    // A swipe before the first page shows nothing; one abandoned halfway changes nothing.
    EXPECT_FALSE(screen->pageViewController->swipe(PageNavigationDirection::reverse));
    // The swipe is accepted because a next page exists, but passing false abandons it. The index
    // must stay 0 and no route may be computed, since both follow only a completed page change.
    EXPECT_TRUE(screen->pageViewController->swipe(PageNavigationDirection::forward, false));
    settle();
    EXPECT_EQ(screen->selectIndex, 0);
    EXPECT_FALSE(screen->routeButton->currentRoute);

    EXPECT_TRUE(screen->pageViewController->swipe(PageNavigationDirection::forward));
    settle();
    EXPECT_EQ(screen->selectIndex, 1);
    EXPECT_EQ(shownPoi(*screen), pois[1]);
    EXPECT_EQ(screen->pageIndicatorControl->pagesLabel->text(), "2 of 3");
    ASSERT_TRUE(screen->routeButton->currentRoute);
    // Kept to compare with the time shown when this POI comes round again.
    const auto firstTime = screen->routeButton->detailLabelText();
    EXPECT_FALSE(firstTime.value_or("").empty());
    EXPECT_EQ(screen->routeButton->poi->idPoi(), pois[1]->idPoi());
    picture("poi-details-paged");

    EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "next"));
    settle();
    EXPECT_EQ(shownPoi(*screen), pois[2]);
    EXPECT_FALSE(screen->pageViewController->swipe(PageNavigationDirection::forward)) << "swiping does not wrap";
    // From here on there is no position. The first POI was never paged to before, so no earlier
    // route exists for it and its page must show neither time nor route.
    user->position.reset();
    EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "next"));
    settle();
    EXPECT_EQ(screen->selectIndex, 0) << "the next button wraps to the first page";
    EXPECT_EQ(shownPoi(*screen), pois[0]);
    EXPECT_FALSE(screen->routeButton->detailLabelText().value_or("").size()) << "no position, no time";
    EXPECT_FALSE(screen->routeButton->currentRoute);

    // Back to a POI whose route this screen computed: its time shows at once.
    EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "next"));
    settle();
    // The position is still missing, so an equal time can only come from the route kept since the
    // first visit.
    EXPECT_EQ(screen->routeButton->detailLabelText(), firstTime);
    EXPECT_TRUE(screen->routeButton->currentRoute);
}

TEST_F(PoisDetailsTest, ClosingPagesTheOpeningCardToThePoiShownLast) {
    const auto pois = somePois(3);
    struct Case {
        int shown;
        std::size_t cardCount;
        std::pair<std::size_t, bool> expected;
    };
    // The screen passes its last index to the card. Index 2 of 3 is reached with animation; index
    // 0 is shown without it. With only two cards, index 2 is out of range (valid are 0 and 1), so
    // the card goes to 0 without animation.
    for (const auto& c : {Case{2, 3, {2, true}}, Case{0, 3, {0, false}}, Case{2, 2, {0, false}}}) {
        // The screen gets a plain pointer to the card, so the card is declared first and outlives
        // the local screen pointer.
        RecordingOpener card(c.cardCount);
        auto screen = PoisDetailsViewController::make(poiDetailsNeighbours(services()), pois, &card);
        // Set before presenting, so the screen opens directly on this page and no paging is
        // needed.
        screen->selectIndex = c.shown;
        navigation->present(screen, true);
        settle();
        EXPECT_EQ(shownPoi(*screen), pois[static_cast<std::size_t>(c.shown)]);
        ASSERT_TRUE(SimulatedUser::escape(*screen->view())) << "the escape gesture closes as the button does";
        // The card is told as soon as the gesture is handled, before any time passes; the screen
        // itself is gone only after the settle() below, which also frees the navigation controller
        // for the next case.
        ASSERT_EQ(card.shown.size(), 1u);
        EXPECT_EQ(card.shown.front(), c.expected);
        settle();
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
    }
}

// The route button hands the shown POI to the opener once the screen has gone; without an opener it
// does nothing and the screen stays.
TEST_F(PoisDetailsTest, TheRouteButtonTellsTheOpenerOfTheShownPoiOnceTheScreenHasGone) {
    const auto pois = somePois(3);
    RecordingOpener card(pois.size());
    // The cast gives the null pointer the same type as &card, which the braced list needs to
    // deduce one element type. The round without an opener comes last because its screen stays
    // presented.
    for (auto* opener : {&card, static_cast<RecordingOpener*>(nullptr)}) {
        auto screen = PoisDetailsViewController::make(poiDetailsNeighbours(services()), pois, opener);
        navigation->present(screen, true);
        settle();
        // Moves to the second page, so the check on the POI's id can tell the shown POI from the
        // one the screen opened on.
        ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "next"));
        settle();
        ASSERT_TRUE(ShownViews::tapText(*window, "DIRECTIONS"));
        EXPECT_TRUE(card.routes.empty()) << "only once the screen has gone";
        settle();
        if (!opener) {
            EXPECT_EQ(navigation->presentedViewController(), screen.get()) << "nobody to hand the route to";
            break;
        }
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
        ASSERT_EQ(card.routes.size(), 1u);
        ASSERT_NE(card.routes.front(), nullptr);
        EXPECT_EQ(card.routes.front()->idPoi(), pois[1]->idPoi());
        // The card is shared by both rounds; clearing it lets the emptiness check hold again in
        // the second.
        card.routes.clear();
    }
}

TEST_F(PoisDetailsTest, ASinglePoiHasTheShortFooterAndAnEmptyListOpensNothing) {
    EXPECT_EQ(PoisDetailsViewController::make(poiDetailsNeighbours(services()), {}), nullptr);
    const auto screen = present(somePois(1));
    EXPECT_EQ(screen->titleLabel->text(), "Point of interest");
    EXPECT_DOUBLE_EQ(footerHeight(*screen), -PoisDetailsViewController::kSinglePoiFooterHeight);
    // Follows from present(), which hides the indicator for fewer than two POIs.
    EXPECT_TRUE(screen->pageIndicatorControl->isHidden());
    picture("poi-details-single");
}

// The brand image of the shown POI comes from the operator's site the search hands the screen; the
// process-wide settings name a closed port, so an image asked there never arrives.
TEST_F(PoisDetailsTest, TheBrandImageComesFromTheSiteTheSearchHandsTheScreen) {
    auto closedSite = ReadApiSettings::current();  // the fixture's ClosedReadApi puts it back
    // Only the operator's address is changed in the copy; the other settings stay as the fixture
    // left them.
    closedSite.operatorSiteAddress = "https://127.0.0.1:9";
    ReadApiSettings::use(closedSite);
    testing::BrandImageSite site;
    const auto poi = somePois(1).front();
    poi->pat_imagen_marca_0 = std::string("brands/logo.png");
    ASSERT_TRUE(view().save());

    auto made = services();
    // services() has already built an opener without this address, so openingPoiDetails() is
    // called again below on the changed services.
    made.operatorSiteAddress = site.address();
    const auto screen = openingPoiDetails(made).poiDetails->makePoiDetails({poi}, nullptr);
    ASSERT_TRUE(screen);
    screen->viewController()->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
    navigation->present(screen->viewController(), true);
    settle();
    // The image travels over a real local connection, which virtual time does not drive. First the
    // tasks must finish, then the empty block waits behind callbacks already queued, and the last
    // settle() runs what they left for the executor and lays out the page.
    ASSERT_TRUE(executor.runUntil([] { return platform::URLSession::shared()->allTasks().empty(); }));
    platform::URLSession::shared()->delegateQueue().sync([] {});
    settle();

    const auto requests = site.server.requests();
    // Exactly one request: the image is asked for once, and its stored relative path is resolved
    // against the site's root.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().path, "/brands/logo.png");
    platform::ui::ImageView* brand = nullptr;
    for (auto* shown : platform::ui::ShownViews::of(*window)) {
        auto* image = dynamic_cast<platform::ui::ImageView*>(shown);
        // The brand image is recognised by its exact width and by already holding a picture, so an
        // image view still waiting for its download does not count.
        if (image && image->image() && image->bounds().size.width == MainPoiCell::kBrandImageSide) brand = image;
    }
    ASSERT_TRUE(brand) << "the brand image shows on the page";
    const auto frame = brand->convert(brand->bounds(), nullptr);
    const auto probes = platform::ui::checkedPicture(
        *window, platform::testing::picturesFolder("search") / "poi-details-brand-image.png");
    // Probes the middle of the image: an origin of (20, 100) and a size of 60 by 60 give the point
    // (50, 130). The site's colour there shows that the served picture was drawn, not merely
    // requested.
    EXPECT_TRUE(probes.hasColour({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2},
                                 testing::BrandImageSite::kColour));
}

}  // namespace
}  // namespace palvexa
