// The ticket's rows: the action row's styles and texts, the information row by kind, and the
// departure and arrival row's times in GMT, struck through when late.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "FlightScreensFixture.h"
#include "ViewControllers/Flight/Views_Cells/ButtonFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightNumberCell.h"
#include "ViewControllers/Flight/Views_Cells/InfoFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/TakeOffLandCell.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/LocalizedFormats.h"

namespace palvexa {
namespace {

using platform::ui::UnderlineStyle;

// Seconds since 1970 for an ISO 8601 text. The parse result is dereferenced unchecked, so the text
// must be valid.
double at(const char* iso) { return *platform::dates::parseIso8601(iso); }

class TicketCells : public testing::FlightScreensTest {
protected:
    // Auckland is 13 hours ahead of GMT in December, so a row that used the device's zone would
    // show 13:05 as 02:05 on the next day and fail.
    TicketCells() { platform::dates::setDeviceTimeZone("Pacific/Auckland"); }  // far from GMT
    // The zone is set through a free function and outlives the fixture, so it is set again here to
    // keep Auckland out of later tests.
    ~TicketCells() override { platform::dates::setDeviceTimeZone(""); }
};

TEST_F(TicketCells, ActionRowNamesThePlaceAndShowsTheBoardingTimeInGmt) {
    // The last constructor argument picks the button colour: true gives white here, false gives
    // greenCoor below.
    ButtonFlightCell first(false, std::nullopt, true);
    EXPECT_EQ(first.button().backgroundColor(), platform::ui::Color::white());
    // A hall and a time are passed on purpose, to show that a check-in row uses neither of them.
    first.setKind(FlightKindCell::cheking, "12-20", "ignored", at("2026-12-17T13:05:00Z"));
    EXPECT_EQ(first.actionLabel().text(), "CHECK-IN:");
    EXPECT_EQ(first.timeLabel().text(), "") << "check-in rows show no time";
    EXPECT_EQ(first.button().mainLabelText(), "Desk 12-20");
    EXPECT_FALSE(first.button().detailLabelText()) << "the walking time comes later";

    ButtonFlightCell gate(false, std::nullopt, false);
    EXPECT_EQ(gate.button().backgroundColor(), Constants::Color::greenCoor);
    gate.setKind(FlightKindCell::boarding, "B24", std::nullopt, at("2026-12-17T13:05:00Z"));
    EXPECT_EQ(gate.actionLabel().text(), "BOARDING:");
    EXPECT_EQ(gate.timeLabel().text(), "13:05");
    EXPECT_EQ(gate.timeLabel().accessibilityLabel(), "13 hr, 5 min");
    EXPECT_EQ(gate.button().mainLabelText(), "Gate B24");
    // The full stop is the separator that precedes the detail. It stays even while no walking time
    // has been set.
    EXPECT_EQ(gate.button().accessibilityLabel(), "Gate B24.");

    ButtonFlightCell baggage(true, std::nullopt, false);
    baggage.setKind(FlightKindCell::baggage, "5", std::nullopt, std::nullopt);
    EXPECT_EQ(baggage.actionLabel().text(), "BAGGAGE RECLAIM:");
    // One blank follows "Hall" and two precede "Carousel", so an absent hall leaves the three side
    // by side.
    EXPECT_EQ(baggage.button().mainLabelText(), "Hall   Carousel 5") << "three blanks without hall";
}

TEST_F(TicketCells, InformationRowByKind) {
    // One cell is configured again and again, so each setKind must also replace whatever the
    // previous kind left behind.
    InfoFlightCell cell(false, std::nullopt);
    EXPECT_EQ(cell.hallTitleLabel().text(), "SALA:") << "until configured";
    EXPECT_EQ(cell.hallLabel().text(), "");

    cell.setKind(FlightKindCell::baggage, "7", "B", std::nullopt);
    EXPECT_EQ(cell.hallTitleLabel().text(), "BAGGAGE RECLAIM:");
    EXPECT_EQ(cell.hallLabel().text(), "Hall B  Carousel 7");

    cell.setKind(FlightKindCell::boarding, "B24", std::nullopt, std::nullopt);
    EXPECT_EQ(cell.hallLabel().text(), "Gate B24");
    // With a time the text is built from two attributed runs, and the second one carries the two
    // separating blanks. The same kind without a time gave just the place.
    cell.setKind(FlightKindCell::boarding, "B24", std::nullopt, at("2026-12-17T23:30:00Z"));
    const auto& runs = cell.hallLabel().attributedText().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "23:30");
    EXPECT_EQ(runs[1].text, "  Gate B24");
    EXPECT_NE(runs[0].attributes.font, runs[1].attributes.font) << "the time in the heavy face";
    EXPECT_FALSE(runs[0].attributes.foregroundColor) << "the label's colour";

