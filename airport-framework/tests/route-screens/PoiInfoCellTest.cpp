// The card of a selected point: the category line, opening hours or the control wait, a parking
// spot's or shared position's date and notes, the layouts by text size, a reused card that never
// keeps the previous point's lines, and the paging strip.
#include <gtest/gtest.h>

#include <cmath>

#include "Model/Other Models/CustomLocation.h"
#include "Model/Other Models/FormRecords.h"
#include "Model/_AiCategory.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "RouteScreensFixture.h"
#include "ViewControllers/Boxes/Views/PoiBoxCollectFlowLayout.h"
#include "ViewControllers/Boxes/Views/PoiInfoCell.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Traits.h"

namespace palvexa::testing {
namespace {

// Feeds points to one card and reads its labels back. Stored points and waits go through the
// fixture's view, and `show` passes the card both the point and the airport's current controls.
class PoiInfoCellTest : public RouteScreensTest {
protected:
    // The expected month names, the AM mark and the control message are English, so the language
    // is fixed before any test body runs.
    PoiInfoCellTest() { platform::setPreferredLanguages({"en"}); }

    // A new card for each test, but the same one for all `show` calls within it, so lines left
    // over from an earlier point would be seen.
    std::shared_ptr<PoiInfoCell> cell = std::make_shared<PoiInfoCell>();

    // The card shows a point with the open airport's control waits, as the box hands them.
    void show(std::shared_ptr<const PointToVisit> point) {
        // The controls are read again at each call. A test that stores a new wait must therefore
        // call `show` again before it looks at the card.
        cell->setPois(std::move(point), airport->airportControls());
    }

    // A stored POI of the open airport in a subcategory of a category with `siblings` subcategories.
    std::shared_ptr<const PointToVisit> poiIn(const std::optional<std::string>& category,
                                              const std::optional<std::string>& subcategory, int siblings,
                                              std::int64_t idPoi = 7001) {
        std::shared_ptr<_Poi> poi;
        view->performAndWait([&] {
            auto cat = _AiCategory::insertInto(*view);
            cat->name = category;
            // The first subcategory takes the given name and holds the POI; the rest are only
            // there to be counted. `siblings` must be at least 1, or no POI is made and the
            // pointer stays null.
            for (int i = 0; i < siblings; ++i) {
                auto sub = _Subcategory::insertInto(*view);
                sub->idSubcat = 900 + i;
                sub->name = i == 0 ? subcategory : std::optional<std::string>("Other");
                // The relation is set from both ends, since the card needs the way from the POI up
                // to its category and the number of subcategories below it.
                sub->category = cat;
                cat->addSubcategoriesObject(sub);
                if (i == 0) {
                    poi = _Poi::insertInto(*view);
                    poi->idPoi = idPoi;
                    poi->pat_nombre = std::string("Security A");
                    poi->pat_horario_1 = std::string("06:00-22:00");
                    poi->addSubcategoriesObject(sub);
                }
            }
            // The assertion works here because the lambda returns nothing; directly in `poiIn`,
            // which returns a value, it would not compile. On failure only the lambda ends.
            ASSERT_TRUE(view->save());
        });
        return pointToVisit(poi);
    }

