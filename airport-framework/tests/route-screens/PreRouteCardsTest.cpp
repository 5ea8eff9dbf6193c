// The route preview's header and footer: the points table's height by mode and row count, the
// add-stop button, the icons by row, the footer's card for each state with the one line about the
// route, the spinner only while calculating, and the preview's bordered button.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "Model/RouteModel/PMROption.h"
#include "RouteScreensFixture.h"
#include "ViewControllers/PreRoute/PreRouteFooter.h"
#include "ViewControllers/PreRoute/PreRouteHeader.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

namespace palvexa::testing {
namespace {

using Footer = PreRouteFooter;

// Gives a route an outdoor leg without a router. The distance and time are constants so that
// nothing varies between runs, and there is no line to draw, hence the null.
struct FixedDrive final : OutdoorRoute {
    double distance() const override { return 8200; }
    double time() const override { return 900; }
    std::shared_ptr<platform::NTLine> lineToDraw(std::shared_ptr<platform::NTLineStyle>) const override {
        return nullptr;
    }
};

// Spreads the flags over two stretches: bits 1 and 2 go to the first, bits 4 and 8 to the second.
// With 5, the first stretch holds 1 and the second 4, so a footer that read a single stretch would
// miss half of the message. With 0 both stretches are still there, each with a zero.
Route routeWith(int combinedSpecial, bool fromUser = true, bool routable = true) {
    Route route;
    route.isUserOrigin = fromUser;
    auto place = std::make_shared<PlainPointToVisit>();
    place->name = "Gate";
    place->routableValue = routable;
    route.pois = {place};
    Stretch stretch;
    stretch.combineSpecialStep = {combinedSpecial & 3};
    Stretch second;
    second.combineSpecialStep = {combinedSpecial & 12};
    route.stretchs = {stretch, second};
    route.time = 300;
    route.distance = 250;
    return route;
}

class PreRouteCardsTest : public RouteScreensTest {
protected:
    PreRouteCardsTest() { platform::setPreferredLanguages({"en"}); }
    // The saved option outlives the fixture, and one test saves 1. Without this reset the tests
    // that follow would start with the reduced mobility option on.
    ~PreRouteCardsTest() override { PMROption::saveValue({0}); }

    std::shared_ptr<PreRouteFooter> footer = std::make_shared<PreRouteFooter>();
    std::shared_ptr<PreRouteHeader> header = std::make_shared<PreRouteHeader>();

