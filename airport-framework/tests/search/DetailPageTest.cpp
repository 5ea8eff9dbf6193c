// The POI detail page's rows, by what the POI holds, on the stored sample airport; the waiting-time
// notice only for a minute count an integer holds; links by the screen reader's selection.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "StoredSampleAirport.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailTViewController.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/InfoTVCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LineSeparatorTVCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LinkTViewCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/MainPoiCell.h"
#include "WrittenSampleAirport.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace palvexa {
namespace {

using Rows = std::vector<std::string>;

// Builds the detail page for a POI in the stored sample airport and reads its cells back as a list
// of short row names, which the tests compare with the expected order. POIs come either bare from
// the fixture, with fields added one at a time, or by fetch from the airport's own data. Fields
// must be set before the page is made, because the fixture loads its view at once. The URL opener
// and the screen reader flag are process-wide and are reset after each test.
class DetailPageTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the executor and the closed
    // read API stand before the airport is stored and outlive it.
    platform::ManualExecutor executor;
    ClosedReadApi readApi;
    platform::testing::ScratchFolder scratch;
    testing::StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<platform::RecordingURLOpener> opener = std::make_shared<platform::RecordingURLOpener>();

    DetailPageTest() { platform::Application::shared().setURLOpener(opener); }
    // The screen reader flag is reset here, not in the test that sets it, so it is cleared even
    // when that test stops at a failed assertion.
    ~DetailPageTest() override {
        platform::Application::shared().setURLOpener(nullptr);
        platform::ui::Accessibility::setVoiceOverRunning(false);
    }

    platform::ManagedObjectContext& view() { return *stored.manager->container().viewContext(); }

    // A POI of the sample airport's first terminal, on its first level, with nothing else.
    std::shared_ptr<_Poi> bare() {
        // Inserted into the view context and not saved: the page gets this very object, so a test
        // can go on setting fields and ask for a new page.
        auto poi = _Poi::insertInto(view());
        poi->pat_nombre = std::string("Quiosco");
        poi->idPoi = 99;
        poi->building = writtenAirport().buildings.front().id;
        poi->level = writtenAirport().buildings.front().levelIds.front();
        return poi;
    }
    // The POI is set before the view loads, so loading already finds it. A null POI is allowed and
    // gives a page without rows.
    std::shared_ptr<PoiDetailTViewController> page(std::shared_ptr<_Poi> poi) {
        auto made = std::make_shared<PoiDetailTViewController>(stored.manager, "https://www.operator.invalid");
        made->poi = std::move(poi);
        made->loadViewIfNeeded();
        return made;
    }
    // Names the rows by cell class where the class tells them apart. Phone, hours and location
    // fall to the last branch and are told apart by how their spoken label begins, so this depends
    // on the English labels. Whatever matches neither prefix counts as "location", even a row with
    // an empty label.
    static Rows rows(const PoiDetailTViewController& page) {
        Rows kinds;
        for (const auto& cell : page.cells) {
            if (dynamic_cast<MainPoiCell*>(cell.get())) {
                kinds.push_back("main");
            } else if (dynamic_cast<LineSeparatorTVCell*>(cell.get())) {
                kinds.push_back("separator");
            } else if (auto* link = dynamic_cast<LinkTViewCell*>(cell.get())) {
                kinds.push_back(link->kind == LinkTViewCell::Kind::web    ? "web"
                                : link->kind == LinkTViewCell::Kind::mail ? "mail"
                                                                          : "subcategory");
            } else {
                const auto label = cell->contentView().accessibilityLabel();
                // rfind with position 0 tests the beginning only: "Phone" in the middle of a label
                // does not match.
                kinds.push_back(label.rfind("Phone", 0) == 0     ? "phone"
                                : label.rfind("Opening", 0) == 0 ? "hours"
                                                                 : "location");
            }
        }
        return kinds;
    }
};

TEST_F(DetailPageTest, RowsFollowWhatThePoiHolds) {
    EXPECT_TRUE(page(nullptr)->cells.empty());
    EXPECT_EQ(rows(*page(bare())), (Rows{"main", "separator", "location"}));

    auto phone = bare();
    // A tag becomes one blank beside the blank already there, hence the two blanks on either side
    // of 234 in the expected text.
    phone->pat_telefono_0 = std::string("+34 911 <b>234</b> 567");
    EXPECT_EQ(rows(*page(phone)), (Rows{"main", "separator", "phone", "location"}));
    EXPECT_EQ(page(phone)->phoneCell()->label->text(), "+34 911  234  567") << "tags become blanks";

    // The hours row goes above the phone here, and the second field's "no" does not add a row of
    // its own.
    phone->pat_horario_0 = std::string("06:00-22:30");
    phone->pat_horario_1 = std::string("no");
    EXPECT_EQ(rows(*page(phone)), (Rows{"main", "separator", "hours", "phone", "location"}));

    // The second phone field alone is enough for a phone row. The mail row brings a separator
    // after it, which the page with only a phone does not have.
    auto mail = bare();
    mail->pat_telefono_1 = std::string("900 100 200");
    mail->pat_email = std::string("info@brand.test");
    EXPECT_EQ(rows(*page(mail)), (Rows{"main", "separator", "phone", "mail", "separator", "location"}));

    mail->pat_enlace_0 = std::string("https://brand.test/");
    mail->pat_enlace_1 = std::string("https://other.test/");
    const auto both = page(mail);
    EXPECT_EQ(rows(*both), (Rows{"main", "separator", "phone", "web", "mail", "separator", "location"}));
    // Two links still make one web row, and the first link wins. Index 3 follows main, separator
    // and phone; the cast to a reference throws if another kind of cell stands there.
    EXPECT_EQ(dynamic_cast<LinkTViewCell&>(*both->cells[3]).link, "https://brand.test/");
}

