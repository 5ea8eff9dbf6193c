// The instruction list over routes of the sample airport and hand-made ones: sections by origin,
// drive and stretch, the last step telling the destination's side, control waits in minutes, the
// current step, the header's totals with the stored control waits, the footer, closing and starting,
// and routes that break the model's invariants.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "ProcessScreens.h"
#include "RouteScreensFixture.h"
#include "ViewControllers/PreRoute/Sons/InstructionViewController.h"
#include "ViewControllers/PreRoute/Sons/Views/InstructionCell.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"

namespace palvexa::testing {
namespace {

using platform::ui::IndexPath;
using platform::ui::ShownViews;

// A drive with constant figures, for the test that needs a route to have one. Its null line gives
// a map nothing to draw.
struct FixedDrive final : OutdoorRoute {
    double distance() const override { return 8200; }
    double time() const override { return 900; }
    std::shared_ptr<platform::NTLine> lineToDraw(std::shared_ptr<platform::NTLineStyle>) const override {
        return nullptr;
    }
};

// Every step goes straight on for 20 m and lasts `time` seconds. The waits keep their defaults, so
// a test sets `waitEnter` or `waitExit` itself where a control is to take time.
Step stepOf(int stretch, int index, double time, SpecialStep special = {}) {
    Step step;
    step.stretchIndex = stretch;
    step.index = index;
    step.time = time;
    step.distance = 20;
    step.specialStep = special;
    step.instruction.action = StepInstruction::GoStraightAction{};
    return step;
}

// A stop with nothing set but its name, which is what the origin and destination rows print.
std::shared_ptr<const PointToVisit> named(const std::string& name) {
    auto place = std::make_shared<PlainPointToVisit>();
    place->name = name;
    return place;
}

// The preview as the list's opener: counts the starts, each after the list has closed.
struct CountingStarts final : InstructionListOpener {
    // Keeps a reference, so the host has to outlive this object; the fixture declares the host
    // first, which makes its own pointer to it the last of the three released.
    explicit CountingStarts(platform::ui::ViewController& host) : host(host) {}
    void startFromInstructions() override {
        EXPECT_EQ(host.presentedViewController(), nullptr);
        ++started;
    }
    platform::ui::ViewController& host;
    int started = 0;
};

class InstructionListTest : public RouteScreensTest {
protected:
    // English is set because the tests compare literal texts such as "Your location". The host
    // becomes the window's root so that the list it presents is in the window the taps and
    // pictures use.
    InstructionListTest() {
        platform::setPreferredLanguages({"en"});
        window->setRootViewController(host);
    }

    std::shared_ptr<platform::ui::ViewController> host = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<CountingStarts> starts = std::make_shared<CountingStarts>(*host);
    // The module's open airport, as the preview hands it.
    std::shared_ptr<InstructionViewController> list =
        std::make_shared<InstructionViewController>(InstructionListNeighbours{processModuleState(), starts});

