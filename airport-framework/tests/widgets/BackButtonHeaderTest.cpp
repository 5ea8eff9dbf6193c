// The white header with a back button that pushed screens share: the back button pops the screen,
// the title stands beside it, the header ends 62 points below the safe area's top over the content,
// the screens' metrics move the button, the content may hang below it at a gap, and the title follows
// the text size unless told not to. Pictures go to pictures/widgets/.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ViewControllers/Views/BackButtonHeader.h"
#include "WidgetTestScreen.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// Neither the root nor the header is painted this colour, so one probe tells which of them lies at
// a point: white means header, this blue means content.
const Color kContent = Color::rgb255(60, 120, 200);

// How the pushed screen builds its header; with `contentGap` the builder lays the content out.
struct HeaderChoice {
    // Left empty, as in `push({})`, this takes the defaults of Metrics, which the first test's 8,
    // 40, 17 and 20 points are measured against.
    BackButtonHeader::Metrics metrics;
    BackButtonHeader::TitleSize titleSize = BackButtonHeader::TitleSize::followsTextSize;
    // No value means that the screen pins the content itself. A gap of 0.0 is still a value, so it
    // goes through the builder and puts the content right at the header's lower edge.
    std::optional<double> contentGap{};
};

// A pushed screen: blue content under the header, which the header covers at the top.
class PushedScreen : public ViewController {
public:
    explicit PushedScreen(HeaderChoice choice) : choice_(choice) {}
    void loadView() override {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::white());
        content = std::make_shared<View>();
        content->setBackgroundColor(kContent);
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The content goes into the root before the header is built, so that the header comes to
        // lie over it and not under it.
        root->addSubview(content);
        if (choice_.contentGap) {
            header = BackButtonHeader::addTo(*root, back, "Parking", choice_.metrics, choice_.titleSize,
                                             {content, *choice_.contentGap});
        } else {
            header = BackButtonHeader::addTo(*root, back, "Parking", choice_.metrics, choice_.titleSize);
            // Without a gap the content runs from the root's very top, behind the header. Only
            // because of that can the white probe in the first test show that the header covers
            // something.
            LayoutConstraint::activateFormats({"|-0-[content]-0-|", "V:|-0-[content]-0-|"}, {{"content", content}});
        }
        // The navigation controller is asked for at the press, because the screen may load its
        // view before it has one to keep. The pop is not animated, so the stack has changed by the
        // time the tap returns.
        back->addAction([this](Control&) { navigationController()->popViewController(false); }, kTouchUpInside);
        setView(root);
    }

    std::shared_ptr<Button> back = std::make_shared<Button>();
    // Content and header are filled by loadView(), so they can be used only once the view is
    // loaded; push() has done that by the time it returns. The button exists from construction on.
    std::shared_ptr<View> content;
    BackButtonHeader header;

private:
    HeaderChoice choice_;
};

class BackButtonHeaderTest : public UiTest {
protected:
    // The main screen is shared by all tests in the program. Without the reset, the text size set
    // by the last test here would reach whichever test runs next.
    ~BackButtonHeaderTest() override { Screen::main().reset(); }

    // Expects the navigation controller to be shown already, since the layout pass starts from the
    // window. After it the frames can be measured without running any animation.
    std::shared_ptr<PushedScreen> push(HeaderChoice choice) {
        auto screen = std::make_shared<PushedScreen>(choice);
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

    // Must stay declared above `navigation`: members are initialised in this order, and the
    // navigation controller takes this one as its root.
    std::shared_ptr<ViewController> below = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(below);
};

TEST_F(BackButtonHeaderTest, TheBackButtonLeavesAndTheTitleStandsBesideItOnAWhiteHeader) {
    show(navigation);
    const auto screen = push({});
    const double safeTop = screen->view()->safeAreaInsets().top;

    auto* title = ShownViews::withText(*window, "Parking");
    ASSERT_NE(title, nullptr);
    const Rect titleFrame = testing::frameInWindow(*title);
    const Rect button = testing::frameInWindow(*screen->back);
    const Rect header = testing::frameInWindow(*screen->header.view);
    EXPECT_EQ(header.minY(), 0);
    EXPECT_EQ(header.maxY(), safeTop + 62);
    EXPECT_EQ(header.size.width, window->bounds().size.width);
    EXPECT_EQ(button.minX(), 8);
    EXPECT_EQ(button.size.width, 40);
    // With the 40-point button this puts its top at safeTop + 62 - 17 - 40, which is 5 points
    // below the safe area's top.
    EXPECT_EQ(button.maxY(), header.maxY() - 17);
    EXPECT_EQ(titleFrame.minX(), button.maxX() + 20);
    EXPECT_NEAR(titleFrame.midY(), button.midY(), 0.5);

    // The picture has to be written before the tap further down, which takes the pushed screen
    // away.
    const PictureProbes probes(testing::writePicture(*window, "widgets", "back-button-header"));
    EXPECT_TRUE(probes.showsDarkText(titleFrame));
    EXPECT_TRUE(probes.showsInk(button));
    // The point lies 10 points from the right edge at the title's height, where neither button nor
    // title background is needed to explain the white: the content reaches up to here too.
    EXPECT_TRUE(probes.hasColour({header.maxX() - 10, titleFrame.midY()}, Color::white()))
        << "the header covers the content";
    EXPECT_TRUE(probes.hasColour({200, header.maxY() + 40}, kContent));

    // PushedScreen sets no accessibility label, so the tap also depends on the button having one
    // after addTo().
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "back"));
    EXPECT_EQ(navigation->topViewController(), below.get());
}

