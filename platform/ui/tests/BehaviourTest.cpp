// Accessibility, animations on virtual time, trait changes and interactive transitions.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

// Records the calls it receives, so that a test can tell how often an escape arrived and which
// vertical size class was in force before each trait change.
class EscapingController : public ViewController {
public:
    bool accessibilityPerformEscape() override {
        ++escapes;
        // Returning true marks the gesture as handled, and SimulatedUser::escape then answers true
        // as well.
        return true;
    }
    void traitCollectionDidChange(const TraitCollection& previous) override {
        previousSizes.push_back(previous.verticalSizeClass);
    }
    int escapes = 0;
    std::vector<SizeClass> previousSizes;
};

// Puts an EscapingController on the window for each test. The default initialiser of screen runs
// before the constructor body, so screen already exists when show is called.
class BehaviourTest : public UiTest {
protected:
    BehaviourTest() {
        show(screen);
        root = screen->view();
    }
    std::shared_ptr<EscapingController> screen = std::make_shared<EscapingController>();
    std::shared_ptr<View> root;
};

TEST_F(BehaviourTest, TheReaderVisitsShownElementsInOrderAndStaysInsideAModalView) {
    auto title = std::make_shared<Label>();
    title->setText("My location");
    auto hiddenLabel = std::make_shared<Label>();
    hiddenLabel->setText("hidden");
    hiddenLabel->setHidden(true);
    auto badge = std::make_shared<View>();
    auto badgeText = std::make_shared<Label>();
    badgeText->setText("T1");
    badge->addSubview(badgeText);
    // Hides everything inside the badge from the reader, so "T1" must be missing from the spoken
    // list although its label is visible.
    badge->setAccessibilityElementsHidden(true);
    auto share = std::make_shared<Button>();
    share->setTitle("Share position");
    share->setAccessibilityHint("Sends a link");
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel().setText("Gate 12");
    // Called only for its effect: the detail label is asked for but gets no text. The cell must
    // still be spoken as "Gate 12", with no empty part joined on.
    cell->detailTextLabel();
    for (const auto& view : std::vector<std::shared_ptr<View>>{title, hiddenLabel, badge, share, cell})
        root->addSubview(view);

    std::vector<std::string> spoken;
    for (View* element : Accessibility::elements(*window)) spoken.push_back(Accessibility::spokenText(*element));
    // Three of the five added views are spoken. The hidden label and the badge drop out, and the
    // others keep the order in which they were added.
    EXPECT_EQ(spoken, (std::vector<std::string>{"My location", "Share position, button, Sends a link", "Gate 12"}));

    auto box = std::make_shared<View>();
    auto close = std::make_shared<Button>();
    close->setAccessibilityLabel("close");
    box->addSubview(close);
    // While the modal box is on the window, the title, the share button and the cell are no longer
    // listed, which leaves the close button as the single element.
    box->setAccessibilityViewIsModal(true);
    root->addSubview(box);
    ASSERT_EQ(Accessibility::elements(*window).size(), 1u);
    EXPECT_EQ(Accessibility::elements(*window).front(), close.get());

    Accessibility::post(Accessibility::Kind::screenChanged, close.get());
    Accessibility::announce("current selection: Terminal 1");
    ASSERT_EQ(Accessibility::posted().size(), 2u);
    EXPECT_EQ(Accessibility::posted()[0].element.get(), close.get());
    EXPECT_EQ(Accessibility::posted()[1].announcement, "current selection: Terminal 1");
}

