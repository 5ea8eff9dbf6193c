// A small sample screen drives the kit as a person would: a navigation stack whose table rows push
// a detail screen, an alert, and a modal screen with a custom fade transition. The screens are laid
// out with constraints and drawn at each step into the build folder's pictures/ui/.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Shared by the buttons and the pixel checks, so that the expected colour follows the one drawn.
const Color kButtonBlue = Color::rgb255(0, 122, 255);

// The picture's colour at a point of the window, as 0 to 255 a channel over an opaque window.
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

Rgb colorAt(const Image& picture, Point point) {
    // Points are turned into pixels and cut to whole numbers: at scale 3 the point (12, 77) reads
    // pixel (36, 231). The top byte, alpha, is left out.
    const std::uint32_t pixel =
        picture.pixel(static_cast<int>(point.x * picture.scale()), static_cast<int>(point.y * picture.scale()));
    return {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255), static_cast<int>(pixel & 255)};
}

Rgb rgb(Color color) {
    // The half rounds to the nearest value. Without it a channel of 122 / 255 that comes back as
    // 121.99 would be cut to 121 and miss the drawn pixel.
    return {static_cast<int>(color.red * 255 + 0.5), static_cast<int>(color.green * 255 + 0.5),
            static_cast<int>(color.blue * 255 + 0.5)};
}

// Pixels of text drawn dark on a light ground, inside a rectangle of the window.
int darkPixels(const Image& picture, const Rect& rect) {
    int dark = 0;
    const double scale = picture.scale();
    for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale); ++y) {
        for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale); ++x) {
            const std::uint32_t pixel = picture.pixel(x, y);
            // All three channels must be below 128, so strong colours do not count as text: the
            // blue of the buttons fails on its blue channel.
            dark += ((pixel >> 16) & 255) < 128 && ((pixel >> 8) & 255) < 128 && (pixel & 255) < 128;
        }
    }
    return dark;
}

// The view must be in a window when this is called, since its bounds are converted to that
// window's coordinates.
Rect inWindow(const View& view) { return view.convert(view.bounds(), view.window()); }

std::shared_ptr<Button> makeButton(const std::string& title, Color background) {
    auto button = std::make_shared<Button>();
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(background);
    button->layer().setCornerRadius(8);
    // Otherwise the frame would be turned into constraints of its own, which would conflict with
    // those set by placeInTopBar.
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

// A button of 80 x 44 points in the top left corner of the safe area, `left` points in.
void placeInTopBar(View& root, Button& button, double left) {
    // The button must already be a subview of `root`, because constraints can only join views with
    // a common ancestor.
    LayoutConstraint::activate(
        {button.topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 8),
         button.leadingAnchor().constraintEqualTo(root.layoutMarginsGuide().leadingAnchor(), left),
         button.widthAnchor().constraintEqualToConstant(80), button.heightAnchor().constraintEqualToConstant(44)});
}

class DetailController : public LoggingController {
public:
    DetailController(std::string airport, Log log)
        : LoggingController("detail", std::move(log)), airport_(std::move(airport)) {}

    // Subviews are added before their constraints are activated, and setView comes last, when the
    // tree is complete.
    void loadView() override {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::white());
        name = std::make_shared<Label>();
        name->setText(airport_);
        name->setFont(Font::system(28, FontWeight::bold));
        name->setTranslatesAutoresizingMaskIntoConstraints(false);
        back = makeButton("Back", kButtonBlue);
        back->addTarget(this, &DetailController::backPressed, kTouchUpInside);
        root->addSubview(name);
        root->addSubview(back);
        placeInTopBar(*root, *back, 0);
        // The label is given only a position; its width and height come from its text, so its
        // frame fits the name closely.
        LayoutConstraint::activate(
            {name->topAnchor().constraintEqualTo(back->bottomAnchor(), 24),
             name->leadingAnchor().constraintEqualTo(root->layoutMarginsGuide().leadingAnchor())});
        setView(root);
    }
    // Needs the controller to be on a navigation stack, which is the case while its button can be
    // tapped.
    void backPressed() { navigationController()->popViewController(true); }

    std::shared_ptr<Label> name;
    std::shared_ptr<Button> back;

private:
    std::string airport_;
};

