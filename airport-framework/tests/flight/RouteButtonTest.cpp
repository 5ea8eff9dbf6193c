// The route button: its two-line and title-only layouts by text size and size class, its
// disabled and pressed looks, and the accessibility label that names the destination's floor.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "FlightScreensFixture.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ProcessScreens.h"
#include "ViewControllers/Views/RouteButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Traits.h"

namespace palvexa {
namespace {

using platform::ui::ContentSizeCategory;
using platform::ui::Rect;

// Text-size tests need the button inside the window: useTraits changes the main screen and is
// never handed the button, so the new traits must reach it through the view hierarchy.
class RouteButtons : public testing::FlightScreensTest {
protected:
    // A button 300 points wide on screen, laid out.
    std::shared_ptr<RouteButton> shownButton(bool leadingAligned = false) {
        // The process's module state names the open airport, as the detail screen's button reads it.
        auto button = std::make_shared<RouteButton>(Rect(0, 100, 300, 60), leadingAligned, Constants::Color::greenCoor,
                                                    RouteButtonNeighbours{processModuleState()});
        window->addSubview(button);
        button->setMainLabelText("DIRECTIONS");
        return button;
    }

    // Only these two fields are replaced in a copy of the current traits. The height class
    // defaults to regular, so a call that names just the category also undoes an earlier compact
    // height.
    void useTraits(ContentSizeCategory category, platform::ui::SizeClass vertical = platform::ui::SizeClass::regular) {
        auto traits = platform::ui::Screen::main().traitCollection();
        traits.preferredContentSizeCategory = category;
        traits.verticalSizeClass = vertical;
        platform::ui::Screen::main().setTraitCollection(traits);
    }

