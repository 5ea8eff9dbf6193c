// The white header with a back button that pushed screens share: the back button pops the screen,
// the title stands beside it, the header ends 62 points below the safe area's top over the content,
// and the screens' metrics move the button. Pictures go to pictures/widgets/.
#include <gtest/gtest.h>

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

const Color kContent = Color::rgb255(60, 120, 200);

// A pushed screen: blue content under the header, which the header covers at the top.
class PushedScreen : public ViewController {
public:
    explicit PushedScreen(BackButtonHeader::Metrics metrics) : metrics_(metrics) {}
    void loadView() override {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::white());
        content = std::make_shared<View>();
        content->setBackgroundColor(kContent);
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(content);
        header = BackButtonHeader::addTo(*root, back, "Parking", metrics_);
        LayoutConstraint::activateFormats({"|-0-[content]-0-|", "V:|-0-[content]-0-|"}, {{"content", content}});
        back->addAction([this](Control&) { navigationController()->popViewController(false); }, kTouchUpInside);
        setView(root);
    }

    std::shared_ptr<Button> back = std::make_shared<Button>();
    std::shared_ptr<View> content;
    BackButtonHeader header;

private:
    BackButtonHeader::Metrics metrics_;
};

class BackButtonHeaderTest : public UiTest {
protected:
    std::shared_ptr<PushedScreen> push(BackButtonHeader::Metrics metrics) {
        auto screen = std::make_shared<PushedScreen>(metrics);
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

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
    EXPECT_EQ(button.maxY(), header.maxY() - 17);
    EXPECT_EQ(titleFrame.minX(), button.maxX() + 20);
    EXPECT_NEAR(titleFrame.midY(), button.midY(), 0.5);

    const PictureProbes probes(testing::writePicture(*window, "widgets", "back-button-header"));
    EXPECT_TRUE(probes.showsDarkText(titleFrame));
    EXPECT_TRUE(probes.showsInk(button));
    EXPECT_TRUE(probes.hasColour({header.maxX() - 10, titleFrame.midY()}, Color::white()))
        << "the header covers the content";
    EXPECT_TRUE(probes.hasColour({200, header.maxY() + 40}, kContent));

    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "back"));
    EXPECT_EQ(navigation->topViewController(), below.get());
}

TEST_F(BackButtonHeaderTest, TheScreensMetricsPlaceTheButtonAndTheTitle) {
    show(navigation);
    const auto screen = push({4, 44, 18, 16, 8});
    const Rect button = testing::frameInWindow(*screen->back);
    const Rect header = testing::frameInWindow(*screen->header.view);
    EXPECT_EQ(button.minX(), 4);
    EXPECT_EQ(button.size.width, 44);
    EXPECT_EQ(button.size.height, 44);
    EXPECT_EQ(button.maxY(), header.maxY() - 8);
    EXPECT_EQ(testing::frameInWindow(*screen->header.title).minX(), button.maxX() + 18);
    EXPECT_EQ(testing::frameInWindow(*screen->header.title).maxX(), header.maxX() - 16);
}

}  // namespace
}  // namespace palvexa