TEST_F(BackButtonHeaderTest, TheScreensMetricsPlaceTheButtonAndTheTitle) {
    show(navigation);
    // The expectations below show the order of the five values: left edge 4, button side 44, gap
    // to the title 18, right margin 16, space under the button 8. The title therefore starts at 4
    // + 44 + 18 = 66.
    const auto screen = push({{4, 44, 18, 16, 8}});
    const Rect button = testing::frameInWindow(*screen->back);
    const Rect header = testing::frameInWindow(*screen->header.view);
    EXPECT_EQ(button.minX(), 4);
    EXPECT_EQ(button.size.width, 44);
    EXPECT_EQ(button.size.height, 44);
    EXPECT_EQ(button.maxY(), header.maxY() - 8);
    EXPECT_EQ(testing::frameInWindow(*screen->header.title).minX(), button.maxX() + 18);
    EXPECT_EQ(testing::frameInWindow(*screen->header.title).maxX(), header.maxX() - 16);
}

TEST_F(BackButtonHeaderTest, TheContentFillsTheScreenFromItsGapBelowTheHeader) {
    show(navigation);
    // Zero is tried as well as 22 because it must count as a gap given and not as none: the
    // content then starts at the header's lower edge, not at the top of the screen.
    for (const double gap : {0.0, 22.0}) {
        SCOPED_TRACE(gap);
        const auto screen = push({{}, BackButtonHeader::TitleSize::followsTextSize, gap});
        const Rect header = testing::frameInWindow(*screen->header.view);
        const Rect content = testing::frameInWindow(*screen->content);
        // For the gap of 22 the content starts at the safe area's top + 62 + 22 = 84 points below
        // it.
        EXPECT_EQ(content.minY(), header.maxY() + gap);
        EXPECT_EQ(content.maxY(), window->bounds().maxY());
        EXPECT_EQ(content.minX(), 0);
        EXPECT_EQ(content.size.width, window->bounds().size.width);

        const PictureProbes probes(
            testing::writePicture(*window, "widgets", "back-button-header-gap-" + std::to_string(int(gap))));
        EXPECT_TRUE(probes.hasColour({200, header.maxY() - 5}, Color::white())) << "the header lies over the content";
        EXPECT_TRUE(probes.hasColour({200, content.minY() + 20}, kContent));
        // Takes this round's screen off, so that the next one is again pushed straight onto
        // `below`.
        navigation->popViewController(false);
    }
}

TEST_F(BackButtonHeaderTest, TheTitleFollowsTheTextSizeOnlyWhenAsked) {
    const struct {
        BackButtonHeader::TitleSize titleSize;
        bool grows;
    } cases[] = {{BackButtonHeader::TitleSize::followsTextSize, true},
                 {BackButtonHeader::TitleSize::fixedWhenBuilt, false}};
    show(navigation);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grows);
        // The round before left the large accessibility size set. Without going back first, the
        // second title would already be built large and `before` would say nothing.
        Screen::main().reset();
        push({{}, c.titleSize});
        auto* title = ShownViews::withText(*window, "Parking");
        ASSERT_NE(title, nullptr);
        const double before = testing::frameInWindow(*title).size.height;

        // A changed copy is set back, so only the text size differs from the traits the title was
        // built with.
        TraitCollection traits = Screen::main().traitCollection();
        traits.preferredContentSizeCategory = ContentSizeCategory::accessibilityLarge;
        Screen::main().setTraitCollection(traits);
        // The new text size reaches the title's frame only through a layout pass, so this must
        // come before `after` is measured.
        window->layoutIfNeeded();
        const double after = testing::frameInWindow(*title).size.height;
        if (c.grows) {
            EXPECT_GT(after, before);
        } else {
            EXPECT_EQ(after, before);
        }
        navigation->popViewController(false);
    }
}

}  // namespace
}  // namespace palvexa