// Fades the presented screen in and out over half a second.
class FadeTransition : public TransitioningDelegate, public AnimatedTransitioning {
public:
    // One object serves both directions, so animateTransition has to find out for itself whether
    // it is presenting or dismissing.
    AnimatedTransitioning* animationControllerForPresented(ViewController&, ViewController&, ViewController&) override {
        return this;
    }
    AnimatedTransitioning* animationControllerForDismissed(ViewController&) override { return this; }
    // Has to agree with the 0.5 passed to both animations below.
    double transitionDuration(TransitionContext*) override { return 0.5; }
    void animateTransition(TransitionContext& context) override {
        ++runs;
        // Held by the completion blocks so that the context outlives this call and is still there
        // half a second later. Each branch must end in completeTransition, which tells the kit
        // that the transition is over.
        auto shared = context.shared_from_this();
        // An incoming view means a presentation. On dismissal there is none, as the custom style
        // left the list's view in place, and only the outgoing view is faded.
        if (View* incoming = context.view(TransitionKey::to)) {
            incoming->setFrame(context.containerView()->bounds());
            // Set before the animation so that the fade starts from nothing; inside the block it
            // would not be the starting value.
            incoming->setAlpha(0);
            // The context gives a raw pointer, while addSubview takes shared ownership, so the
            // view is fetched again through its controller.
            context.containerView()->addSubview(incoming->viewController()->view());
            View::animate(
                0.5, [incoming] { incoming->setAlpha(1); }, [shared](bool) { shared->completeTransition(true); });
        } else {
            View* outgoing = context.view(TransitionKey::from);
            View::animate(
                0.5, [outgoing] { outgoing->setAlpha(0); }, [shared](bool) { shared->completeTransition(true); });
        }
    }
    int runs = 0;
};

class AboutController : public LoggingController {
public:
    // The transition object is a member, so the address given to the kit stays valid as long as
    // this controller does. The custom style is what brings the delegate into use and keeps the
    // presenter's view on screen.
    explicit AboutController(Log log) : LoggingController("about", std::move(log)) {
        setModalPresentationStyle(ModalPresentationStyle::custom);
        setTransitioningDelegate(&fade);
    }
    void loadView() override {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::rgb255(242, 242, 247));
        close = makeButton("Close", Color::rgb255(255, 59, 48));
        close->addTarget(this, &AboutController::closePressed, kTouchUpInside);
        root->addSubview(close);
        placeInTopBar(*root, *close, 0);
        setView(root);
    }
    void closePressed() {
        // The note is written from the completion, so in the log it follows the screen's own
        // viewDidDisappear.
        dismiss(true, [this] { note("dismissed"); });
    }

    FadeTransition fade;
    std::shared_ptr<Button> close;
};