    // A frame is expressed in its superview's coordinates, and the labels and icon may sit in
    // nested containers, so the frame is converted to the button's own space before it is
    // compared. The view must already have a superview.
    static Rect frameIn(const platform::ui::View& view, const RouteButton& button) {
        return view.superview()->convert(view.frame(), &button);
    }
};

TEST_F(RouteButtons, ShowTheDetailLineOnlyWithATextAtStandardSizesInARegularHeight) {
    auto button = shownButton();
    EXPECT_TRUE(button->detailLabel().isHidden()) << "no detail yet";

    button->setDetailLabelText("12 min");
    const Rect title = frameIn(button->mainLabel(), *button);
    const Rect detail = frameIn(button->detailLabel(), *button);
    EXPECT_FALSE(button->detailLabel().isHidden());
    // The rows are stacked without a gap: the title spans 8 to 30 and the detail 30 to 52, which
    // leaves 8 points below in the 60-point button, the same as above.
    EXPECT_DOUBLE_EQ(title.minY(), 8);
    EXPECT_DOUBLE_EQ(title.size.height, 22);
    EXPECT_DOUBLE_EQ(detail.minY(), 30);
    EXPECT_DOUBLE_EQ(detail.size.height, 22);
    EXPECT_DOUBLE_EQ(button->frame().size.height, 60);

    button->setDetailLabelText(std::nullopt);
    EXPECT_TRUE(button->detailLabel().isHidden());
    // Half of the 60-point height is 30. With the detail gone the title moves from its top row,
    // whose middle was at 19, to the centre.
    EXPECT_NEAR(frameIn(button->mainLabel(), *button).midY(), 30, 0.5) << "the title centred vertically";

    // The detail text is put back first, so that the hidden label below can only be due to the
    // text size.
    button->setDetailLabelText("12 min");
    useTraits(ContentSizeCategory::accessibilityMedium);
    EXPECT_TRUE(button->detailLabel().isHidden()) << "an accessibility size shows the title only";
    // The size is only compared with the unscaled 18, since the exact scaled value depends on the
    // font metrics.
    EXPECT_GT(button->mainLabel().font().pointSize(), 18);

    // The text category stays the same and only the height class changes, which shows that a
    // compact height overrides scaling and brings the title back to exactly 18.
    useTraits(ContentSizeCategory::accessibilityMedium, platform::ui::SizeClass::compact);
    EXPECT_TRUE(button->detailLabel().isHidden()) << "a compact height shows the title only";
    EXPECT_DOUBLE_EQ(button->mainLabel().font().pointSize(), 18) << "and does not scale it";
}

TEST_F(RouteButtons, LeadingAlignedTextsStartEighteenPointsIn) {
    auto leading = shownButton(true);
    leading->setDetailLabelText("3 min");
    EXPECT_DOUBLE_EQ(frameIn(leading->mainLabel(), *leading).minX(), 18);
    EXPECT_DOUBLE_EQ(frameIn(leading->detailLabel(), *leading).minX(), 18);
    // Alignment is fixed at construction, so a second button is needed. With the same width and
    // text, the start of the detail moves from 18 to 60.
    auto centred = shownButton(false);
    centred->setDetailLabelText("3 min");
    EXPECT_DOUBLE_EQ(frameIn(centred->detailLabel(), *centred).minX(), 60);
    EXPECT_DOUBLE_EQ(frameIn(centred->icon(), *centred).maxX(), 290) << "the icon 10 points from the end";
}

TEST_F(RouteButtons, DisabledLooksGreyAndPressedIsDrawnAtSixtyPercent) {
    // White differs from the enabled colour greenCoor, so the later checks can tell whether
    // setEnabled replaced the constructor's colour or kept it. The button needs no window here
    // because no frame or trait is read.
    auto button = std::make_shared<RouteButton>(Rect(0, 0, 300, 60), true, platform::ui::Color::white());
    EXPECT_EQ(button->backgroundColor(), platform::ui::Color::white()) << "the style colour until enabled is set";
    button->setEnabled(false);
    EXPECT_EQ(button->mainLabel().textColor(), Constants::Color::grayA8Abad);
    EXPECT_EQ(button->detailLabel().textColor(), Constants::Color::grayA8Abad);
    EXPECT_EQ(button->icon().image()->name(), "iconosGuiarVqD");
    EXPECT_EQ(button->backgroundColor(), Constants::Color::bgStandard);
    button->setEnabled(true);
    EXPECT_EQ(button->secondLabel().textColor(), Constants::Color::blackCoorBlue);
    EXPECT_EQ(button->icon().image()->name(), "Guiar-VQ");
    EXPECT_EQ(button->backgroundColor(), Constants::Color::greenCoor) << "no longer the white style colour";

    button->setHighlighted(true);
    EXPECT_FLOAT_EQ(button->layer().opacity(), 0.6f);
    button->setHighlighted(false);
    EXPECT_FLOAT_EQ(button->layer().opacity(), 1.0f);
}

TEST_F(RouteButtons, AccessibilityLabelNamesTheTitleOrTheDestinationWithItsFloor) {
    // Without a destination the label is the title, a full stop, the detail and the optional text.
    // That text brings its own leading blank, and the second label is left out.
    auto button = shownButton();
    button->setSecondLabelText("never read");
    button->setDetailLabelText("4 min");
    button->accessiblityTextOptional = " 1 of 3";
    button->configureAccessibleLabel();
    EXPECT_EQ(button->accessibilityLabel(), "DIRECTIONS.4 min 1 of 3");

    // A destination on a named building and level of the open airport.
    std::shared_ptr<_Building> building;
    std::shared_ptr<_Level> level;
    for (const auto& candidate : airport->buildings()) {
        for (const auto& floor : candidate->levels()) {
            // The !level test keeps the first match, since the loops run on to the end. Both names
            // must exist because the expected text below dereferences them.
            if (candidate->name() && floor->name() && !level) {
                building = candidate;
                level = floor;
            }
        }
    }
    ASSERT_TRUE(level) << "the sample airport names its buildings and levels";
    // The destination carries only ids, so the building and floor names in the label have to be
    // looked up in the open airport. Its name, after "select" and two blanks, takes the place of
    // the title.
    auto poi = std::make_shared<PlainPointToVisit>();
    poi->name = "Puerta B24";
    poi->buildingValue = building->idBuilding();
    poi->levelValue = level->idLevel();
    button->poi = poi;
    button->configureAccessibleLabel();
    EXPECT_EQ(button->accessibilityLabel(),
              "select  Puerta B24." + *building->name() + " Floor " + *level->name() + ".4 min 1 of 3");

    // The button shares this object, but the label changes only when it is configured again. The
    // building id is still valid here, and even so the building name disappears along with the
    // floor.
    poi->levelValue = -99;
    button->configureAccessibleLabel();
    EXPECT_EQ(button->accessibilityLabel(), "select  Puerta B24.4 min 1 of 3") << "no floor part for an unknown level";

    // A button given no airport names no floor either.
    poi->levelValue = level->idLevel();
    // The ids are valid again and only the RouteButtonNeighbours argument is left out, so the
    // absent floor part comes from the missing airport. No optional text is set either, hence no "
    // 1 of 3".
    RouteButton unplaced(Rect(0, 0, 300, 60), false, Constants::Color::greenCoor);
    unplaced.setDetailLabelText("4 min");
    unplaced.poi = poi;
    unplaced.configureAccessibleLabel();
    EXPECT_EQ(unplaced.accessibilityLabel(), "select  Puerta B24.4 min");
}

}  // namespace
}  // namespace palvexa