TEST_F(BehaviourTest, AContainersElementListSetsTheReadingOrderAndMakesACellAContainer) {
    // A cell holding a title and a row of two buttons, added row first.
    auto cell = std::make_shared<TableViewCell>();
    auto row = std::make_shared<View>();
    auto first = std::make_shared<Button>();
    first->setTitle("Boreal");
    auto second = std::make_shared<Button>();
    second->setTitle("Austral");
    // The second button goes in before the first, so subview order and the wanted reading order
    // differ. Without this the test could not tell whether the element list had any effect.
    row->addSubview(second);
    row->addSubview(first);
    auto title = std::make_shared<Label>();
    title->setText("air companies");
    cell->contentView().addSubview(row);
    cell->contentView().addSubview(title);
    root->addSubview(cell);
    const auto spoken = [&] {
        std::vector<std::string> said;
        for (View* element : Accessibility::elements(*window)) said.push_back(Accessibility::spokenText(*element));
        return said;
    };
    // Without a list the cell is one element that joins the texts inside it in subview order. The
    // buttons add their titles but not the word "button".
    ASSERT_EQ(spoken(), (std::vector<std::string>{"Austral, Boreal, air companies"})) << "one element by default";

    // The lists nest: the cell names the title and then the row, and the row names its own
    // buttons. Both reverse the subview order, and each button is now spoken as an element of its
    // own.
    cell->setAccessibilityElements(std::vector<WeakRef<View>>{title.get(), row.get()});
    row->setAccessibilityElements(std::vector<WeakRef<View>>{first.get(), second.get()});
    EXPECT_EQ(spoken(), (std::vector<std::string>{"air companies", "Boreal, button", "Austral, button"}));

    second->setHidden(true);
    title->removeFromSuperview();
    // The superview and this variable were the two owners of the title. Once both let go, the weak
    // reference in the cell's list is empty and must be passed over.
    title.reset();
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Boreal, button"})) << "gone and hidden elements are skipped";

    // Clearing the list turns the cell back into one element, so "Boreal" is spoken without
    // "button". The row's own list no longer shows, and the second button is still hidden.
    cell->setAccessibilityElements(std::nullopt);
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Boreal"})) << "an element again without its list";
}

TEST_F(BehaviourTest, TheEscapeGestureGoesFromTheElementToItsScreen) {
    auto button = std::make_shared<Button>();
    auto card = std::make_shared<View>();
    card->addSubview(button);
    root->addSubview(card);
    // Neither the button nor the card handles the escape, so it travels up to the controller that
    // owns the root view.
    EXPECT_TRUE(SimulatedUser::escape(*button));
    EXPECT_EQ(screen->escapes, 1);
    auto loose = std::make_shared<Button>();
    // A button outside any view tree has no screen above it, so nobody handles the gesture.
    EXPECT_FALSE(SimulatedUser::escape(*loose));
}

TEST_F(BehaviourTest, AnimationsSetValuesAtOnceAndCompleteOnVirtualTimeUnlessStopped) {
    auto banner = std::make_shared<View>(Rect(0, -100, 300, 80));
    root->addSubview(banner);
    std::vector<bool> completions;
    View::animate(
        0.4, 0, {}, [&] { banner->setFrame(Rect(0, 20, 300, 80)); },
        [&](bool finished) { completions.push_back(finished); });
    // The model value changes as soon as the block has run. Only the completion waits for the
    // executor's clock, which the test moves to 0.39 and then to the full 0.4 seconds.
    EXPECT_EQ(banner->frame().minY(), 20);
    EXPECT_TRUE(View::isAnimating(*banner));
    executor.advanceBy(0.39);
    EXPECT_TRUE(completions.empty());
    executor.advanceBy(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});

    View::animateKeyframes(
        0.7, 0,
        [&] {
            View::addKeyframe(0, 0.5, [&] { banner->setAlpha(0); });
            View::addKeyframe(0.5, 0.5, [&] { banner->setCenter({150, 400}); });
        },
        [&](bool finished) { completions.push_back(finished); });
    // The keyframe blocks have run by now too, so the alpha is already 0 although no virtual time
    // has passed.
    EXPECT_EQ(banner->alpha(), 0);
    banner->layer().removeAllAnimations();
    EXPECT_FALSE(View::isAnimating(*banner));
    // The false completion is checked only after the executor has run its pending work, so the
    // test does not settle whether it arrives during the removal or from the queue.
    executor.runUntilIdle();
    EXPECT_EQ(completions, (std::vector<bool>{true, false}));
    // Moves past the 0.7 seconds the keyframes would have taken, to show that the planned end no
    // longer fires.
    executor.advanceBy(1);
    EXPECT_EQ(completions.size(), 2u) << "a stopped animation completes once";
}