    // Switching from a row with a time to one without must drop the 23:30 run as well.
    cell.setKind(FlightKindCell::cheking, "12", std::nullopt, std::nullopt);
    EXPECT_EQ(cell.hallTitleLabel().text(), "CHECK-IN:");
    EXPECT_EQ(cell.hallLabel().text(), "Desk 12");
}

TEST_F(TicketCells, TimesShowTheScheduleStruckThroughOnlyWhenTheEstimateIsLater) {
    const double nine = at("2026-12-17T09:00:00Z"), twenty = at("2026-12-17T09:20:00Z");
    TakeOffLandCell cell(false, std::nullopt);
    cell.isTakeOff(true);
    EXPECT_EQ(cell.icon().image()->name(), "iconFlightTakeOff");

    // The estimate is 20 minutes late, so it takes over the main time and the date, while the
    // schedule moves to the struck-through label.
    cell.programTime(nine, twenty);
    EXPECT_EQ(cell.previousTimeLabel().text(), "09:00");
    EXPECT_EQ(cell.previousTimeLabel().attributedText().runs().at(0).attributes.strikethrough, UnderlineStyle::thick);
    EXPECT_EQ(cell.timeLabel().text(), "09:20");
    EXPECT_EQ(cell.dateLabel().text(), platform::shortDateText(twenty));
    // The spoken text joins "departs" directly to the hours, with no blank between them.
    EXPECT_EQ(cell.contentView().accessibilityLabel(), "departs9 hr, 20 min, " + platform::longDateText(twenty));

    struct Case {
        const char* name;
        std::optional<double> estimate;
    };
    // None of these is later than nine o'clock: 600 seconds early is 08:50, which is not shown,
    // and an equal time does not count as late. Each case must also clear the 09:00 that the late
    // estimate left struck through.
    for (const Case& c : {Case{"early", nine - 600}, Case{"equal", nine}, Case{"no estimate", std::nullopt}}) {
        cell.programTime(nine, c.estimate);
        EXPECT_EQ(cell.previousTimeLabel().text(), "") << c.name;
        EXPECT_EQ(cell.timeLabel().text(), "09:00") << c.name;
    }
    // This call fills all three labels again, so that the next one shows which of them a zero
    // schedule clears and which it leaves.
    cell.programTime(nine, twenty);
    cell.programTime(0, twenty);
    EXPECT_EQ(cell.timeLabel().text(), "");
    EXPECT_EQ(cell.dateLabel().text(), "");
    EXPECT_EQ(cell.previousTimeLabel().text(), "09:00") << "zero leaves the struck-through time";
    cell.programTime(std::nullopt, twenty);
    // The time is still empty from the zero call, which also shows that an estimate without a
    // schedule is not displayed.
    EXPECT_EQ(cell.timeLabel().text(), "") << "no scheduled time changes nothing";

    cell.isTakeOff(false);
    EXPECT_EQ(cell.icon().image()->name(), "iconFlightLand");
    cell.programTime(at("2026-12-17T23:30:00Z"), std::nullopt);
    EXPECT_EQ(cell.timeLabel().text(), "23:30") << "GMT whatever the device's zone";
    // Finding the text at position 0 makes this a prefix check, because the date follows it.
    EXPECT_EQ(cell.contentView().accessibilityLabel().rfind("arrives23 hr, 30 min, ", 0), 0u);
}

TEST_F(TicketCells, EmbeddedNumberRowStartsLowerWithRoundedCorners) {
    for (const bool embedded : {true, false}) {
        FlightNumberCell cell(embedded, std::nullopt);
        cell.setFrame({0, 0, 390, cell.preferredHeight()});
        // Frames are read only after the cell has a size and its layout has run; before that the
        // band would not be in its final place.
        cell.layoutIfNeeded();
        EXPECT_DOUBLE_EQ(cell.band().frame().minY(), embedded ? 16 : 0);
        EXPECT_DOUBLE_EQ(cell.band().frame().minX(), embedded ? 16 : 0);
        EXPECT_DOUBLE_EQ(cell.band().layer().cornerRadius(), embedded ? 20 : 0);
        EXPECT_EQ(cell.band().backgroundColor(),
                  embedded ? Constants::Color::blackCoorBlue : platform::ui::Color::white());
    }
}

}  // namespace
}  // namespace palvexa