    // Gives an empty string when the icon has no image, so a missing icon fails the comparison
    // instead of dereferencing null.
    std::string iconName() {
        const auto& image = footer->alertIcon().image();
        return image ? image->name() : "";
    }
    // Looks for the button itself, by address, among the views arranged in the third line. What
    // counts is whether the footer put it in the stack, not its hidden flag.
    bool offersStart() {
        for (const auto& view : footer->thirdLineStack().arrangedSubviews()) {
            if (view.get() == &footer->startRouteButton()) return true;
        }
        return false;
    }
};

TEST_F(PreRouteCardsTest, ThePointsTableGrowsWithItsRowsUpToItsModesLimit) {
    struct Case {
        bool editing;
        int points;
        double height;
        bool scrolls;
    };
    // The heights fit 44 per row plus 1: four rows give 177 and one gives 45. Five rows in edit
    // mode stop at four and a half, 4.5 * 44 + 1 = 199, and only there does the table scroll.
    // Outside edit mode seven points stop at three rows, 133, without scrolling.
    for (const auto& c : std::vector<Case>{
             {true, 4, 177, false}, {true, 5, 199, true}, {false, 1, 45, false}, {false, 7, 133, false}}) {
        header->editMode(c.editing, c.points, true);
        EXPECT_EQ(header->pointsTableHeight(), c.height) << c.points;
        EXPECT_EQ(header->pointsTableView().isScrollEnabled(), c.scrolls) << c.points;
        EXPECT_EQ(header->pointsTableView().isEditing(), c.editing);
        EXPECT_EQ(header->endEditingButton().isHidden(), !c.editing);
        EXPECT_EQ(header->addPointToVisitButton().isHidden(), c.editing);
    }
    // The icons sit in a table of their own, so it has to become scrollable together with the
    // points table once the rows pass the limit.
    header->editMode(true, 5, true);
    EXPECT_TRUE(header->iconsTableView().isScrollEnabled());
    // The last argument alone hides the add-stop button here: the header is out of edit mode,
    // where the loop above found the button shown.
    header->editMode(false, 2, false);
    EXPECT_TRUE(header->addPointToVisitButton().isHidden());
}

TEST_F(PreRouteCardsTest, TheIconsNameTheOriginTheStopsAndTheDestination) {
    // The arguments are the row, the number of rows and whether the route starts at the user. Row
    // 0 gives back the header's own first cell, which is why the second call for that row can be
    // checked through firstCell().
    auto origin = std::dynamic_pointer_cast<PreRouteHeader::IconCell>(header->iconCell(0, 3, true));
    EXPECT_EQ(origin.get(), &header->firstCell());
    EXPECT_EQ(origin->imgView().image()->name(), "mvRutaOrigenMiubicacion");
    EXPECT_TRUE(origin->dotView().isHidden());
    header->iconCell(0, 3, false);
    EXPECT_EQ(header->firstCell().imgView().image()->name(), "rutaOrigen");
    auto stop = std::dynamic_pointer_cast<PreRouteHeader::IconCell>(header->iconCell(1, 3, true));
    EXPECT_EQ(stop->imgView().image()->name(), "iconoRutaPaso");
    EXPECT_FALSE(stop->dotView().isHidden());
    // Row 2 of 3 is the last one, and that position is what makes it the destination; row 1,
    // between the ends, was a stop.
    auto destination = std::dynamic_pointer_cast<PreRouteHeader::IconCell>(header->iconCell(2, 3, true));
    EXPECT_EQ(destination->imgView().image()->name(), "localizacionGrandeRoute");
}

TEST_F(PreRouteCardsTest, PromptsShowTheTextAloneAndTheSpinnerTurnsOnlyWhileCalculating) {
    for (const auto& [state, text] : {std::pair{Footer::State::selectOrigin(), "Choose a starting point..."},
                                      {Footer::State::selectStop(), "Select a stop"}}) {
        footer->setState(state);
        EXPECT_EQ(footer->alertLabel().text(), text);
        // The label has to be the stack's only view. The icon is taken out of the view tree, not
        // just hidden, so its superview is null.
        ASSERT_EQ(footer->mainStack().arrangedSubviews().size(), 1u);
        EXPECT_TRUE(footer->line().isHidden());
        EXPECT_EQ(footer->alertIcon().superview(), nullptr);
        EXPECT_FALSE(footer->alertLabel().isAccessibilityElement());
    }

    footer->setState(Footer::State::calculating());
    EXPECT_EQ(footer->alertLabel().text(), "Calculating route...");
    EXPECT_EQ(footer->alertIconHeight(), 24);
    const auto* spin = footer->alertIcon().layer().animation("rotation");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->keyPath, "transform.rotation.z");
    EXPECT_EQ(spin->duration, 0.8);

