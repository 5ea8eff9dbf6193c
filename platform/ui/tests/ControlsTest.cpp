/*
 * Drives buttons, gestures, text input, switches and page controls through SimulatedUser and
 * checks what their targets, delegates and observers hear. The ControlsTest fixture shows a
 * Screen1 and adds controls to its root view, so that simulated touches can find them. Screen1 and
 * the delegates keep the calls they get in counters and lists, which the tests compare after each
 * step. The two button layout tests need no window: they build buttons on the stack and call
 * layoutSubviews themselves. The keyboard's end-of-animation notice comes only when the test
 * advances the executor.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/DeviceState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

class Screen1 : public ViewController {
public:
    void pressed() { ++presses; }
    // Takes the sender, unlike pressed, so that both forms of target method are exercised. The
    // title is read at the moment of the call and so shows the button's state at that time.
    void pressedBy(Button& button) { senders.push_back(button.currentTitle().value_or("")); }
    void tapped() { ++taps; }
    // Keeps the state with the vertical translation only; sideways movement is not recorded.
    void panned(PanGestureRecognizer& pan) { steps.push_back({pan.state(), pan.translation(nullptr).y}); }
    void swiped() { ++swipes; }
    int presses = 0, taps = 0, swipes = 0;
    std::vector<std::string> senders;
    std::vector<std::pair<GestureState, double>> steps;
};

class ControlsTest : public UiTest {
protected:
    ControlsTest() {
        screen = std::make_shared<Screen1>();
        show(screen);
        root = screen->view();
    }
    // Creates a control from its frame, given in the root view's coordinates, and adds it to the
    // root. T needs a constructor that takes a Rect.
    template <class T>
    std::shared_ptr<T> add(Rect frame) {
        auto view = std::make_shared<T>(frame);
        root->addSubview(view);
        return view;
    }
    std::shared_ptr<Screen1> screen;
    std::shared_ptr<View> root;
};

TEST_F(ControlsTest, ButtonsShowTheValuesOfTheirStateAndSendActionsToLivingTargetsOnce) {
    auto button = add<Button>(Rect(0, 0, 100, 44));
    button->setTitle("Play");
    button->setTitle("Playing", kStateSelected);
    button->setTitleColor(Color::black());
    // The four pixels match the 2 x 2 size. Their content does not matter, since the test tells
    // the two images apart by name.
    button->setImage(std::make_shared<Image>(2, 2, std::vector<std::uint32_t>(4), 1, "audioOff"));
    button->setImage(std::make_shared<Image>(2, 2, std::vector<std::uint32_t>(4), 1, "audioOn"), kStateSelected);
    button->addTarget(screen.get(), &Screen1::pressed, kTouchUpInside);
    button->addTarget(screen.get(), &Screen1::pressed, kTouchUpInside);  // the same pair again changes nothing
    button->addTarget(screen.get(), &Screen1::pressedBy, kTouchUpInside);

    EXPECT_EQ(button->titleLabel().text(), "Play");
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel().text(), "Playing");
    EXPECT_EQ(button->currentImage()->name(), "audioOn");
    EXPECT_EQ(button->currentTitleColor(), Color::black()) << "falls back to the normal state";
    EXPECT_EQ(Accessibility::spokenText(*button), "selected, Playing, button");

    ASSERT_TRUE(SimulatedUser::tap(*button));
    EXPECT_EQ(screen->presses, 1);
    // Both methods of the same target run on one tap, while the repeated pair ran once. The
    // sender's title is that of the selected state.
    EXPECT_EQ(screen->senders, std::vector<std::string>{"Playing"});

    button->setEnabled(false);
    EXPECT_FALSE(SimulatedUser::tap(*button)) << "a disabled button lets the touch through to nothing";
    EXPECT_EQ(Accessibility::spokenText(*button), "selected, Playing, button, dimmed");
    // Enabled again before it is hidden, so that the next failed tap can only come from the
    // hiding.
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(SimulatedUser::tap(*button));

    auto other = std::make_shared<Screen1>();
    auto orphan = add<Button>(Rect(0, 100, 100, 44));
    orphan->addTarget(other.get(), &Screen1::pressed, kTouchUpInside);
    // Drops the only owner. The button must not keep its target alive, and the tap still counts as
    // delivered because the button itself took the touch.
    other.reset();
    EXPECT_TRUE(SimulatedUser::tap(*orphan)) << "a gone target is skipped, not called";
}

TEST_F(ControlsTest, AButtonForcedRightToLeftShowsItsImageAfterItsTitle) {
    Button button(Rect(0, 0, 200, 44));
    button.setTitle("Go");
    // 400 pixels make up the 20 x 20 image.
    button.setImage(std::make_shared<Image>(20, 20, std::vector<std::uint32_t>(400, 0xFF000000U), 1));
    button.layoutSubviews();
    EXPECT_LT(button.imageView().frame().minX(), button.titleLabel().frame().minX());
    button.setSemanticContentAttribute(SemanticContentAttribute::forceRightToLeft);
    button.layoutSubviews();
    // With no insets the image begins exactly where the title ends.
    EXPECT_DOUBLE_EQ(button.imageView().frame().minX(), button.titleLabel().frame().maxX());
    // The middle of the pair, from the title's left edge to the image's right edge, must be at
    // 100, half of the 200 wide button. The tolerance leaves room for rounding.
    EXPECT_NEAR((button.titleLabel().frame().minX() + button.imageView().frame().maxX()) / 2, 100, 0.5)
        << "still centred together";
}

// Edge insets move the image and the title by half their difference, and an image larger than the room its
// insets leave shrinks to fit inside the button.
TEST_F(ControlsTest, EdgeInsetsPlaceTheImageAndTitleInsideTheButton) {
    // Makes an opaque square at scale 1, so the side is the same in pixels and in points.
    const auto square = [](double side) {
        const auto pixels = static_cast<size_t>(side * side);
        return std::make_shared<Image>(static_cast<int>(side), static_cast<int>(side),
                                       std::vector<std::uint32_t>(pixels, 0xFF000000U), 1);
    };
    struct Case {
        std::string name;
        Rect frame;
        std::string title;
        double imageSide;
        bool rightToLeft;
        // The insets are written top, left, bottom, right: {0, 40, 0, 20} is 40 left and 20 right.
        // The member title_ holds the title's insets, while title is its text.
        EdgeInsets content, image, title_;
        // Receives the frames of the button under test first, then those of a button without image
        // and title insets.
        std::function<void(const Rect& image, const Rect& title, const Rect& plainImage, const Rect& plainTitle)> check;
    };
    // In the second case the 40 wide button loses 10 on each side, which leaves 20, so the 30 wide
    // image shrinks to 20 x 20 at (10, 10).
    const std::vector<Case> cases{
        {"image after the title, 40 left and 20 right: 10 apart",
         Rect(0, 0, 200, 44),
         "Go",
         20,
         true,
         {9, 20, 9, 20},
         {0, 40, 0, 20},
         {},
         [](const Rect& image, const Rect& title, const Rect&, const Rect&) {
             // Right to left, the image would touch the title's end. Its insets move it by (40 -
             // 20) / 2 = 10, which becomes the gap.
             EXPECT_DOUBLE_EQ(image.minX(), title.maxX() + 10);
         }},
        {"an image larger than its inset room shrinks, centred",
         Rect(0, 0, 40, 40),
         "",
         30,
         false,
         {},
         {10, 10, 10, 10},
         {},
         [](const Rect& image, const Rect&, const Rect&, const Rect&) { EXPECT_EQ(image, Rect(10, 10, 20, 20)); }},
        {"title 10 left and -10 right: moved 10 along",
         Rect(0, 0, 200, 44),
         "Mi vuelo",
         20,
         false,
         {},
         {},
         {0, 10, 0, -10},
         [](const Rect& image, const Rect& title, const Rect& plainImage, const Rect& plainTitle) {
             // The title moves by (10 - -10) / 2 = 10, and the image must not follow it.
             EXPECT_EQ(image, plainImage);
             EXPECT_DOUBLE_EQ(title.minX(), plainTitle.minX() + 10);
         }},
    };
    for (const auto& c : cases) {
        // The plain button gets the same title, image, content insets and direction, so any
        // difference between the two comes from the image and title insets alone.
        Button plain(c.frame), button(c.frame);
        for (Button* b : {&plain, &button}) {
            if (!c.title.empty()) b->setTitle(c.title);
            b->setImage(square(c.imageSide));
            b->setContentEdgeInsets(c.content);
            if (c.rightToLeft) b->setSemanticContentAttribute(SemanticContentAttribute::forceRightToLeft);
        }
        button.setImageEdgeInsets(c.image);
        button.setTitleEdgeInsets(c.title_);
        plain.layoutSubviews();
        button.layoutSubviews();
        SCOPED_TRACE(c.name);
        c.check(button.imageView().frame(), button.titleLabel().frame(), plain.imageView().frame(),
                plain.titleLabel().frame());
        // Checked for every case on top of its own check, as insets could otherwise push the image
        // over an edge.
        const Rect image = button.imageView().frame();
        EXPECT_TRUE(image.minX() >= 0 && image.minY() >= 0 && image.maxX() <= c.frame.size.width &&
                    image.maxY() <= c.frame.size.height)
            << "the image stays inside the button";
    }
}

TEST_F(ControlsTest, GesturesReachTheirTargetsFromTheTouchedViewOutwards) {
    auto card = add<View>(Rect(0, 600, 390, 200));
    // The inner view has no recognizers of its own, so a touch on it has to be passed outwards to
    // the card.
    auto inner = std::make_shared<View>(Rect(10, 10, 50, 50));
    card->addSubview(inner);
    card->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(screen.get(), &Screen1::tapped));
    card->addGestureRecognizer(std::make_shared<PanGestureRecognizer>(screen.get(), &Screen1::panned));
    auto swipe = std::make_shared<SwipeGestureRecognizer>(screen.get(), &Screen1::swiped);
    swipe->setDirection(kSwipeUp);
    card->addGestureRecognizer(swipe);

    EXPECT_TRUE(SimulatedUser::tap(*inner));
    // The inner view covers (10, 610) to (60, 660) in the window, since the card starts at y 600.
    // The point (30, 630) therefore hits it as well.
    EXPECT_TRUE(SimulatedUser::tap(*window, Point{30, 630}));
    EXPECT_EQ(screen->taps, 2);
    // The recognizer accepts upward swipes only, so this one finds no taker and the count stays at
    // 0.
    EXPECT_FALSE(SimulatedUser::swipe(*inner, kSwipeDown));
    EXPECT_TRUE(SimulatedUser::swipe(*inner, kSwipeUp));
    EXPECT_EQ(screen->swipes, 1);

    auto pan = SimulatedUser::startPan(*card, {100, 150});
    ASSERT_TRUE(pan.isValid());
    pan.moveTo({100, 100});
    pan.end({100, 1});
    // Translations are measured from the start of the drag, not from the last step: 100 - 150 =
    // -50, then 1 - 150 = -149.
    EXPECT_EQ(screen->steps, (std::vector<std::pair<GestureState, double>>{
                                 {GestureState::began, 0}, {GestureState::changed, -50}, {GestureState::ended, -149}}));
}

// Writes down each proposed edit before answering, so refused edits are listed too. It refuses "!"
// and does not let an empty field return.
class SearchDelegate : public TextFieldDelegate {
public:
    bool textField(TextField&, TextRange range, const std::string& replacement) override {
        changes.push_back(std::to_string(range.location) + "+" + replacement);
        return replacement != "!";
    }
    bool textFieldShouldReturn(TextField& field) override { return !field.text().empty(); }
    void textFieldDidBeginEditing(TextField&) override { events.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { events.push_back("end"); }
    std::vector<std::string> changes, events;
};

TEST_F(ControlsTest, TypingGoesThroughTheDelegateAndTheKeyboardComesAndGoes) {
    auto field = add<TextField>(Rect(8, 60, 300, 44));
    field->setClearButtonMode(TextFieldViewMode::whileEditing);
    SearchDelegate delegate;
    field->setDelegate(&delegate);
    std::vector<std::string> keyboard;
    auto token = NotificationCenter::defaultCenter().addObserver("", &Keyboard::shared(), [&](const Notification& n) {
        // Notes the notification's name with the top edge of the keyboard's final frame, cut to a
        // whole number.
        keyboard.push_back(
            n.name + " " +
            std::to_string(static_cast<int>(Keyboard::frame(n.userInfo, kKeyboardFrameEndUserInfoKey)->minY())));
    });

    EXPECT_FALSE(SimulatedUser::pressReturn(*field)) << "not editing yet";
    ASSERT_TRUE(SimulatedUser::type(*field, "Ga!té"));
    EXPECT_EQ(field->text(), "Gaté");
    // The refused "!" was offered at position 2 and left no text behind, so "t" is offered at 2
    // again.
    EXPECT_EQ(delegate.changes, (std::vector<std::string>{"0+G", "1+a", "2+!", "2+t", "3+é"}));
    EXPECT_TRUE(field->isClearButtonShown());
    // The first edit brings up the keyboard and announces it at once. The matching DidShow comes
    // only after the animation's duration.
    EXPECT_EQ(keyboard, std::vector<std::string>{"platform.ui.keyboardWillShow 544"});
    executor.advanceBy(Keyboard::kAnimationDuration);
    EXPECT_EQ(keyboard.back(), "platform.ui.keyboardDidShow 544");

    // The clear button can be pressed because the field is being edited, holds text and uses the
    // whileEditing mode.
    ASSERT_TRUE(SimulatedUser::pressClear(*field));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(SimulatedUser::pressReturn(*field)) << "the delegate refuses an empty search";
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(keyboard.back(), "platform.ui.keyboardWillHide 844");
    // The observer holds a reference to the local keyboard list, so it has to be removed before
    // that list goes out of scope.
    NotificationCenter::defaultCenter().removeObserver(token);
}

// Refuses every request to stop editing, which sets the polite ways of ending it against removal
// from the window.
class StubbornDelegate : public TextFieldDelegate {
public:
    bool textFieldShouldEndEditing(TextField&) override { return false; }
};

TEST_F(ControlsTest, AFieldThatWillNotStopEditingStillLosesFocusWhenItLeavesTheScreen) {
    auto field = add<TextField>(Rect(8, 60, 300, 44));
    StubbornDelegate delegate;
    field->setDelegate(&delegate);
    ASSERT_TRUE(SimulatedUser::tap(*field));
    EXPECT_FALSE(field->resignFirstResponder());
    // Passing false only asks, so the delegate's refusal stands and the keyboard stays up.
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // Removal does not depend on the delegate's answer: a field outside the window cannot stay
    // first responder, and the keyboard goes with it.
    field->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(ControlsTest, LinksAndDetectedPhoneNumbersOpenThroughTheApplicationOnlyWhenNotEditable) {
    auto opener = std::make_shared<RecordingURLOpener>();
    Application::shared().setURLOpener(opener);
    auto text = add<TextView>(Rect(0, 0, 300, 200));
    AttributedString description("Fresh bread. ");
    TextAttributes link;
    link.link = "https://bakery.example.invalid";
    description.append("more information >", link);
    // The number is plain text without a link attribute. The phone number detector makes it a
    // link, and the tel: address drops the spaces.
    description.append(" Call +34 944 869 300.");
    text->setAttributedText(description);
    text->setDataDetectorTypes(kDetectPhoneNumber);

    EXPECT_FALSE(SimulatedUser::tapLink(*text, "https://bakery.example.invalid")) << "editable text views edit";
    text->setEditable(false);
    EXPECT_TRUE(SimulatedUser::tapLink(*text, "https://bakery.example.invalid"));
    EXPECT_TRUE(SimulatedUser::tapLink(*text, "tel:+34944869300"));
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://bakery.example.invalid", "tel:+34944869300"}));
    // The application object is shared and outlives this test, so the recorder is taken out again.
    Application::shared().setURLOpener(nullptr);
}

TEST_F(ControlsTest, SwitchesAndPageControlsChangeValueOnTaps) {
    auto toggle = add<Switch>(Rect(0, 0, 51, 31));
    auto pages = add<PageControl>(Rect(0, 40, 100, 20));
    int changes = 0;
    toggle->addAction([&](Control&) { ++changes; }, kValueChanged);
    pages->addAction([&](Control&) { ++changes; }, kValueChanged);
    pages->setNumberOfPages(2);

    EXPECT_TRUE(SimulatedUser::tap(*toggle));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(Accessibility::spokenText(*toggle), "on, button");
    EXPECT_TRUE(SimulatedUser::tap(*pages));
    // With two pages the first tap moves from page 0 to 1, and the second has nowhere to go and
    // sends no change.
    EXPECT_FALSE(SimulatedUser::tap(*pages)) << "no page after the last";
    EXPECT_EQ(pages->currentPage(), 1);
    // One change from the switch and one from the page control; the refused tap adds none.
    EXPECT_EQ(changes, 2);
    pages->setNumberOfPages(1);
    // Reducing the count to one page pulls the current page back from 1 to 0, the last that still
    // exists.
    EXPECT_EQ(pages->currentPage(), 0);
}

}  // namespace
}  // namespace platform::ui
