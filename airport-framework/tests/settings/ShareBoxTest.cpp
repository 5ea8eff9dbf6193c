// The share-position box: its texts from the open airport, one link handed to the share sheet (the
// box closes on a phone once the sheet is up, stays on a pad), and the link read back as the place.
#include <gtest/gtest.h>

#include "Common/SharedLinkSettings.h"
#include "Model/Other Models/CustomLocation.h"
#include "Module/SharedPositionLink.h"
#include "SettingsUiTest.h"
#include "ViewControllers/Boxes/ShareLocationVController.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

class LivePosition : public UserPositionSource {
public:
    std::optional<InLocation> userPosition() const override { return position; }
    std::optional<InLocation> position;
};

class ShareBox : public testing::SettingsUiTest {
protected:
    ShareBox() {
        SharedLinkSettings links;
        links.allowedHosts = {"share.example.test"};
        SharedLinkSettings::use(links);
        map->airport = fixtureAirport("QXYZ");
    }
    ~ShareBox() override {
        SharedLinkSettings::use(SharedLinkSettings());
        Screen::main().reset();
    }

    // Placed at the bottom of the host as the map screen places its card, open.
    std::shared_ptr<ShareLocationVController> openBox(const InLocation& position) {
        auto box = std::make_shared<ShareLocationVController>(map, live);
        host->addChild(box);
        View& card = *box->view();
        card.setTranslatesAutoresizingMaskIntoConstraints(false);
        host->view()->addSubview(box->view());
        box->bottonPositionLayout = card.bottomAnchor().constraintEqualTo(host->view()->bottomAnchor(), -34);
        LayoutConstraint::activate({card.leadingAnchor().constraintEqualTo(host->view()->leadingAnchor()),
                                    card.trailingAnchor().constraintEqualTo(host->view()->trailingAnchor()),
                                    box->bottonPositionLayout});
        box->setLocation(position);
        box->closeAction = [this, weak = std::weak_ptr<ShareLocationVController>(box)] {
            ++closed;
            if (const auto shown = weak.lock()) {
                shown->view()->removeFromSuperview();
                shown->removeFromParent();
            }
        };
        window->layoutIfNeeded();
        return box;
    }
    static std::optional<CustomLocation> sharedPlace(const ActivityViewController& sheet) {
        if (sheet.activityItems().size() != 1) return std::nullopt;
        const auto link =
            SharedPositionLink::read(sheet.activityItems().front(), platform::Bundle::main().identifier());
        return link ? CustomLocation::withParams(link->queryItems) : std::nullopt;
    }

    std::shared_ptr<LivePosition> live = std::make_shared<LivePosition>();
    int closed = 0;
    const InLocation gate{2.5, 41.25, true, 10, 101};
};

TEST_F(ShareBox, OnAPhoneOneLinkGoesToTheSheetAndTheBoxCloses) {
    auto box = openBox(gate);
    EXPECT_EQ(box->titleLabel->text(), "My location");
    EXPECT_EQ(box->subtitleLabel->text().rfind("Terminal 1. Floor ", 0), 0u) << box->subtitleLabel->text();
    picture("share-box");

    live->position = InLocation{2.75, 41.5, true, 10, 100};  // the live position wins while indoor
    ASSERT_TRUE(SimulatedUser::tap(*box->button));
    pass();
    auto* sheet = dynamic_cast<ActivityViewController*>(host->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(closed, 1) << "closed once the sheet is up";
    // The share sheet stand-in draws nothing of its own; nothing of the box shows around it.
    const platform::ui::PictureProbes sheetShown(platform::ui::ViewRenderer::writePNG(
        *window, platform::testing::picturesFolder("settings") / "share-box-sheet.png"));
    EXPECT_TRUE(sheetShown.isPlain(window->bounds()));
    const auto place = sharedPlace(*sheet);
    ASSERT_TRUE(place);
    EXPECT_EQ(std::tuple(place->lon(), place->lat(), place->level()), std::tuple(2.75, 41.5, 100));
    sheet->finish("copy", true);
    pass();
    EXPECT_EQ(closed, 1);
}

TEST_F(ShareBox, OnAPadTheSheetHangsFromTheButtonAndTheBoxStays) {
    TraitCollection traits = Screen::main().traitCollection();
    traits.userInterfaceIdiom = UserInterfaceIdiom::pad;
    Screen::main().setTraitCollection(traits);
    auto box = openBox(gate);
    live->position = InLocation{0, 0, false};  // outdoor: the box's own position is shared
    ASSERT_TRUE(SimulatedUser::tap(*box->button));
    pass();
    auto* sheet =
        dynamic_cast<ActivityViewController*>(host->presentedViewController());  // the outermost parent presents
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), ModalPresentationStyle::popover);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sharedPlace(*sheet)->lon(), 2.5);
}

TEST_F(ShareBox, AnOutdoorPositionSharesNothingAndCloseWaitsForTheSlide) {
    auto box = openBox(InLocation{2.5, 41.25, false});
    live->position = gate;
    ASSERT_TRUE(SimulatedUser::tap(*box->button));
    pass();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    ASSERT_TRUE(SimulatedUser::tap(*box->closeButton));
    pass(0.5);
    EXPECT_EQ(closed, 0);
    pass(0.5);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace palvexa