// Serves as its table's data source and delegate, and opens the other screens. It keeps the last
// detail, alert and about screen in fields, which lets a test inspect them even after they have
// been closed.
class AirportListController : public LoggingController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit AirportListController(Log log) : LoggingController("list", std::move(log)) {}

    void loadView() override {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::white());
        table = std::make_shared<TableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        table->setRowHeight(44);
        table->registerCell<TableViewCell>("airport");
        help = makeButton("Help", kButtonBlue);
        help->addTarget(this, &AirportListController::helpPressed, kTouchUpInside);
        about = makeButton("About", Color::rgb255(52, 199, 89));
        about->addTarget(this, &AirportListController::aboutPressed, kTouchUpInside);
        root->addSubview(table);
        root->addSubview(help);
        root->addSubview(about);
        placeInTopBar(*root, *help, 0);
        // The offset of 96 is the 80 points of the first button plus a gap of 16.
        placeInTopBar(*root, *about, 96);
        // The table hangs from the help button and not from the safe area, so it moves along if
        // the top bar changes.
        LayoutConstraint::activate(
            {table->topAnchor().constraintEqualTo(help->bottomAnchor(), 8),
             table->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
             table->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
             table->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor())});
        setView(root);
    }
    void viewDidLoad() override {
        LoggingController::viewDidLoad();
        // The table exists only once loadView has run, so it is connected here. The base call
        // above writes the log entry that the tests expect.
        table->setDataSource(this);
        table->setDelegate(this);
    }

    int numberOfRows(TableView&, int) override { return static_cast<int>(airports.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath indexPath) override {
        auto cell = t.dequeueReusableCell("airport", indexPath);
        cell->textLabel().setText(airports[indexPath.row()]);
        cell->setAccessibilityTraits(kTraitButton);
        return cell;
    }
    void didSelectRow(TableView& t, IndexPath indexPath) override {
        // Cleared before the push, so that no row is still selected when the user comes back.
        t.deselectRow(indexPath, true);
        detail = std::make_shared<DetailController>(airports[indexPath.row()], logRef());
        navigationController()->pushViewController(detail, true);
    }

    void helpPressed() {
        auto alert = std::make_shared<AlertController>("Help", "Tap an airport to see it.", AlertStyle::alert);
        alert->addAction(std::make_shared<AlertAction>("OK", AlertActionStyle::defaultStyle,
                                                       [this](AlertAction&) { note("help answered"); }));
        alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel));
        // Stored before it is presented, so that a test can reach the alert as soon as the tap
        // returns.
        shownAlert = alert;
        present(alert, true);
    }
    void aboutPressed() {
        // A new screen for each tap, so its count of transition runs starts at 0.
        aboutScreen = std::make_shared<AboutController>(logRef());
        present(aboutScreen, true);
    }
    Log logRef() { return log; }

    // The log passed on to the detail and about screens. The constructor moves its argument into
    // the base and leaves this field null, so the creator must set it before a row or the about
    // button is tapped.
    Log log;
    std::vector<std::string> airports{"Bilbao", "Madrid", "Vigo"};
    std::shared_ptr<TableView> table;
    std::shared_ptr<Button> help;
    std::shared_ptr<Button> about;
    std::shared_ptr<DetailController> detail;
    std::shared_ptr<AlertController> shownAlert;
    std::shared_ptr<AboutController> aboutScreen;
};

class SampleScreen : public UiTest {
protected:
    // The list's own log is filled in before the window shows anything. The navigation controller
    // adopts the list when it is built, which is why the parent entries come first in the log.
    SampleScreen() {
        list = std::make_shared<AirportListController>(log);
        list->log = log;
        navigation = std::make_shared<NavigationController>(list);
        show(navigation);
    }
    // Returns what happened since the last call. The shared vector is emptied in place and not
    // replaced, because the controllers hold the same one.
    std::vector<std::string> takeLog() {
        auto taken = *log;
        log->clear();
        return taken;
    }
    // Draws the window as it stands into pictures/ui/sample-<step>.png.
    ImageRef picture(const std::string& step) {
        return ViewRenderer::writePNG(*window, platform::testing::picturesFolder("ui") / ("sample-" + step + ".png"));
    }

    Log log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<AirportListController> list;
    std::shared_ptr<NavigationController> navigation;
};

std::vector<std::string> cellTexts(TableView& table) {
    std::vector<std::string> texts;
    for (TableViewCell* cell : table.visibleCells()) texts.push_back(cell->textLabel().text());
    return texts;
}

