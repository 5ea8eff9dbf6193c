// The element-comment tool over the map screen: opened by an element click only in debug mode,
// saves byte for byte into the comment file, closes with a downward swipe, and never loses or
// replaces entries when the file misbehaves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Common/Console.h"
#include "FixtureAirports.h"
#include "ViewControllers/PlcReporter/PlcClickRouting.h"
#include "ViewControllers/PlcReporter/PlcEntry.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::SimulatedUser;

// Opens the comment tool by simulated element clicks and checks the text on the screen, the
// comment file and the console lines against each other. SetUp stores one element, and this
// constant is the header that the tool must build from it, so the two have to be changed together.
// A test clicks, saves or swipes, and then reads the file as raw bytes. Presentations and
// dismissals need the store's executor to be advanced before they are complete.
const std::string kHeader = " Plc ID: 12, level: 0\n lon: -3.5\n lat: 40.47";

struct RecordingMap : SelectedMarkerMap {
    int unselections = 0;
    void unselectingPoi() override { ++unselections; }
};

// Binary mode keeps line ends as they are in the file. A file that can't be opened gives an empty
// text, just like an empty file.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlcReporterTest : public ::testing::Test {
protected:
    testing::StoredAirportsStore store;
    platform::testing::HardwareSandbox sandbox;
    std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
    std::shared_ptr<platform::ui::ViewController> mapScreen = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<RecordingMap> map = std::make_shared<RecordingMap>();
    std::vector<std::string> consoleLines;
    const std::filesystem::path file = PlcCommentFile::fileURL();

    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture
        // is gone.
        Console::setSink([this](const std::string& line) { consoleLines.push_back(line); });
        store.view->performAndWait([&] {
            auto element = store.view->insertNewObject<_Plc>();
            element->idPlc = 12;
            element->level = 0;
            element->lon = -3.5;
            element->lat = 40.47;
            // A failed ASSERT here leaves only the lambda, and SetUp would carry on without a
            // stored element.
            ASSERT_TRUE(store.view->save());
        });
        mapScreen->view()->setBackgroundColor(platform::ui::Color::rgb255(120, 160, 200));  // the map below
        window->setRootViewController(mapScreen);
        window->makeKeyAndVisible();
    }
    void TearDown() override { Console::setSink(nullptr); }

    // An element click on the map with this debug option; the tool when it opened.
    PlcReporterViewController* click(std::int64_t debugOption, std::int64_t idPlc = 12) {
        // The result is passed out through a captured variable, because the tool is presented
        // inside the store's block, where the element can be read.
        bool opened = false;
        store.view->performAndWait(
            [&] { opened = presentPlcReporter(debugOption, idPlc, *store.view, *mapScreen, map) != nullptr; });
        store.executor.advanceBy(1.0);  // the presentation's animation
        // The returned pointer and the screen must agree: a tool that is reported but not
        // presented, or the reverse, fails here.
        EXPECT_EQ(opened, mapScreen->presentedViewController() != nullptr);
        return dynamic_cast<PlcReporterViewController*>(mapScreen->presentedViewController());
    }
    // The comment box shows no text of its own to find it by: the tool names it.
    void save(PlcReporterViewController& tool, const std::string& comment) {
        // An empty comment types nothing but still taps the button, so whatever text is left in
        // the box is saved. Failed ASSERTs in this helper do not stop the calling test.
        if (!comment.empty()) {
            ASSERT_TRUE(SimulatedUser::type(tool.textView(), comment));
        }
        ASSERT_TRUE(platform::ui::ShownViews::tapText(*window, "Guardar Info"));
    }
    bool shows(const std::string& text) { return platform::ui::ShownViews::withText(*window, text) != nullptr; }
};

TEST_F(PlcReporterTest, AnElementClickOpensTheToolOverTheMapOnlyWithTheDebugBit) {
    // None of 0, 1, 4 and 5 contains the bit of value 2. The later click with 2 | 4 = 6 does, and
    // its extra bit does no harm.
    for (std::int64_t option : {0, 1, 4, 5}) EXPECT_EQ(click(option), nullptr) << option;
    EXPECT_EQ(click(2, 999), nullptr);  // no such element

    auto* tool = click(2 | 4);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->modalPresentationStyle(), platform::ui::ModalPresentationStyle::overCurrentContext);
    EXPECT_TRUE(shows(kHeader));
    const auto picture =
        platform::ui::checkedPicture(*window, platform::testing::picturesFolder("debug") / "plc-reporter.png").image();
    // The white panel on top, the map showing through the bottom 300 points.
    EXPECT_EQ(picture->pixel(5, picture->pixelHeight() / 2), 0xFFFFFFFFu);
    // The map's colour seen through the panel's free part: 120, 160 and 200 are 78, A0 and C8 in
    // hexadecimal, behind a full alpha of FF.
    EXPECT_EQ(picture->pixel(5, picture->pixelHeight() - 5), 0xFF78A0C8u);
}

