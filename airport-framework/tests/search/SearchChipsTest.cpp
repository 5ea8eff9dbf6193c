// The search's chips: building chips by shape and colours, reused for another building; the dot
// and the heights by size class and text size.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "FixtureAirports.h"
#include "Model/_Building.h"
#include "ViewControllers/SearchViewControllers/Views/TitleCell.h"
#include "platform/ui/Traits.h"

namespace palvexa {
namespace {

using platform::ui::Color;
using platform::ui::ContentSizeCategory;
using platform::ui::Screen;
using platform::ui::SizeClass;
using platform::ui::TraitCollection;

// Configures chip cells directly, with no window or controller, and reads back the views they
// built. Buildings are inserted into a store of their own and handed to a cell, and selection then
// switches its colours. The first test puts one cell through two buildings in turn, so anything
// left over from the first shows up on the second. The second test changes the traits of the
// shared main screen and has the chips configure themselves again, because a chip takes its height
// and its dot from those traits. The shared screen outlives a test, so it is reset after each one.
class SearchChipsTest : public ::testing::Test {
protected:
    testing::StoredAirportsStore store;

    ~SearchChipsTest() override { Screen::main().reset(); }

    // The full name is derived from the short one: "T1" gives "Edificio T1", which the chip offers
    // as its accessibility label while it shows "T1". A missing category or colour stays null and
    // is not turned into an empty string.
    std::shared_ptr<_Building> building(const char* shortName, std::optional<std::string> category,
                                        std::optional<std::string> color, std::optional<std::string> fontColor = {}) {
        auto made = _Building::insertInto(*store.view);
        made->shortName = std::string(shortName);
        made->name = std::string("Edificio ") + shortName;
        made->category = std::move(category);
        made->color = std::move(color);
        made->fontColor = std::move(fontColor);
        return made;
    }
    static void setTraits(SizeClass vertical, ContentSizeCategory text) {
        TraitCollection traits;
        traits.verticalSizeClass = vertical;
        traits.preferredContentSizeCategory = text;
        Screen::main().setTraitCollection(traits);
    }
};

TEST_F(SearchChipsTest, BuildingChipsTakeTheirShapeAndColoursAndLeaveNothingToTheNextBuilding) {
    TitleCell cell;
    // The colour string holds red, green, blue and alpha in pairs of hex digits: ff, 00, 00 and
    // 80. Hex 80 is 128, hence the expected alpha of 128 / 255.
    cell.configureAsTerminal(false, *building("P", "PARKING", "#ff000080"));
    EXPECT_EQ(cell.backContainer->layer().cornerRadius(), 8);
    ASSERT_EQ(cell.shapeLayer->superview(), cell.backContainer.get()) << "a car park marks its corner";
    EXPECT_EQ(cell.shapeLayer->markColor, (Color{1, 0, 0, 128 / 255.0}));

    cell.selectedInFilter(true);
    EXPECT_EQ(cell.backContainer->backgroundColor(), (Color{1, 0, 0, 128 / 255.0}));
    EXPECT_EQ(cell.label->textColor(), Color::white()) << "no text colour: opaque white";
    EXPECT_EQ(cell.contentView().accessibilityValue(), "selected") << "the Spanish key, in English";
    cell.selectedInFilter(false);
    EXPECT_EQ(cell.backContainer->backgroundColor(), Constants::Color::lightGrayLine);
    EXPECT_EQ(cell.label->textColor(), Constants::Color::blackCoorBlue);

    // The same cell is configured again with nothing called in between, so configuring must itself
    // undo the car park's radius of 8 and its corner mark.
    cell.configureAsTerminal(false, *building("T1", "TERMINAL", std::nullopt));
    EXPECT_EQ(cell.backContainer->layer().cornerRadius(), 20);
    EXPECT_EQ(cell.shapeLayer->superview(), nullptr) << "the reused chip drops the mark";
    EXPECT_EQ(cell.label->text(), "T1");
    EXPECT_EQ(cell.contentView().accessibilityLabel(), "Edificio T1");
    cell.selectedInFilter(true);
    EXPECT_EQ(cell.backContainer->backgroundColor(), Constants::Color::greenCoor) << "no colour of its own";

    TitleCell plain;
    // A fresh cell, so its mark cannot have kept the red of the first car park. The category is
    // null as well as the colour.
    plain.configureAsTerminal(false, *building("P", std::nullopt, std::nullopt));
    EXPECT_EQ(plain.shapeLayer->markColor, Constants::Color::greenCoor) << "a car park without colour";
}

TEST_F(SearchChipsTest, HeightsAndTheDotFollowSizeClassAndTextSize) {
    // With regular height the subcategory chip grows from 36 to 56 at extraExtraExtraLarge, while
    // the building chip keeps 38 until the accessibility sizes. Compact height ignores the text
    // size: the last row expects 32 and 36 at an accessibility size.
    const struct {
        SizeClass vertical;
        ContentSizeCategory text;
        double subcategory, building;
        bool dot;
    } cases[] = {
        {SizeClass::regular, ContentSizeCategory::large, 36, 38, true},
        {SizeClass::compact, ContentSizeCategory::large, 32, 36, false},
        {SizeClass::regular, ContentSizeCategory::extraExtraExtraLarge, 56, 38, true},
        {SizeClass::regular, ContentSizeCategory::accessibilityMedium, 56, 52, false},
        {SizeClass::regular, ContentSizeCategory::accessibilityLarge, 56, 52, false},
        {SizeClass::regular, ContentSizeCategory::accessibilityExtraLarge, 66, 66, false},
        {SizeClass::compact, ContentSizeCategory::accessibilityExtraExtraExtraLarge, 32, 36, false},
    };
    TitleCell subcategoryChip;
    TitleCell buildingChip;
    buildingChip.configureAsTerminal(false, *building("T1", "TERMINAL", "#00ff00ff"));
    // Set once before the loop: the hint must stay in every row, also where the layout hides the
    // dot.
    buildingChip.isUserHere(true);
    for (const auto& c : cases) {
        // The screen's traits must change before the chips are configured, since they are not
        // passed to the call.
        setTraits(c.vertical, c.text);
        subcategoryChip.configureCurrentTraitCollection();
        buildingChip.configureCurrentTraitCollection();
        EXPECT_EQ(subcategoryChip.heightConstraint->constant(), c.subcategory) << static_cast<int>(c.text);
        EXPECT_EQ(buildingChip.heightConstraint->constant(), c.building) << static_cast<int>(c.text);
        EXPECT_EQ(!buildingChip.dot->isHidden(), c.dot) << static_cast<int>(c.text);
        EXPECT_TRUE(subcategoryChip.dot->isHidden());
        EXPECT_EQ(buildingChip.contentView().accessibilityHint(), "You are here");
    }
    buildingChip.isUserHere(false);
    EXPECT_TRUE(buildingChip.dot->isHidden());
    EXPECT_EQ(buildingChip.contentView().accessibilityHint(), "");
}

}  // namespace
}  // namespace palvexa
