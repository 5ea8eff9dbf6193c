// The instruction list's row: step times and distances as shown, the special situations' bands,
// the change of floor, points and the user's position with their place line, the drive, the large
// text layout, and a reused cell that never keeps what the previous row showed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "RouteScreensFixture.h"
#include "ViewControllers/PreRoute/Sons/Views/InstructionCell.h"
#include "ViewControllers/Shared/RouteTimeTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Traits.h"

namespace palvexa::testing {
namespace {

using platform::ui::Color;

// An ordinary step with no links, waits, floor change or special situation set here; tests add
// only what they examine.
Step walk(double time, double distance) {
    Step step;
    step.time = time;
    step.distance = distance;
    step.instruction.action = StepInstruction::GoStraightAction{};
    return step;
}

// Time and distance are the same for each kind, so differences between the texts shown come from
// the kind alone.
Step special(int member) {
    Step step = walk(90, 40);
    step.specialStep = {member};
    return step;
}

// A drive with constant figures. It has no line to draw, which is enough for a row that shows only
// texts and an icon.
struct FixedDrive final : OutdoorRoute {
    double distance() const override { return 12345; }
    double time() const override { return 1500; }
    std::shared_ptr<platform::NTLine> lineToDraw(std::shared_ptr<platform::NTLineStyle>) const override {
        return nullptr;
    }
};

class InstructionCellTest : public RouteScreensTest {
protected:
    // One cell serves the whole test, so each further set call is also a reuse of a row that has
    // already been filled.
    std::shared_ptr<InstructionCell> cell =
        std::make_shared<InstructionCell>(platform::ui::TableViewCellStyle::defaultStyle, "instCellReuseIden");