TEST_F(SampleScreen, ARowTapPushesTheDetailAndBackPopsItInThePlatformsOrder) {
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"list.willMove(parent)", "list.didMove(parent)", "list.viewDidLoad",
                                                   "list.viewWillAppear", "list.viewDidAppear"}));
    ASSERT_EQ(cellTexts(*list->table), (std::vector<std::string>{"Bilbao", "Madrid", "Vigo"}));
    auto shot = picture("1-list");
    // Kept until the end of the test, where the same spot is checked again after the way back.
    const Rect help = inWindow(*list->help);
    EXPECT_EQ(help, Rect(8, 55, 80, 44)) << "inside the margins, below the safe area's top";
    // Four points in at half height lies clear of both the rounded corners and the title.
    EXPECT_EQ(colorAt(*shot, {help.minX() + 4, help.midY()}), rgb(kButtonBlue));
    const Rect firstRow = inWindow(*list->table->cellForRow({0, 0}));
    // The help button ends at 55 + 44 = 99, and the gap of 8 puts the table at 107.
    EXPECT_EQ(firstRow, Rect(0, 107, 390, 44));
    EXPECT_GT(darkPixels(*shot, firstRow), 0) << "the row's text";

    // The tap runs only the first half of the push: the did-callbacks wait for the end of the
    // slide, which comes when the test moves the executor's clock on.
    ASSERT_TRUE(SimulatedUser::tap(*list->table->cellForRow({0, 1})));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"detail.willMove(parent)", "detail.viewDidLoad",
                                                   "list.viewWillDisappear", "detail.viewWillAppear"}));
    EXPECT_EQ(navigation->topViewController(), list->detail.get());
    executor.advanceBy(NavigationController::kSlideDuration);
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"list.viewDidDisappear", "detail.viewDidAppear", "detail.didMove(parent)"}));
    EXPECT_EQ(list->detail->name->text(), "Madrid");
    shot = picture("2-detail");
    const Rect name = inWindow(*list->detail->name);
    EXPECT_GT(darkPixels(*shot, name), 0) << "the name is drawn inside its frame";
    // Strips above, to the right and below, reaching 40 points past the name, would catch text
    // that spills out of its frame.
    for (const Rect& around : {Rect(name.minX(), name.minY() - 12, name.size.width + 40, 12),
                               Rect(name.maxX(), name.minY(), 40, name.size.height),
                               Rect(name.minX(), name.maxY(), name.size.width + 40, 12)}) {
        EXPECT_EQ(darkPixels(*shot, around), 0) << "and nowhere beside it";
    }
    EXPECT_FALSE(list->table->indexPathForSelectedRow());
    EXPECT_FALSE(SimulatedUser::isReachable(*list->help)) << "the list left the window";

    ASSERT_TRUE(SimulatedUser::tap(*list->detail->back));
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"detail.willMove(nil)", "detail.viewWillDisappear", "list.viewWillAppear"}));
    executor.advanceBy(NavigationController::kSlideDuration);
    // The parent link is given up last: willMove(nil) opened the pop and didMove(nil) closes it,
    // after both screens have had their appearance calls.
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"detail.viewDidDisappear", "list.viewDidAppear", "detail.didMove(nil)"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(list->detail->parent(), nullptr);
    shot = picture("3-list-again");
    EXPECT_EQ(colorAt(*shot, {help.minX() + 4, help.midY()}), rgb(kButtonBlue));
}

TEST_F(SampleScreen, TheAlertTakesTheReadersFocusAndRunsItsHandlerAfterClosing) {
    takeLog();
    // The middle of the help button: 8 + 40 and 55 + 22. Tapping by position shows that the touch
    // arrives where the button is drawn.
    ASSERT_TRUE(SimulatedUser::tap(*window, {48, 77})) << "where the help button is drawn";
    AlertController& alert = *list->shownAlert;
    executor.advanceBy(0.3);
    const auto shot = picture("4-alert");
    // White at 80 percent is 204, so the layer over the list darkens it by a fifth.
    EXPECT_EQ(colorAt(*shot, {4, 400}), (Rgb{204, 204, 204})) << "the list dimmed under the alert";
    EXPECT_EQ(colorAt(*shot, {195, 422}), rgb(Color::white())) << "the card in the middle";
    // A card of 270 points centred at 195 starts at 60, so 59 is the last point outside it.
    EXPECT_EQ(colorAt(*shot, {195 - 136, 422}), (Rgb{204, 204, 204})) << "270 points wide";
    EXPECT_EQ(navigation->presentedViewController(), &alert);
    std::vector<std::string> spoken;
    // The list behind is still drawn but adds no elements, so a screen reader meets the alert
    // alone, in the order title, message, actions.
    for (View* element : Accessibility::elements(*window)) spoken.push_back(Accessibility::spokenText(*element));
    EXPECT_EQ(spoken, (std::vector<std::string>{"Help", "Tap an airport to see it.", "OK, button", "Cancel, button"}));
    EXPECT_FALSE(SimulatedUser::tap(*list->about)) << "the alert lies over the list";

    ASSERT_TRUE(SimulatedUser::tapAlertAction(alert, "OK"));
    // Stops just short of the 0.3 seconds that the dismissal takes; the last hundredth then
    // completes it and runs the handler.
    executor.advanceBy(0.29);
    EXPECT_TRUE(takeLog().empty()) << "the handler waits for the dismissal";
    executor.advanceBy(0.01);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"list.help answered"});
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(SimulatedUser::tap(*list->about));
}