TEST_F(DetailPageTest, ABrandOfTheSampleAirportShowsItsContactsAndPlainDescription) {
    const auto found = view().fetch(platform::FetchRequest<_Poi>{
        _Poi::entityName, platform::key("pat_nombre") == std::string("Café Ñandú T1"), {}});
    ASSERT_FALSE(found->empty());
    const auto shown = page(found->front());
    auto kinds = rows(*shown);
    // Removes them all, so the comparison below holds for either number.
    std::erase(kinds, "subcategory");  // one or two, by the POI
    EXPECT_EQ(kinds, (Rows{"main", "separator", "phone", "web", "mail", "separator", "hours", "location"}));
    const auto& main = dynamic_cast<MainPoiCell&>(*shown->cells.front());
    const auto description = main.descriptionTextView->attributedText().string();
    EXPECT_EQ(description.find('<'), std::string::npos) << description;
    EXPECT_NE(description.find("Marca de la casa."), std::string::npos) << description;

    auto window = std::make_shared<platform::ui::Window>();
    window->setRootViewController(shown);
    window->makeKeyAndVisible();
    // The rows get their frames here, before the picture is drawn.
    window->layoutIfNeeded();
    platform::ui::checkedPicture(*window, platform::testing::picturesFolder("search") / "poi-detail-page.png");
}

TEST_F(DetailPageTest, TheLocationNamesTheBuildingAndFloorOfTheOpenAirport) {
    const auto airports = view().fetch(
        platform::FetchRequest<_Airport>{_Airport::entityName, platform::key("icao") == writtenAirport().icao, {}});
    // The location row takes its names from the open airport, so the airport is set on the main
    // queue and the work this queues is run before the page is made.
    platform::onMain([&] { stored.manager->setCrtAirport(airports->front()); });
    executor.advanceBy(0);
    const auto shown = page(bare());
    auto& location = dynamic_cast<InfoTVCell&>(*shown->cells.back());
    EXPECT_EQ(location.label->attributedText().string().rfind("Terminal 1\nFloor ", 0), 0u);
    EXPECT_EQ(location.contentView().accessibilityLabel().rfind("Location: Terminal 1", 0), 0u);

    auto elsewhere = bare();
    // The row stays in the list, but with no floor to name it shows neither text nor spoken label,
    // not half a location.
    elsewhere->level = 123456;  // not a level of its building
    const auto elsewherePage = page(elsewhere);
    auto& iconOnly = dynamic_cast<InfoTVCell&>(*elsewherePage->cells.back());
    EXPECT_TRUE(iconOnly.label->attributedText().string().empty());
    EXPECT_EQ(iconOnly.contentView().accessibilityLabel(), "");
}

TEST_F(DetailPageTest, AWaitingTimeIsShownOnlyAsAMinuteCountAnIntegerHolds) {
    // Seconds become whole minutes, cut towards zero: 150 / 60 = 2.5 gives 2, and -150 gives -2
    // where rounding down would give -3.
    EXPECT_EQ(PoiDetailTViewController::waitingMinutes(59), 0);
    EXPECT_EQ(PoiDetailTViewController::waitingMinutes(150), 2);
    EXPECT_EQ(PoiDetailTViewController::waitingMinutes(-150), -2);
    // The two sides of the 64-bit limit of about 9.223e18: 9.2e18 minutes fit and 9.3e18 do not.
    // Converting a double beyond the range is undefined in C++, so the range has to be checked
    // before the conversion.
    EXPECT_EQ(PoiDetailTViewController::waitingMinutes(60 * 9.2e18), 9200000000000000000);
    EXPECT_FALSE(PoiDetailTViewController::waitingMinutes(60 * 9.3e18));
    EXPECT_FALSE(PoiDetailTViewController::waitingMinutes(1e300));
    EXPECT_FALSE(PoiDetailTViewController::waitingMinutes(-1e300));
    EXPECT_FALSE(PoiDetailTViewController::waitingMinutes(std::numeric_limits<double>::infinity()));
    // NaN compares false with everything, so a check that only looks for values too large or too
    // small would let it through.
    EXPECT_FALSE(PoiDetailTViewController::waitingMinutes(std::nan("")));
}

TEST_F(DetailPageTest, TheScreenReadersSelectionOfALinkRowOpensIt) {
    auto poi = bare();
    poi->pat_enlace_0 = std::string("https://brand.test/page");
    const auto shown = page(poi);
    ASSERT_EQ(rows(*shown), (Rows{"main", "separator", "web", "separator", "location"}));
    // The screen reader's own activation of a row: no finger tap makes it.
    shown->didSelectRow(*shown->tableView, {0, 2});
    executor.advanceBy(0);
    EXPECT_TRUE(opener->opened().empty()) << "without the screen reader a row selection does nothing";
    // From here on a selection counts as activation. Row 2 is the web link and row 1 a separator,
    // so exactly one address may be in the list at the end.
    platform::ui::Accessibility::setVoiceOverRunning(true);
    shown->didSelectRow(*shown->tableView, {0, 2});
    shown->didSelectRow(*shown->tableView, {0, 1});
    executor.advanceBy(0);
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://brand.test/page"}));
}

}  // namespace
}  // namespace palvexa