TEST_F(BehaviourTest, LayerAnimationsRunUnderTheirKeysUntilTheirTimeIsOverOrTheyAreRemoved) {
    // The icon is never added to the window: layer animations run on the executor's clock without
    // one.
    auto icon = std::make_shared<View>();
    std::vector<bool> stops;
    LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.fromValue = 0;
    spin.toValue = 6.283185307179586;
    spin.duration = 0.8;
    spin.repeatCount = LayerAnimation::kRepeatForever;
    spin.didStop = [&](bool finished) { stops.push_back(finished); };
    icon->layer().add(spin, "rotation");
    LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.toValue = 0;
    fade.duration = 0.4;
    fade.didStop = [&](bool finished) { stops.push_back(finished); };
    icon->layer().add(fade, "fade");
    // After 1 second the 0.4 second fade has ended by itself and reported true. The spin has
    // passed its 0.8 seconds but repeats forever, so its key remains until it is removed, which
    // reports false.
    executor.advanceBy(1);
    EXPECT_EQ(icon->layer().animationKeys(), std::vector<std::string>{"rotation"});
    icon->layer().removeAllAnimations();
    EXPECT_TRUE(icon->layer().animationKeys().empty());
    EXPECT_EQ(stops, (std::vector<bool>{true, false}));
}

TEST_F(BehaviourTest, TraitChangesReachEveryControllerAndViewOnTheWindow) {
    class Watching : public View {
    public:
        void traitCollectionDidChange(const TraitCollection&) override { ++changes; }
        int changes = 0;
    };
    auto watcher = std::make_shared<Watching>();
    root->addSubview(watcher);
    auto child = std::make_shared<EscapingController>();
    // Only the controllers are linked. The test does not add the child's view to the root, so the
    // change has to reach the child through its parent controller.
    screen->addChild(child);
    TraitCollection landscape;
    landscape.verticalSizeClass = SizeClass::compact;
    Screen::main().setTraitCollection(landscape);
    Screen::main().setTraitCollection(landscape);  // no change, no call
    EXPECT_EQ(watcher->changes, 1);
    // The recorded value is the one before the change, hence regular, while the watcher's own
    // traits already read compact.
    EXPECT_EQ(screen->previousSizes, std::vector<SizeClass>{SizeClass::regular});
    EXPECT_EQ(child->previousSizes, std::vector<SizeClass>{SizeClass::regular});
    EXPECT_EQ(watcher->traitCollection().verticalSizeClass, SizeClass::compact);
}

// A sheet pulled up by a drag: the drag's distance decides whether it stays.
class PullUp : public TransitioningDelegate, public AnimatedTransitioning, public InteractiveTransitioning {
public:
    // One object fills all three roles, so the delegate methods hand out this. The test must keep
    // the object alive for as long as the sheet may use it.
    AnimatedTransitioning* animationControllerForPresented(ViewController&, ViewController&, ViewController&) override {
        return this;
    }
    // The interactive flag keeps its initial true here, so the presentation goes through
    // startInteractiveTransition rather than animateTransition.
    InteractiveTransitioning* interactionControllerForPresentation(AnimatedTransitioning&) override {
        return interactive ? this : nullptr;
    }
    double transitionDuration(TransitionContext*) override { return 0.7; }
    void animateTransition(TransitionContext& context) override { context.completeTransition(true); }
    void startInteractiveTransition(TransitionContext& context) override {
        // Keeps the context alive after this call returns, because release finishes the transition
        // later. A new presentation replaces the stored context.
        this->context = context.shared_from_this();
        context.containerView()->addSubview(context.viewController(TransitionKey::to)->view());
    }
    void release(double distance) {
        // The limit itself counts as far enough: 149 cancels and 150 finishes. In both branches
        // the outcome of the interaction is given first, and completeTransition then gets the
        // matching flag.
        if (distance < 150) {
            context->cancelInteractiveTransition();
            context->completeTransition(false);
        } else {
            context->finishInteractiveTransition();
            context->completeTransition(true);
        }
    }
    bool interactive = true;
    std::shared_ptr<TransitionContext> context;
};