TEST_F(SampleScreen, TheAboutScreenComesAndGoesThroughItsCustomTransitionOverTheList) {
    takeLog();
    ASSERT_TRUE(SimulatedUser::tap(*list->about));
    AboutController& about = *list->aboutScreen;
    // The list has no entry here or later in this test: under a custom style it never disappears,
    // unlike in the full-screen test below.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"about.viewDidLoad", "about.viewWillAppear"}));
    EXPECT_EQ(about.fade.runs, 1);
    // The view holds its final alpha from the start of the animation; the fade lies in what is
    // drawn over time, so this value cannot tell how far it has come.
    EXPECT_EQ(about.viewIfLoaded()->alpha(), 1) << "animated values are set at once";
    EXPECT_TRUE(about.isBeingPresented());
    executor.advanceBy(0.5);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"about.viewDidAppear"}) << "a custom style keeps the list on screen";
    const auto shot = picture("5-about");
    EXPECT_EQ(colorAt(*shot, {inWindow(*about.close).minX() + 4, inWindow(*about.close).midY()}), (Rgb{255, 59, 48}));
    // A point far from the button, where only the background of the about screen can show.
    EXPECT_EQ(colorAt(*shot, {300, 600}), (Rgb{242, 242, 247}));
    EXPECT_FALSE(about.isBeingPresented());
    EXPECT_EQ(about.presentingViewController(), navigation.get()) << "the outermost controller presents";

    ASSERT_TRUE(SimulatedUser::tap(*about.close));
    // The same object has now run in both directions, once for each.
    EXPECT_EQ(about.fade.runs, 2);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"about.viewWillDisappear"});
    executor.advanceBy(0.5);
    // The screen has already been told that it disappeared when the dismissal's completion adds
    // its note.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"about.viewDidDisappear", "about.dismissed"}));
    EXPECT_EQ(about.presentingViewController(), nullptr);
    EXPECT_EQ(about.viewIfLoaded()->window(), nullptr);
}

TEST_F(UiTest, FullScreenPresentationAndDismissalTellBothControllersInThePlatformsOrder) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto first = std::make_shared<LoggingController>("A", log);
    show(first);
    // Drops the entries from showing the first controller, so that the log begins with the
    // presentation.
    log->clear();
    auto second = std::make_shared<LoggingController>("B", log);
    second->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    bool presented = false;
    first->present(second, true, [&] { presented = true; });
    EXPECT_EQ(*log, (std::vector<std::string>{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}));
    executor.advanceBy(0.3);
    EXPECT_TRUE(presented);
    // A full-screen presentation takes the presenter's view out of the window once it has ended,
    // so the presenter gets appearance calls too.
    EXPECT_EQ(first->viewIfLoaded()->window(), nullptr);
    log->clear();

    // Without animation all four calls arrive before dismiss returns, so the clock is not moved.
    second->dismiss(false);
    EXPECT_EQ(*log, (std::vector<std::string>{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear",
                                              "A.viewDidAppear"}));
    EXPECT_EQ(first->viewIfLoaded()->window(), window.get());
}

TEST_F(UiTest, APresenterMustBeOnScreenAndFreeAndAPushedControllerNewToTheStack) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto offScreen = std::make_shared<LoggingController>("off", log);
    // This controller is in no window, so the request is dropped without an exception and nothing
    // is recorded as presented.
    offScreen->present(std::make_shared<ViewController>(), false);
    EXPECT_EQ(offScreen->presentedViewController(), nullptr);

    auto root = std::make_shared<ViewController>();
    show(root);
    auto sheet = std::make_shared<ViewController>();
    root->present(sheet, false);
    // The second request is ignored and the first sheet stays; it is neither replaced nor queued
    // in its place.
    root->present(std::make_shared<ViewController>(), false);
    EXPECT_EQ(root->presentedViewController(), sheet.get()) << "one presentation at a time";

    auto top = std::make_shared<ViewController>();
    NavigationController navigation(top);
    // The root is already on the stack, and adding it twice is an error that throws, unlike the
    // refused presentations above.
    EXPECT_THROW(navigation.pushViewController(top, false), std::logic_error);
}

}  // namespace
}  // namespace platform::ui
