// The share-position box: its texts from the open airport, one link handed to the share sheet (the
// box closes on a phone once the sheet is up, stays on a pad), and the link read back as the place.
#include <gtest/gtest.h>

#include "Common/SharedLinkSettings.h"
#include "MapStandInScreen.h"
#include "Model/Other Models/CustomLocation.h"
#include "Module/SharedPositionLink.h"
#include "SettingsUiTest.h"
#include "ViewControllers/Boxes/ShareLocationVController.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "Common/Constants.h"

namespace palvexa {
namespace {

using namespace platform::ui;

class LivePosition : public UserPositionSource {
public:
    std::optional<InLocation> userPosition() const override { return position; }
    std::optional<InLocation> position;
};

// Counts the closes and takes the closed card away, as the map screen's opener does.
class Opener : public ShareLocationOpener {
public:
    void shareLocationClosed(ShareLocationVController& card) override {
        ++closed;
        card.view()->removeFromSuperview();
        card.removeFromParent();
    }
    int closed = 0;
};

class ShareBox : public testing::SettingsUiTest {
protected:
    // Replaces the base fixture's host with the map host, which later presents the share sheet.
    // Without an allowed host no link could be written, and the open airport supplies the building
    // name that floorText() looks for.
    ShareBox() {
        show(mapHost);
        SharedLinkSettings links;
        links.allowedHosts = {"share.example.test"};
        SharedLinkSettings::use(links);
        map->airport = fixtureAirport("QXYZ");
    }
    // Two tests change the main screen's traits and the constructor changes the link settings;
    // both are process-wide, so they are reset before the next test.
    ~ShareBox() override {
        SharedLinkSettings::use(SharedLinkSettings());
        Screen::main().reset();
    }

    // A bottom card over the map, slid in as the map screen opens it.
    std::shared_ptr<ShareLocationVController> openBox(const InLocation& position) {
        // The map, live position and opener are handed over at construction; the place is set
        // before open(), so the card slides in with its texts ready. One second covers the slide,
        // and the final layout gives the probes settled frames.
        auto box = std::make_shared<ShareLocationVController>(map, live, opener);
        box->addToViewController(*mapHost);
        box->setLocation(position);
        box->open();
        pass();
        window->layoutIfNeeded();
        return box;
    }
    // The building and floor the box names, as shown.
    std::optional<std::string> floorText() {
        // Matching by prefix leaves the floor's own name open; the first matching text wins, and
        // nullopt means the box names no place.
        for (const auto& text : ShownViews::texts(*window)) {
            if (text.starts_with("Terminal 1. Floor ")) return text;
        }
        return std::nullopt;
    }
    // Empty for anything but one shared item, for a link the module refuses and for parameters
    // that make no location, so one check on the result covers the whole path.
    static std::optional<CustomLocation> sharedPlace(const ActivityViewController& sheet) {
        if (sheet.activityItems().size() != 1) return std::nullopt;
        const auto link =
            SharedPositionLink::read(sheet.activityItems().front(), platform::Bundle::main().identifier());
        return link ? CustomLocation::withParams(link->queryItems) : std::nullopt;
    }