TEST_F(BehaviourTest, AnInteractivePresentationFollowsTheDragAndGoesBackWhenCancelled) {
    auto log = std::make_shared<std::vector<std::string>>();
    PullUp pullUp;
    auto sheet = std::make_shared<LoggingController>("sheet", log);
    sheet->setModalPresentationStyle(ModalPresentationStyle::custom);
    sheet->setTransitioningDelegate(&pullUp);
    bool presented = false;
    screen->present(sheet, true, [&] { presented = true; });
    // A stored context proves that present started the interactive transition at once, without any
    // time being advanced.
    ASSERT_TRUE(pullUp.context);
    EXPECT_TRUE(pullUp.context->isInteractive());
    EXPECT_EQ(pullUp.context->view(TransitionKey::from), nullptr) << "the custom style leaves the presenter in place";
    pullUp.release(149);
    EXPECT_FALSE(presented);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->viewIfLoaded()->window(), nullptr);
    // A cancelled presentation goes from viewWillAppear straight to the disappearing calls. There
    // is no viewDidAppear, and the completion passed to present does not run.
    EXPECT_EQ(*log, (std::vector<std::string>{"sheet.viewDidLoad", "sheet.viewWillAppear", "sheet.viewWillDisappear",
                                              "sheet.viewDidDisappear"}));

    log->clear();
    screen->present(sheet, true, [&] { presented = true; });
    // The same sheet is presented again with its view already loaded, so the log holds no second
    // viewDidLoad.
    pullUp.release(150);
    EXPECT_TRUE(presented);
    EXPECT_EQ(screen->presentedViewController(), sheet.get());
    EXPECT_EQ(*log, (std::vector<std::string>{"sheet.viewWillAppear", "sheet.viewDidAppear"}));
}

TEST_F(BehaviourTest, TheShareSheetRecordsItsItemsAndReportsAfterClosing) {
    auto sheet =
        std::make_shared<ActivityViewController>(std::vector<std::string>{"https://example.invalid/position?lid=3"});
    std::vector<std::string> outcomes;
    sheet->setCompletionWithItemsHandler([&](std::optional<std::string> activity, bool completed) {
        outcomes.push_back(activity.value_or("none") + (completed ? " shared" : " cancelled"));
    });
    screen->present(sheet, true);
    // Lets the opening animation end before the sheet is finished.
    executor.advanceBy(0.3);
    EXPECT_EQ(sheet->activityItems().front(), "https://example.invalid/position?lid=3");
    sheet->finish("copy", true);
    // The handler must wait until the sheet has closed, so nothing is reported until another 0.3
    // seconds have passed.
    EXPECT_TRUE(outcomes.empty());
    executor.advanceBy(0.3);
    EXPECT_EQ(outcomes, std::vector<std::string>{"copy shared"});
    EXPECT_EQ(sheet->completedActivity(), "copy");

    TraitCollection pad;
    pad.userInterfaceIdiom = UserInterfaceIdiom::pad;
    Screen::main().setTraitCollection(pad);
    auto popover = std::make_shared<ActivityViewController>(std::vector<std::string>{"x"});
    // On the pad idiom the sheet is shown as a popover. This one has been given no source, so
    // present throws.
    EXPECT_THROW(screen->present(popover, true), std::logic_error) << "a popover needs something to point at";
}

}  // namespace
}  // namespace platform::ui