    std::shared_ptr<_Building> firstBuilding() const { return airport->buildings().front(); }
    // An unset background reads as clear, so tests can compare plain colours.
    Color background() { return cell->contentView().backgroundColor().value_or(Color::clear()); }
};

TEST_F(InstructionCellTest, StepTimesAndDistancesAreRoundedHalvesAwayFromZero) {
    struct Case {
        double time, linkTime, waits, distance, linkDistance;
        std::string timeText, distText;
    };
    // The unit is chosen before rounding: 59.6 is under a minute and shows "60 s", while 60 shows
    // "1 min". 150 s is 2.5 minutes and rounds up to 3. The link distance is taken off first, so
    // 30.4 - 10 = 20.4 shows "20 m". Distances never drop below 1 m: 0.4 would round to 0 and 5 -
    // 6 is negative, yet both show "1 m".
    for (const auto& c : std::vector<Case>{{45.4, 0, 0, 0.4, 0, "45 s", "1 m"},
                                           {59.6, 0, 0, 12.5, 0, "60 s", "13 m"},
                                           {60, 0, 0, 5, 6, "1 min", "1 m"},
                                           {150, 0, 0, 30, 0, "3 min", "30 m"},
                                           {200, 20, 30, 30.4, 10, "3 min", "20 m"}}) {
        Step step = walk(c.time, c.distance);
        step.linkTime = c.linkTime;
        step.waitEnter = c.waits;
        step.linkDistance = c.linkDistance;
        cell->setStep(step, std::nullopt, 0, airport.get());
        EXPECT_EQ(cell->timeLabel().text(), c.timeText) << c.time;
        EXPECT_EQ(cell->distLabel().text(), c.distText) << c.distance;
    }
    cell->setStep(walk(45.4, 3), std::nullopt, 0, airport.get());
    // The spoken label spells out the unit that the visible text shortens.
    EXPECT_EQ(cell->timeLabel().accessibilityLabel(), "45 seconds");
    cell->setStep(walk(150, 3), std::nullopt, 0, airport.get());
    EXPECT_EQ(cell->timeLabel().accessibilityLabel(), "3 minutes");
    EXPECT_EQ(cell->pLabel().text(), "in");
    EXPECT_EQ(cell->instLabel().text(), "Go straight");
    EXPECT_EQ(cell->icon().image()->name(), "Continua-recto-VQ");
}

TEST_F(InstructionCellTest, SpecialSituationsShowTheirBandAndAnOrdinaryStepClearsIt) {
    // For a control, the third argument is the number of minutes named in the band.
    cell->setStep(special(SpecialStep::securityControl), std::nullopt, 4, airport.get());
    EXPECT_EQ(cell->optionalTextLabel().text(), "Estimated time to cross security control 4 minutes");
    EXPECT_EQ(background(), Constants::Color::redSecurity);
    EXPECT_GT(cell->optionalBandHeight(), 16);

    cell->setStep(special(SpecialStep::passportControl), std::nullopt, 1, airport.get());
    // One minute takes the singular form.
    EXPECT_EQ(cell->optionalTextLabel().text(), "Estimated time to cross passport control 1 minute");

    // The 12 passed in doesn't appear. Bus and train steps have equal times and distances, yet
    // they show 7 and 3 minutes, so these figures depend on the kind of step.
    cell->setStep(special(SpecialStep::bus), std::nullopt, 12, airport.get());
    EXPECT_EQ(cell->optionalTextLabel().text(), "The estimated time is 7 minutes");
    EXPECT_EQ(background(), Color::white());
    cell->setStep(special(SpecialStep::train), std::nullopt, 12, airport.get());
    EXPECT_EQ(cell->optionalTextLabel().text(), "The estimated time is 3 minutes");

    // A one-way passage gets the red band through its action, without a special step.
    Step oneWay = walk(30, 10);
    oneWay.instruction.action = StepInstruction::OneWayAction{};
    cell->setStep(oneWay, std::nullopt, 0, airport.get());
    EXPECT_EQ(cell->optionalTextLabel().text(), "Attention: You couldn't go back.");
    EXPECT_EQ(background(), Constants::Color::redSecurity);
    EXPECT_FALSE(cell->optionalTextLabel().isHidden());

    // Follows the red one-way row directly, so colour, visibility and height all have to be reset
    // by this call.
    cell->setStep(walk(30, 10), std::nullopt, 0, airport.get());
    EXPECT_EQ(background(), Color::white());
    EXPECT_TRUE(cell->optionalTextLabel().isHidden());
    EXPECT_EQ(cell->optionalBandHeight(), 0);
}

TEST_F(InstructionCellTest, AChangeOfFloorNamesTheBuildingAndFloorAndAReusedCellNeverKeepsAnOldOne) {
    const auto building = firstBuilding();
    const auto level = building->levels().front();
    Step up = walk(40, 20);
    up.hasFloorOrBuildingChange = true;
    // The step holds plain int ids, which the cell looks up in the airport to get the names.
    up.buildingAfter = static_cast<int>(building->idBuilding());
    up.floorAfter = static_cast<int>(level->idLevel());
    cell->setStep(up, std::nullopt, 0, airport.get());
    const std::string text = building->name().value_or("") + ". Floor " + level->name().value_or("");
    EXPECT_EQ(cell->changeLabel().text(), text);
    EXPECT_EQ(cell->changeLabel().accessibilityLabel(), "You will reach " + text);
    EXPECT_FALSE(cell->changeBackView().isHidden());
    EXPECT_GT(cell->changeBandHeight(), 16);

    // The flag still announces a change, but the building can't be found. The row must then show
    // no text and no band, not the names left by the previous call.
    Step unknown = up;
    unknown.buildingAfter = 987654;
    cell->setStep(unknown, std::nullopt, 0, airport.get());
    EXPECT_EQ(cell->changeLabel().text(), "");
    EXPECT_EQ(cell->changeBandHeight(), 0);

    // Fills the band again first; after the unknown building it was already empty, and clearing it
    // would prove nothing.
    cell->setStep(up, std::nullopt, 0, airport.get());
    cell->setStep(walk(40, 20), std::nullopt, 0, airport.get());
    EXPECT_TRUE(cell->changeBackView().isHidden());
    EXPECT_EQ(cell->changeBandHeight(), 0);
    EXPECT_EQ(cell->changeLabel().accessibilityLabel(), "");
}

TEST_F(InstructionCellTest, PointsAndThePositionShowTheirPlaceLine) {
    const auto place = storedPlace(0);
    // Starts from a red row with a band, time and distance, so the checks below show that setPoi
    // removes each of them.
    cell->setStep(special(SpecialStep::securityControl), std::nullopt, 4, airport.get());
    cell->setPoi(place, airport.get());
    EXPECT_EQ(cell->pLabel().text(), place->pat_nombre().value_or(""));
    EXPECT_EQ(cell->icon().image()->name(), place->iconName());
    EXPECT_EQ(background(), Color::white());
    EXPECT_EQ(cell->timeLabel().text(), "");
    EXPECT_EQ(cell->distLabel().text(), "");
    EXPECT_EQ(cell->optionalBandHeight(), 0);
    // A stored place names its building and floor.
    const auto building = airport->buildingFrom(place->building());
    // Fatal, because the building and then its level are dereferenced below.
    ASSERT_TRUE(building);
    const auto placeLevel = building->levelFrom(place->level());
    ASSERT_TRUE(placeLevel);
    EXPECT_EQ(cell->instLabel().text(),
              building->shortName().value_or("") + ". Floor " + placeLevel->name().value_or(""));

    const auto level = building->levels().front();
    // This point leads to no icon, so the picture of the stored place shown before must disappear.
    PlainPointToVisit onFloor;
    onFloor.buildingValue = building->idBuilding();
    onFloor.levelValue = level->idLevel();
    onFloor.name = "Gate";
    cell->setPoi(std::make_shared<PlainPointToVisit>(onFloor), airport.get());
    EXPECT_EQ(cell->icon().image(), nullptr);
    const auto line = cell->instLabel().attributedText();
    EXPECT_EQ(line.string(), building->shortName().value_or("") + ". Floor " + level->name().value_or(""));
    // The line begins with the semibold font; its size is compared unscaled, so the text size
    // setting doesn't matter.
    EXPECT_EQ(line.runs().front().attributes.font->unscaledSize(), Fonts::sourceSansSemiBold16().pointSize());

    // A null point is allowed and empties both texts.
    cell->setPoi(nullptr, airport.get());
    EXPECT_EQ(cell->pLabel().text(), "");
    EXPECT_EQ(cell->instLabel().text(), "");

    PointInRoute position;
    position.buildID = static_cast<int>(building->idBuilding());
    position.levelID = static_cast<int>(level->idLevel());
    cell->setCurrentPosition(position, airport.get());
    EXPECT_EQ(cell->pLabel().text(), "Your location");
    EXPECT_EQ(cell->icon().image()->name(), "bluedot");
    // The position has the same building and floor as the point above. Comparing attributed texts
    // checks the fonts as well as the words.
    EXPECT_EQ(cell->instLabel().attributedText(), line);
}

TEST_F(InstructionCellTest, TheDriveNamesTheAirportWithTheLegsTexts) {
    FixedDrive drive;
    // The red security row comes first, so the white background at the end shows that the drive
    // resets the colour even though it fills the band's text itself.
    cell->setStep(special(SpecialStep::securityControl), std::nullopt, 4, airport.get());
    cell->setOutdoorRoute(drive, airport.get());
    EXPECT_EQ(cell->pLabel().text(), "in");
    EXPECT_EQ(cell->icon().image()->name(), "carRoute");
    EXPECT_EQ(cell->instLabel().text(), "Arrive to airport " + airport->name().value_or(""));
    // The expected texts come from the drive itself, so this checks that the cell passes them on
    // unchanged, not how they are worded.
    EXPECT_EQ(cell->timeLabel().text(), drive.timeText());
    EXPECT_EQ(cell->distLabel().text(), drive.distanteText());
    EXPECT_EQ(cell->optionalTextLabel().text(),
              "Estimated route to the airport, by vehicle and under normal traffic conditions.");
    EXPECT_EQ(background(), Color::white());
}

TEST_F(InstructionCellTest, LargeTextInACompactWidthSwitchesToTheAccessibilityLayout) {
    auto& screen = platform::ui::Screen::main();
    // The cell needs a window and a frame, since the icon and label positions are read after a
    // real layout pass.
    window->addSubview(cell);
    cell->setFrame({0, 0, 390, 200});
    cell->setStep(walk(150, 30), std::nullopt, 0, airport.get());
    window->layoutIfNeeded();
    EXPECT_FALSE(cell->usesAccessibilityLayout());
    EXPECT_EQ(cell->icon().frame().size.width, 50);

    // A copy: changing it has no effect until it is handed back to the screen.
    auto traits = screen.traitCollection();
    traits.preferredContentSizeCategory = platform::ui::ContentSizeCategory::accessibilityExtraLarge;
    screen.setTraitCollection(traits);
    window->layoutIfNeeded();
    EXPECT_TRUE(cell->usesAccessibilityLayout());
    EXPECT_EQ(cell->icon().frame().size.width, 100);
    // In the large layout the time stands below the instruction instead of beside it, so its top
    // edge can't be above the instruction's bottom edge.
    EXPECT_GE(cell->timeLabel().frame().minY(), cell->instLabel().frame().maxY());

    // The text is still large; only the width class changes. Both conditions are needed, so a
    // regular width returns to the normal layout.
    traits.horizontalSizeClass = platform::ui::SizeClass::regular;
    screen.setTraitCollection(traits);
    EXPECT_FALSE(cell->usesAccessibilityLayout());
}

TEST(MinutesTimeText, FollowsThePluralRulesOfTheLanguage) {
    // The expected texts are English, so the language is fixed first. In English zero takes the
    // plural, like 5.
    platform::setPreferredLanguages({"en"});
    EXPECT_EQ(minutesTimeText(1), "1 minute");
    EXPECT_EQ(minutesTimeText(0), "0 minutes");
    EXPECT_EQ(minutesTimeText(5), "5 minutes");
    // Whole minutes are cut off, not rounded: 150 s gives 2 here, although the instruction row
    // shows "3 min" for the same time.
    EXPECT_EQ(wholeMinutes(150), 2);
    EXPECT_EQ(wholeMinutes(59), 0);
    // Infinity, NaN and a huge count such as 1e12 minutes give no value instead of a meaningless
    // integer.
    EXPECT_EQ(wholeMinutes(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(wholeMinutes(std::nan("")), std::nullopt);
    EXPECT_EQ(wholeMinutes(1e12 * 60), std::nullopt);
}

}  // namespace
}  // namespace palvexa::testing