    // Stores a measured wait for the POI's control that holds for another hour.
    void storeWait(std::int64_t idPoi, double lastWait) {
        Control control;
        control.id = "SEC-A";
        // The control refers to its POI by the id as text, "7100" for 7100, so this must be the id
        // given to `poiIn`.
        control.idpoi = std::to_string(idPoi);
        control.last_wait_s = lastWait;
        control.expires = "2030-01-01T00:00:00Z";
        // The array holds just this control and replaces the stored data, so a second call
        // overwrites the earlier wait instead of adding to it.
        const auto json = nlohmann::json::array({control.toJson()}).dump();
        view->performAndWait([&] {
            airport->controls = platform::Value::Data(json.begin(), json.end());
            ASSERT_TRUE(view->save());
        });
    }
};

TEST_F(PoiInfoCellTest, TheCategoryLineNamesALoneSubcategoryOnce) {
    show(poiIn("Shops", "Shops", 1));
    EXPECT_EQ(cell->titleLabel().text(), "Security A");
    EXPECT_EQ(cell->catSubLabel().text(), "Shops");
    EXPECT_EQ(cell->timetableLabel().text(), "06:00-22:00");

    // With a second subcategory in the category the line names both levels, even when the names
    // are equal.
    show(poiIn("Shops", "Shops", 2));
    EXPECT_EQ(cell->catSubLabel().text(), "Shops \u30FB Shops");
    // A missing subcategory name counts as empty text, and the separator stays.
    show(poiIn("Food", std::nullopt, 2));
    EXPECT_EQ(cell->catSubLabel().text(), "Food \u30FB ");
}

TEST_F(PoiInfoCellTest, AControlWithACurrentWaitWarnsWithTheWholeMinutes) {
    const auto control = poiIn("Controls", "Security", 1, 7100);
    // 75 s doubled is 150 s, or 2.5 minutes, which the card cuts to 2.
    storeWait(7100, 75);  // crossing takes twice the last wait
    show(control);
    window->addSubview(cell);
    cell->setFrame({16, 600, 358, 120});
    cell->setBackgroundColor(platform::ui::Color::white());
    picture("poi-card-control");
    EXPECT_EQ(cell->timetableLabel().text(), "Attention please: the estimated time of the control step is 2 minutes.");
    // The message is made of two differently styled parts.
    EXPECT_EQ(cell->timetableLabel().attributedText().runs().size(), 2u);

    // 20 s doubled is 40 s: less than a minute still gives the warning, with 0 minutes, and does
    // not fall back to the opening hours.
    storeWait(7100, 20);
    show(control);
    EXPECT_EQ(cell->timetableLabel().text(), "Attention please: the estimated time of the control step is 0 minutes.");

    // Minutes beyond the integer range cannot be told: the opening hours instead.
    storeWait(7100, 1e300);
    // 1e300 doubled and divided by 60 is about 3.3e298, still finite as a double but far above the
    // largest 64-bit integer, about 9.2e18.
    show(control);
    EXPECT_EQ(cell->timetableLabel().text(), "06:00-22:00");
}

TEST_F(PoiInfoCellTest, AReusedCardClearsTheLinesTheNewPointLacks) {
    show(poiIn("Shops", "Books", 2));
    // Makes sure there was a line to clear; otherwise the empty texts below would prove nothing.
    ASSERT_FALSE(cell->catSubLabel().text().empty());
    auto bare = std::make_shared<PlainPointToVisit>();
    bare->name = "Meeting point";
    show(bare);
    EXPECT_EQ(cell->titleLabel().text(), "Meeting point");
    EXPECT_EQ(cell->catSubLabel().text(), "");
    EXPECT_EQ(cell->timetableLabel().text(), "");
    // Compares the pointers: the card holds the very object it was given.
    EXPECT_EQ(cell->currentPois(), bare);
}

// A parking spot names its spot with the day it was saved and its notes below; a shared position,
// without a title, the day and time it was shared; a point without its moment shows neither line.
TEST_F(PoiInfoCellTest, ACustomLocationShowsItsTitleWithTheDateAndItsNotes) {
    const double savedAt = 1'797'550'800;  // 2026-12-17T23:40:00Z, the 18th in Madrid
    // Madrid is one hour ahead of UTC in December, so 23:40 becomes 00:40 on the next day, shown
    // as 12:40 AM. A card that used UTC would show the 17th.
    platform::dates::setDeviceTimeZone("Europe/Madrid");
    // The destructor clears the zone on every way out of the test, so later tests do not inherit
    // it.
    const struct ZoneReset {
        ~ZoneReset() { platform::dates::setDeviceTimeZone(""); }
    } zoneReset;
    Form::Position place;
    place.timeStamp = savedAt;
    // Builds a position as a shared link's parameters describe it. Without `tsd` the point has no
    // moment, which must leave the date line empty.
    const auto shared = [&](std::optional<std::string> tsd) {
        std::vector<platform::URLQueryItem> items{{"lon", "-3.56"}, {"lat", "40.47"}, {"bid", "1"}, {"lid", "101"}};
        if (tsd) items.push_back({"tsd", *tsd});
        return std::make_shared<CustomLocation>(*CustomLocation::withParams(items));
    };
    // A title is followed by the day alone; without a title the line holds day and time. The time
    // has a narrow no-break space (U+202F) before AM, so an ordinary space would not match.
    const struct {
        std::shared_ptr<const CustomLocation> point;
        std::string categoryLine, informationLine;
    } cases[] = {
        {std::make_shared<CustomLocation>(CustomLocation::withValues({"P1 -1 / 27", "Near the lifts"}, place)),
         "P1 -1 / 27 \u2022 Dec 18, 2026", "Near the lifts"},
        {std::make_shared<CustomLocation>(CustomLocation::withValues({std::nullopt, "Near the lifts"}, place)),
         "Dec 18, 2026, 12:40\u202FAM", "Near the lifts"},
        {shared("1797550800"), "Dec 18, 2026, 12:40\u202FAM", ""},
        {shared(std::nullopt), "", ""},
    };
    for (const auto& c : cases) {
        show(poiIn("Shops", "Books", 2));  // lines a custom location must replace
        show(c.point);
        EXPECT_EQ(cell->titleLabel().text(), c.point->pat_nombre().value_or(""));
        EXPECT_EQ(cell->catSubLabel().text(), c.categoryLine);
        EXPECT_EQ(cell->timetableLabel().text(), c.informationLine);
    }
    window->addSubview(cell);
    cell->setFrame({16, 600, 358, 120});
    cell->setBackgroundColor(platform::ui::Color::white());
    // The loop ends on the point without any lines, so the parking spot is shown again for the
    // picture.
    show(cases[0].point);
    picture("poi-card-parking-spot");
}

TEST_F(PoiInfoCellTest, LinesCollapseAsTheTextGrowsExceptInACompactHeight) {
    window->addSubview(cell);
    cell->setFrame({0, 0, 358, 160});
    show(poiIn("Shops", "Books", 2));
    auto& screen = platform::ui::Screen::main();
    struct Case {
        platform::ui::ContentSizeCategory category;
        platform::ui::SizeClass vertical;
        bool infoShown, categoryShown;
    };
    using C = platform::ui::ContentSizeCategory;
    using S = platform::ui::SizeClass;
    // The steps lie around the two limits: the information line goes between large and
    // extraExtraLarge, the category line between accessibilityLarge and accessibilityExtraLarge.
    // The last case has the largest text of all, yet a compact height keeps both lines.
    for (const auto& c : std::vector<Case>{{C::large, S::regular, true, true},
                                           {C::extraExtraLarge, S::regular, false, true},
                                           {C::accessibilityLarge, S::regular, false, true},
                                           {C::accessibilityExtraLarge, S::regular, false, false},
                                           {C::accessibilityExtraExtraExtraLarge, S::compact, true, true}}) {
        // Changes a copy and sets it back whole, so the other traits keep their values.
        auto traits = screen.traitCollection();
        traits.preferredContentSizeCategory = c.category;
        traits.verticalSizeClass = c.vertical;
        screen.setTraitCollection(traits);
        // Frames change only with a layout pass, so it has to run before the heights are read. A
        // collapsed line has height 0.
        window->layoutIfNeeded();
        EXPECT_EQ(cell->timetableLabel().frame().size.height > 0, c.infoShown) << static_cast<int>(c.category);
        EXPECT_EQ(cell->catSubLabel().frame().size.height > 0, c.categoryShown) << static_cast<int>(c.category);
        if (c.vertical == S::compact) {
            EXPECT_EQ(cell->titleLabel().font().pointSize(), 18);
        }
    }
}

TEST_F(PoiInfoCellTest, TheStripPagesOneCardPerBounds) {
    auto layout = std::make_shared<PoiBoxCollectFlowLayout>();
    // The strip gives the layout its bounds, so it must exist before `prepare`. With cards as wide
    // as the strip and no spacing, the second card starts at 358, exactly one page on.
    auto strip = std::make_shared<platform::ui::CollectionView>(platform::ui::Rect{0, 0, 358, 120}, layout);
    layout->prepare();
    EXPECT_EQ(layout->itemSize(), (platform::ui::Size{358, 120}));
    EXPECT_EQ(layout->minimumLineSpacing(), 0);
}

}  // namespace
}  // namespace palvexa::testing