    std::shared_ptr<testing::MapStandInScreen> mapHost = std::make_shared<testing::MapStandInScreen>();
    std::shared_ptr<LivePosition> live = std::make_shared<LivePosition>();
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    // The place the box is usually opened with: indoor, building 10, floor 101.
    const InLocation gate{2.5, 41.25, true, 10, 101};
};

TEST_F(ShareBox, OnAPhoneOneLinkGoesToTheSheetAndTheBoxCloses) {
    auto box = openBox(gate);
    EXPECT_TRUE(ShownViews::withText(*window, "My location"));
    EXPECT_TRUE(floorText()) << ::testing::PrintToString(ShownViews::texts(*window));
    picture("share-box");

    // Differs from gate in longitude, latitude and floor (100, not 101), so the values read back
    // tell which of the two positions was shared.
    live->position = InLocation{2.75, 41.5, true, 10, 100};  // the live position wins while indoor
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "Share position"));
    pass();
    auto* sheet = dynamic_cast<ActivityViewController*>(mapHost->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(opener->closed, 1) << "closed once the sheet is up";
    // The share sheet stand-in draws nothing of its own; nothing of the box shows around it.
    const platform::ui::PictureProbes sheetShown(platform::ui::ViewRenderer::writePNG(
        *window, platform::testing::picturesFolder("settings") / "share-box-sheet.png"));
    EXPECT_TRUE(sheetShown.isPlain(window->bounds()));
    const auto place = sharedPlace(*sheet);
    ASSERT_TRUE(place);
    EXPECT_EQ(std::tuple(place->lon(), place->lat(), place->level()), std::tuple(2.75, 41.5, 100));
    // Finishing the sheet must not report a second close, so the count stays at 1.
    sheet->finish("copy", true);
    pass();
    EXPECT_EQ(opener->closed, 1);
}

TEST_F(ShareBox, IsABottomCardWhoseFontsFollowTheTextSizeUnlessTheHeightIsCompact) {
    auto box = openBox(gate);
    auto* share = ShownViews::withText(*window, "Share position");
    ASSERT_NE(share, nullptr);
    auto* shareButton = dynamic_cast<PreRouteButton*>(ShownViews::withAccessibilityLabel(*window, "Share position"));
    ASSERT_NE(shareButton, nullptr);
    EXPECT_EQ(share->superview(), shareButton) << "the route screens' button, its title beside its icon";
    const PictureProbes shown(ViewRenderer::render(*window));
    const Rect button = shareButton->convert(shareButton->bounds(), nullptr);
    EXPECT_TRUE(shown.hasColour({button.midX(), button.minY() + 0.5}, Constants::Color::blackCoorBlue, 60)) << "border";
    EXPECT_TRUE(shown.showsInkOf(shareButton->icon()));
    auto* title = ShownViews::withText<Label>(*window, "My location");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(floorText());
    auto* subtitle = ShownViews::withText<Label>(*window, *floorText());
    EXPECT_TRUE(shown.hasColour({box->view()->convert(box->view()->bounds(), nullptr).midX(),
                                 box->view()->convert(box->view()->bounds(), nullptr).minY() + 12.5},
                                Color::rgb255(204, 204, 204), 30))
        << "the bottom card's grabber";
    // A title size of 0 marks the case without a fixed size, where the fonts have to grow beyond
    // 18 and 16.
    struct Case {
        SizeClass height;
        double titleSize;
    };
    // Both cases use the same large text size, so the height class alone makes the difference:
    // regular gives scaled fonts, compact holds them at 18 and 16. The label pointers were found
    // before the loop, so the same labels have to change in place.
    for (const auto& c : {Case{SizeClass::regular, 0}, Case{SizeClass::compact, 18}}) {
        TraitCollection traits = Screen::main().traitCollection();
        traits.verticalSizeClass = c.height;
        traits.preferredContentSizeCategory = ContentSizeCategory::accessibilityLarge;
        Screen::main().setTraitCollection(traits);
        window->layoutIfNeeded();
        if (c.titleSize > 0) {
            EXPECT_EQ(title->font().pointSize(), c.titleSize);
            EXPECT_EQ(subtitle->font().pointSize(), 16);
        } else {
            EXPECT_GT(title->font().pointSize(), 18) << "scaled for a large text size";
            EXPECT_GT(subtitle->font().pointSize(), 16);
        }
    }
    // The loop ends with the compact case, which is therefore what the picture shows.
    picture("share-box-compact-height");
}

TEST_F(ShareBox, OnAPadTheSheetHangsFromTheButtonAndTheBoxStays) {
    // The idiom is set before the box is created, so the box lives on a pad from the start.
    TraitCollection traits = Screen::main().traitCollection();
    traits.userInterfaceIdiom = UserInterfaceIdiom::pad;
    Screen::main().setTraitCollection(traits);
    auto box = openBox(gate);
    live->position = InLocation{0, 0, false};  // outdoor: the box's own position is shared
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "Share position"));
    pass();
    auto* sheet =
        dynamic_cast<ActivityViewController*>(mapHost->presentedViewController());  // the outermost parent presents
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), ModalPresentationStyle::popover);
    EXPECT_EQ(opener->closed, 0);
    // 2.5 is the box's own longitude; the outdoor live position would have given 0.
    EXPECT_EQ(sharedPlace(*sheet)->lon(), 2.5);
}

TEST_F(ShareBox, AnOutdoorPositionSharesNothingAndCloseWaitsForTheSlide) {
    // The box's own place is outdoor and the live one is indoor, the reverse of the pad test, and
    // still no sheet comes: a good live position does not make up for an outdoor box.
    auto box = openBox(InLocation{2.5, 41.25, false});
    live->position = gate;
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "Share position"));
    pass();
    EXPECT_EQ(mapHost->presentedViewController(), nullptr);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "close"));
    // The close is reported somewhere between half a second and one second after the tap, when the
    // card has slid out, not at the tap itself.
    pass(0.5);
    EXPECT_EQ(opener->closed, 0);
    pass(0.5);
    EXPECT_EQ(opener->closed, 1);
}

}  // namespace
}  // namespace palvexa