TEST_F(PlcReporterTest, TwoSavesAddTwoEntriesByteForByteAndClearOnlyTheComment) {
    auto* tool = click(2);
    ASSERT_NE(tool, nullptr);
    save(*tool, "Lift out of order\nsince noon");
    EXPECT_EQ(tool->textView().text(), "");
    EXPECT_TRUE(shows(kHeader));
    save(*tool, "");

    // An entry is two line ends, the header, two line ends and the comment. Nothing follows the
    // comment, so the second entry begins with its own two line ends, and its empty comment leaves
    // two at the end.
    const std::string expected = "\n\n" + kHeader + "\n\nLift out of order\nsince noon" + "\n\n" + kHeader + "\n\n";
    EXPECT_EQ(contentsOf(file), expected);
    EXPECT_EQ(tool->text(), expected);
    // A console line would mean that a save had failed.
    EXPECT_TRUE(consoleLines.empty());
}

TEST_F(PlcReporterTest, ADownwardSwipeFirstHidesTheKeyboardThenClosesWithoutSavingAndUnselects) {
    auto* tool = click(2);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(SimulatedUser::type(tool->textView(), "never saved"));
    ASSERT_TRUE(platform::ui::Keyboard::shared().isVisible());

    // While the keyboard is visible a swipe only hides it: the tool stays open and the map is not
    // told. The same swipe closes the tool the second time.
    ASSERT_TRUE(SimulatedUser::swipe(*tool->view(), platform::ui::kSwipeDown));
    store.executor.advanceBy(1.0);
    EXPECT_FALSE(platform::ui::Keyboard::shared().isVisible());
    EXPECT_EQ(mapScreen->presentedViewController(), tool);
    EXPECT_EQ(map->unselections, 0);

    ASSERT_TRUE(SimulatedUser::swipe(*tool->view(), platform::ui::kSwipeDown));
    store.executor.advanceBy(1.0);
    EXPECT_EQ(mapScreen->presentedViewController(), nullptr);
    EXPECT_EQ(map->unselections, 1);
    // Not even an empty file may appear when nothing was saved.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PlcReporterTest, AFileThatDoesNotReadIsNeverReplacedAndSavingResumesOnceItReads) {
    // The last byte, E9, opens a three-byte sequence in UTF-8 and nothing follows it, so the text
    // can't be decoded.
    const std::string notUtf8 = "\n\n Plc ID: 1, level: 0\n lon: 1.0\n lat: 2.0\n\ncaf\xE9";
    // Opening a stream for writing doesn't create missing folders, so the parent must exist first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << notUtf8;

    auto* tool = click(2);
    ASSERT_NE(tool, nullptr);
    save(*tool, "first");
    EXPECT_EQ(contentsOf(file), notUtf8);
    EXPECT_EQ(tool->textView().text(), "first");  // kept for a later try
    EXPECT_EQ(consoleLines.size(), 1u);

    // The file is replaced with readable text while the tool stays open, so the next save has to
    // read it afresh.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "\n\nolder entry";
    // Types nothing: the "first" still in the box is what gets saved, after the older entry.
    save(*tool, "");
    EXPECT_EQ(contentsOf(file), "\n\nolder entry\n\n" + kHeader + "\n\nfirst");
}

TEST_F(PlcReporterTest, AFailedWriteKeepsTheEntryForTheNextSaveAndSaysSo) {
    auto* tool = click(2);
    ASSERT_NE(tool, nullptr);
    std::filesystem::create_directories(file);  // nothing can be renamed over a folder
    save(*tool, "lost?");
    EXPECT_EQ(consoleLines.size(), 1u);
    // Unlike after a failed read, the box is cleared here. The entry is already part of the tool's
    // own text and goes out with the next save.
    EXPECT_EQ(tool->textView().text(), "");

    // remove() deletes a folder only when it is empty, as this one is. After that the path is free
    // for the file.
    std::filesystem::remove(file);
    save(*tool, "no");
    // Both entries arrive in the order in which they were saved, each once.
    EXPECT_EQ(contentsOf(file), "\n\n" + kHeader + "\n\nlost?\n\n" + kHeader + "\n\nno");
}

TEST(PlcEntryTest, CoordinatesAreShortestExactDecimalsWithAPoint) {
    EXPECT_EQ(plcEntryHeader(7, -1, -3.0, 40.0), " Plc ID: 7, level: -1\n lon: -3.0\n lat: 40.0");
    // The sum of 0.1 and 0.2 is not exactly 0.3 as a double, and the header must show the digits
    // that tell them apart. The id is too large for 32 bits.
    EXPECT_EQ(plcEntryHeader(123456789012, 2, -3.5617892, 0.1 + 0.2),
              " Plc ID: 123456789012, level: 2\n lon: -3.5617892\n lat: 0.30000000000000004");
    EXPECT_EQ(plcEntry("H", ""), "\n\nH\n\n");
}

}  // namespace
}  // namespace palvexa