    // The route is set before presenting, and a second of virtual time lets the animated
    // presentation end before layout. The route is taken by value: a test that changes its own
    // copy afterwards has to call `setRoute` again.
    void open(std::optional<Route> route) {
        list->setRoute(std::move(route));
        list->setModalPresentationStyle(platform::ui::ModalPresentationStyle::fullScreen);
        host->present(list, true);
        executor.advanceBy(1.0);
        window->layoutIfNeeded();
    }
    // Scrolls first, without animation, because the table has cells just for rows on screen. A
    // missing cell throws, since a reference cannot report it. Tests read the cell at once instead
    // of keeping it across scrolls, and scroll back to the top before taking a picture.
    InstructionCell& cellAt(int section, int row) {
        auto& table = list->instrucTableView();
        table.scrollToRow({section, row}, platform::ui::TableViewScrollPosition::top, false);
        auto* cell = dynamic_cast<InstructionCell*>(table.cellForRow({section, row}));
        if (!cell) throw std::runtime_error("row not shown");
        return *cell;
    }
    // Reloads first, so the counts follow the latest `setRoute` even when the list was already
    // open. With no sections the result is empty, which differs from one section with no rows,
    // {0}.
    std::vector<int> rowsPerSection() {
        auto& table = list->instrucTableView();
        table.reloadData();
        std::vector<int> rows;
        for (int s = 0; s < table.numberOfSections(); ++s) rows.push_back(table.numberOfRows(s));
        return rows;
    }
};

TEST_F(InstructionListTest, ARouteFromTheUserListsItsStretchesWithTheirDestinations) {
    const PointsToVisit stops{storedPlace(3), storedPlace(9)};
    auto route = routeFrom(indoorAt(0), stops);
    ASSERT_TRUE(route);
    ASSERT_EQ(route->stretchs.size(), 2u);
    open(route);

    // One row for the origin, then each stretch's shown steps plus its destination row: four steps
    // give five rows, the destination at index 4.
    const std::vector<int> expected{1, static_cast<int>(route->stretchs[0].stepsToShow().size()) + 1,
                                    static_cast<int>(route->stretchs[1].stepsToShow().size()) + 1};
    EXPECT_EQ(rowsPerSection(), expected);
    EXPECT_EQ(cellAt(0, 0).pLabel().text(), "Your location");
    for (int k = 0; k < 2; ++k) {
        // Stop `k` ends stretch `k`, which is section `k + 1` because the origin holds section 0.
        const int last = expected[k + 1] - 1;
        EXPECT_EQ(cellAt(k + 1, last).pLabel().text(), stops[k]->pat_nombre().value_or(""));
        // A stretch with no steps to show has its destination row alone; there is no step row
        // above it to tell the side.
        if (last == 0) continue;
        const auto [text, image] = route->relativeDestinationPos(k);
        EXPECT_EQ(cellAt(k + 1, last - 1).instLabel().text(), text);
        EXPECT_EQ(cellAt(k + 1, last - 1).icon().image()->name(), image);
    }
    EXPECT_EQ(list->minLabel().text(), route->timeText(true));
    EXPECT_EQ(list->distLabel().text(), route->distanteText());
    EXPECT_FALSE(list->footerView().isHidden());
    list->instrucTableView().scrollToRow({0, 0}, platform::ui::TableViewScrollPosition::top, false);
    // The last row's "43 m" and "43 s" are in the tree under the footer but not drawn: reported, not
    // checked here.
    pictureWithTextsMissing("instruction-list");

    // With a drive to the airport the drive takes the second section.
    route->outdoorRoute = std::make_shared<FixedDrive>();
    list->setRoute(route);
    EXPECT_TRUE(list->hasOutDoor());
    const auto rows = rowsPerSection();
    // Origin, drive and two stretches; the drive adds a section of a single row and leaves the
    // stretches after it.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(cellAt(1, 0).icon().image()->name(), "carRoute");
    list->instrucTableView().scrollToRow({0, 0}, platform::ui::TableViewScrollPosition::top, false);
    picture("instruction-list-drive");
}

TEST_F(InstructionListTest, ARouteFromAChosenOriginListsItFirstAndOffersNoStart) {
    // Here the first place is the origin, so two places make one stretch, whereas two stops from
    // the user's position make two.
    const PointsToVisit places{storedPlace(2), storedPlace(5)};
    const auto route = routeBetween(places);
    ASSERT_TRUE(route);
    open(route);
    const auto rows = rowsPerSection();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(cellAt(0, 0).pLabel().text(), places[0]->pat_nombre().value_or(""));
    EXPECT_EQ(cellAt(1, rows[1] - 1).pLabel().text(), places[1]->pat_nombre().value_or(""));
    EXPECT_TRUE(list->footerView().isHidden());
}

TEST_F(InstructionListTest, ControlRowsWaitTheFollowingStepsMinutesAndTheCurrentStepShowsWhatIsLeft) {
    Route route;
    route.isUserOrigin = true;
    route.pois = {named("Gate"), named("Lounge")};
    Stretch first;
    // The passport control closes its stretch, so no step follows it there to supply a wait, and
    // its row reads 0 minutes.
    first.steps = {stepOf(0, 0, 30, {SpecialStep::securityControl}), stepOf(0, 1, 200), stepOf(0, 2, 40),
                   stepOf(0, 3, 50, {SpecialStep::passportControl})};
    // The control's row reads this wait from the step after it: 150 s is two and a half minutes
    // and shows as 2. The step's whole time, 200 s, would show 3.
    first.steps[1].waitEnter = 150;
    Stretch second;
    second.steps = {stepOf(1, 0, 30, {SpecialStep::passportControl}), stepOf(1, 1, 70)};
    // Together the two waits make 59 s, just short of a minute, so the row shows 0; the step's 70
    // s would show 1.
    second.steps[1].waitEnter = 30;
    second.steps[1].waitExit = 29;
    route.stretchs = {first, second};
    // Set before `open`, so the progress also has to survive the `setRoute` made there. Step 2 is
    // current, with 37.5 m left.
    list->setProgress(2, 37.5);
    open(route);

    EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(cellAt(1, 0).optionalTextLabel().text(), "Estimated time to cross security control 2 minutes");
    EXPECT_EQ(cellAt(1, 3).optionalTextLabel().text(), "Estimated time to cross passport control 0 minutes");
    EXPECT_EQ(cellAt(2, 0).optionalTextLabel().text(), "Estimated time to cross passport control 0 minutes");

    // The progress names a step index and no stretch, so rows 0 and 1 are dimmed in both stretch
    // sections.
    for (int section : {1, 2}) {
        EXPECT_FLOAT_EQ(cellAt(section, 0).contentView().layer().opacity(), 0.4f);
        EXPECT_FLOAT_EQ(cellAt(section, 1).contentView().layer().opacity(), 0.4f);
    }
    EXPECT_FLOAT_EQ(cellAt(1, 2).contentView().layer().opacity(), 1.0f);
    // The current step shows the 37.5 m left, rounded to 38, instead of its own 20 m; the step
    // after it keeps its full length.
    EXPECT_EQ(cellAt(1, 2).distLabel().text(), "38 m");
    EXPECT_EQ(cellAt(1, 3).distLabel().text(), "20 m");
    EXPECT_FLOAT_EQ(cellAt(1, 4).contentView().layer().opacity(), 1.0f);
    EXPECT_EQ(cellAt(2, 2).pLabel().text(), "Lounge");
    list->instrucTableView().scrollToRow({0, 0}, platform::ui::TableViewScrollPosition::top, false);
    picture("instruction-list-controls");
}

TEST_F(InstructionListTest, TheHeaderCountsTheStoredControlWaitsButTheRowsKeepTheRoutes) {
    Route route;
    route.isUserOrigin = true;
    route.pois = {named("Gate")};
    Stretch stretch;
    stretch.steps = {stepOf(0, 0, 60, {SpecialStep::securityControl}), stepOf(0, 1, 60)};
    stretch.steps[1].instruction.action = StepInstruction::ControlAction{StepInstruction::Control::security, "SEC-A"};
    // The stretch and the route both carry the sum of the two 60 s steps, so the totals agree
    // before any stored wait is counted.
    stretch.time = route.time = 120;
    route.stretchs = {stretch};

    Control control;
    control.id = "SEC-A";
    control.last_wait_s = 600;
    control.expires = "2030-01-01T00:00:00Z";
    // The same instant as `expires`, in seconds since 1970; `updateTimeControls` is given the
    // current time to set against it.
    control.dateExpire = 1'893'456'000;
    const auto json = nlohmann::json::array({control.toJson()}).dump();
    // Saved before the list opens, so the stored wait is there to be read. An `ASSERT` inside the
    // lambda leaves just the lambda, and the test goes on after a failed save.
    view->performAndWait([&] {
        airport->controls = platform::Value::Data(json.begin(), json.end());
        ASSERT_TRUE(view->save());
    });
    open(route);
    Route updated = route;
    updated.updateTimeControls({control}, executor.clock().secondsSince1970());
    // Without this check the next one could pass with a header that ignored the stored control.
    EXPECT_NE(updated.timeText(true), route.timeText(true));
    EXPECT_EQ(list->minLabel().text(), updated.timeText(true));
    EXPECT_EQ(list->route(), route);
    // The row still uses the route's own step, which has no wait set; the stored 600 s would read
    // as 10 minutes.
    EXPECT_EQ(cellAt(1, 0).optionalTextLabel().text(), "Estimated time to cross security control 0 minutes");
}

TEST_F(InstructionListTest, StartClosesTheListBeforeItsActionAndCloseRunsNothing) {
    Route route;
    // Start sits in the footer, which is hidden for a chosen origin, so the user has to be the
    // origin here.
    route.isUserOrigin = true;
    route.pois = {named("Gate")};
    route.stretchs = {Stretch{}};
    open(route);
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Start")));
    executor.advanceBy(1.0);
    EXPECT_EQ(starts->started, 1);

    open(route);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    executor.advanceBy(1.0);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    open(route);
    // The accessibility escape gesture has to close the list as the close button does. The count
    // checked at the end covers both ways of closing: it stays at the one start made earlier.
    EXPECT_TRUE(list->accessibilityPerformEscape());
    executor.advanceBy(1.0);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(starts->started, 1);
}

TEST_F(InstructionListTest, RoutesThatBreakTheModelShowTheRowsThatExist) {
    Route empty;
    open(empty);
    // The origin's section stays although there is no origin to put in it.
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{0}));

    Route short_;
    short_.pois = {named("Origin")};  // a chosen origin and no destination for either stretch
    short_.stretchs = {Stretch{}, Stretch{}};
    short_.stretchs[1].steps = {stepOf(1, 0, 30)};
    list->setRoute(short_);
    // The origin's row, nothing for the stretch without steps, and the single step of the second
    // stretch; neither stretch gets a destination row, as no stop is left to name.
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(cellAt(0, 0).pLabel().text(), "Origin");

    list->setRoute(std::nullopt);
    // No route at all gives no sections, unlike the empty route above.
    EXPECT_TRUE(rowsPerSection().empty());
}

}  // namespace
}  // namespace palvexa::testing