    // Goes on from the calculating state on the same footer, so this checks that leaving it
    // removes the animation and brings the icon back from 24 to 30.
    footer->setState(Footer::State::showing(routeWith(0), {}));
    EXPECT_EQ(footer->alertIcon().layer().animation("rotation"), nullptr);
    EXPECT_EQ(footer->alertIconHeight(), 30);
    EXPECT_FALSE(footer->line().isHidden());
    EXPECT_EQ(footer->mainStack().arrangedSubviews().size(), 3u);
    EXPECT_EQ(footer->firstLineStack().accessibilityLabel(),
              footer->minLabel().text() + ", " + footer->distLabel().text());
    EXPECT_TRUE(offersStart());
}

TEST_F(PreRouteCardsTest, TheRouteLineTellsTheFirstThingThatApplies) {
    struct Case {
        Route route;
        std::string text, icon;
        bool start;
    };
    // Has both security and train flags and an outdoor leg, yet expects the line about the
    // destination: a place that cannot be routed to wins over everything else.
    Route unreachable = routeWith(5, true, false);
    unreachable.outdoorRoute = std::make_shared<FixedDrive>();
    // Carries security flag 1 as well, to show that the outdoor leg's line comes before the
    // security line.
    Route drive = routeWith(1);
    drive.outdoorRoute = std::make_shared<FixedDrive>();
    // Flags 1 and 2 are the security and passport controls, and both together, 3, read as several
    // controls. Flag 4 is the train and 8 the bus, and 12 reads as public transport. A control and
    // a transport give two lines and the joint icon, as with 5 = 1 + 4. Start is offered only when
    // the origin is the user and the destination is routable, so 15 from another origin has no
    // button.
    const std::vector<Case> cases{
        {unreachable, "Turn-by-turn navigation is not available for this destination", "iconosLupaT", false},
        {drive,
         "ATTENTION: estimated route calculation. The guide service to get to the airport is offered by an "
         "external app.",
         "carRoute", true},
        {routeWith(5), "You must go through airport security\nCombines sections on foot and by train",
         "seguridad-transporte", true},
        {routeWith(3 | 12, false),
         "You must go through several security controls\nCombines sections on foot and by public transport",
         "seguridad-transporte", false},
        {routeWith(3), "You must go through several security controls", "cruzaElControlDeSeguridadVq", true},
        {routeWith(2), "You must go through a passport control", "Cruza-el-control-de-pasaporte-VQ", true},
        {routeWith(8), "The route combine walking stretch and bus", "busGrandeT", true},
        {routeWith(12), "Combines sections on foot and by public transport", "busGrandeT", true},
        {routeWith(0, false), "Route calculated in regular conditions", "Hombre_caminando_T", false},
    };
    for (const auto& c : cases) {
        footer->setState(Footer::State::showing(c.route, {}));
        EXPECT_EQ(footer->alertLabel().text(), c.text);
        EXPECT_EQ(iconName(), c.icon) << c.text;
        EXPECT_EQ(offersStart(), c.start) << c.text;
        // The screen reader gets the route's own longer description, not the line shown on the
        // label.
        EXPECT_EQ(footer->alertLabel().accessibilityLabel(), c.route.verboseRoute());
    }
    footer->setState(Footer::State::showing(routeWith(5), {}));
    // The two lines of flags 5 are coloured apart: the security one red, the transport one
    // grey-blue. The size is asserted first because the checks below index both runs.
    const auto& runs = footer->alertLabel().attributedText().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].attributes.foregroundColor, Constants::Color::redTextSecurity);
    EXPECT_EQ(runs[1].attributes.foregroundColor, Constants::Color::greyBlue);

    // The option is both saved and passed with the state. The route has no flags, so without the
    // option the footer would show the regular conditions line.
    PMROption::saveValue({1});
    footer->setState(Footer::State::showing(routeWith(0), PMROption{1}));
    EXPECT_EQ(footer->alertLabel().text(), "Route for passengers with reduced mobility");
    EXPECT_EQ(iconName(), "PMR-T");
}

TEST_F(PreRouteCardsTest, ThePreviewButtonDimsWhilePressedAndDropsItsBorder) {
    auto& button = footer->seeInstructionsButton();
    EXPECT_TRUE(button.hasBorder());
    EXPECT_EQ(button.layer().borderWidth(), 1);
    button.setHighlighted(true);  // held down: the harness taps, it does not hold
    EXPECT_FLOAT_EQ(button.layer().opacity(), 0.6f);
    button.setHighlighted(false);
    EXPECT_FLOAT_EQ(button.layer().opacity(), 1.0f);
    // Turning the flag off must also reach the layer, whose width goes from 1 to 0.
    button.setHasBorder(false);
    EXPECT_EQ(button.layer().borderWidth(), 0);
    EXPECT_EQ(button.title().text(), "Directions");
}

TEST_F(PreRouteCardsTest, PicturesOfTheCards) {
    auto host = std::make_shared<platform::ui::ViewController>();
    window->setRootViewController(host);
    auto& root = *host->view();
    root.setBackgroundColor(platform::ui::Color{0.85, 0.88, 0.9, 1});
    for (const auto& view : std::vector<std::shared_ptr<platform::ui::View>>{header, footer}) {
        // Otherwise the autoresizing mask would add constraints that conflict with the ones
        // activated below. Each view also has to be in the root before activation, since
        // constraints need a common ancestor.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root.addSubview(view);
        platform::ui::LayoutConstraint::activate({view->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                                  view->trailingAnchor().constraintEqualTo(root.trailingAnchor())});
    }
    // Only the outer edges are pinned, the header to the top and the footer to the bottom, so each
    // card's height comes from its own content.
    platform::ui::LayoutConstraint::activate({header->topAnchor().constraintEqualTo(root.topAnchor()),
                                              footer->bottomAnchor().constraintEqualTo(root.bottomAnchor())});
    header->editMode(false, 2, true);
    footer->setState(Footer::State::showing(routeWith(5), {}));
    picture("pre-route-cards-route");
    footer->setState(Footer::State::calculating());
    picture("pre-route-cards-calculating");
}

}  // namespace
}  // namespace palvexa::testing
