/*
 * Builds small view trees, runs layout passes over them and compares the resulting frames with
 * numbers worked out by hand or with a second tree solved from scratch. LayoutPass supplies the
 * window, a named root and the helpers that add views and activate constraints. Table cases run on
 * LayoutTables objects created inside a plain TEST, while other tests use the fixture directly.
 * Board is a larger tree on which edits made after a pass are checked. The usual order is to
 * attach the views, activate constraints between them, call layoutIfNeeded() and then read the
 * frames.
 */
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/testing/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/TextPainter.h"

namespace platform::ui {
namespace {

// Uses the same font that w() measures with, so a width computed from a text equals what the label
// asks for. Changing the font here alone breaks the expected widths, and the expected heights of
// 12 with them.
std::shared_ptr<Label> label(const std::string& text) {
    auto made = std::make_shared<Label>();
    made->setFont(Font::system(10));  // lines 12 points high
    made->setText(text);
    return made;
}

// What a label of the text measures across: the drawn width, rounded up to whole points.
double w(const std::string& text) { return std::ceil(*TextPainter::width(text, Font::system(10))); }

// A 390 x 844 window holding a container (`root`) and whatever views a case adds under their names.
class LayoutPass : public UiTest {
public:
    using UiTest::window;
    // The member initializers have already created `root` and `views` when this body runs. Root is
    // registered like any added view, so v("root") works in the case table.
    LayoutPass() {
        root->setLayoutName("root");
        views["root"] = root;
        window->addSubview(root);
        window->makeKeyAndVisible();
    }
    // Names the view, attaches it to `parent`, or to root when that is null, and records it for
    // v() and expectFrames(). A new V is made when no view is passed. Reusing a name replaces the
    // map entry, while the earlier view stays in the tree.
    template <class V = View>
    std::shared_ptr<V> add(const std::string& name, std::shared_ptr<V> view = std::make_shared<V>(),
                           View* parent = nullptr) {
        view->setLayoutName(name);
        // Leaves the placing to the constraints a case activates. Otherwise the view's current
        // frame would count as constraints too and compete with them.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        (parent ? parent : root.get())->addSubview(view);
        views[name] = view;
        return view;
    }
    // at() throws std::out_of_range for a name that was never added, where operator[] would insert
    // a null pointer that is then dereferenced.
    View& v(const std::string& name) { return *views.at(name); }
    static void on(std::initializer_list<std::shared_ptr<LayoutConstraint>> constraints) {
        LayoutConstraint::activate(constraints);
    }
    // The bottom and trailing constraints start from the container's edge, so a positive inset
    // moves each of the four edges inward. Insets run top, left, bottom, right: {10, 20, 30, 40}
    // in the 390 x 844 root gives x 20, y 10, width 390 - 20 - 40 = 330 and height 844 - 10 - 30 =
    // 804.
    void pin(View& view, EdgeInsets insets, View& to) {
        on({view.topAnchor().constraintEqualTo(to.topAnchor(), insets.top),
            view.leadingAnchor().constraintEqualTo(to.leadingAnchor(), insets.left),
            to.bottomAnchor().constraintEqualTo(view.bottomAnchor(), insets.bottom),
            to.trailingAnchor().constraintEqualTo(view.trailingAnchor(), insets.right)});
    }
    // Checks just the views listed, so a row may leave out frames it does not care about. Frames
    // are relative to each view's superview. The tolerance absorbs rounding in expected values
    // that come from divisions, such as 240 * w1 / all.
    void expectFrames(const std::map<std::string, Rect>& expected, const std::string& name) {
        for (const auto& [view, frame] : expected) {
            const Rect actual = v(view).frame();
            EXPECT_NEAR(actual.minX(), frame.minX(), 1e-6) << name << ": " << view;
            EXPECT_NEAR(actual.minY(), frame.minY(), 1e-6) << name << ": " << view;
            EXPECT_NEAR(actual.size.width, frame.size.width, 1e-6) << name << ": " << view;
            EXPECT_NEAR(actual.size.height, frame.size.height, 1e-6) << name << ": " << view;
        }
    }

    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 390, 844));
    std::map<std::string, std::shared_ptr<View>> views;
};

// `build` adds views and activates constraints on a fixture, and the test solves afterwards. The
// parameter type is LayoutPass&, but the cases downcast it with static_cast, so they must be run
// on a LayoutTables object.
struct LayoutCase {
    std::string name;
    std::function<void(LayoutPass&)> build;
    std::map<std::string, Rect> expected;
};

// The fixture's helpers, reachable from the case table.
class LayoutTables : public LayoutPass {
public:
    // Overriding the pure virtual function of ::testing::Test is what allows a test to create this
    // fixture as a local object. GoogleTest does not call SetUp() or TearDown() on an object made
    // that way.
    void TestBody() override {}
};

// Places a stack of three labels at (20, 100) in root, with 10 points of spacing. A width of 0
// adds no width constraint, so the stack is as wide as its content; a positive width is required,
// and the distribution has to fill it.
std::shared_ptr<StackView> stackOf(LayoutTables& t, StackDistribution distribution, double width) {
    auto stack = t.add<StackView>("stack", std::make_shared<StackView>());
    stack->setDistribution(distribution);
    stack->setSpacing(10);
    stack->setAlignment(StackAlignment::center);
    // The first element spells out std::pair and fixes the list's element type; the two braced
    // elements are converted to it.
    for (const auto& [name, text] : {std::pair{"s1", "aaaa"}, {"s2", "aaaaaaaa"}, {"s3", "aaaaaaaaaaaa"}}) {
        auto item = label(text);
        item->setLayoutName(name);
        stack->addArrangedSubview(item);
        // The labels enter through addArrangedSubview() and not through add(), so they are
        // registered by hand for expectFrames() to find. Their frames count from the stack, which
        // is why s1 is expected at x 0 and not 20.
        t.views[name] = item;
    }
    t.on({stack->leadingAnchor().constraintEqualTo(t.v("root").leadingAnchor(), 20),
          stack->topAnchor().constraintEqualTo(t.v("root").topAnchor(), 100)});
    if (width > 0) t.on({stack->widthAnchor().constraintEqualToConstant(width)});
    return stack;
}

// The table is built once, on the first call, after the widths it is computed from: the function's
// statics are initialized in the order they are reached. The build functions run later, each on
// the fixture passed in.
const std::vector<LayoutCase>& layoutCases() {
    // The stack's three labels measure w1, w2 and w3 across, with 10 points between them.
    static const double w1 = w("aaaa"), w2 = w("aaaaaaaa"), w3 = w("aaaaaaaaaaaa"), all = w1 + w2 + w3;
    // Both values belong to a stack 200 wide. `gap` splits what the labels leave free into two,
    // and `middle` is halfway between the centres of s1 and s3. With label widths of 20, 40 and
    // 60, for example, gap is 80 / 2 = 40, and middle is (10 + 170) / 2 = 90, so s2 begins at 90 -
    // 20 = 70.
    static const double gap = (200 - all) / 2, middle = (w1 / 2 + 200 - w3 / 2) / 2;
    // In the stack rows, filling equally gives each label (200 - 2 * 10) / 3 = 60 points, starting
    // at 0, 70 and 140. Filling proportionally shares 260 - 20 = 240 points in the ratio of the
    // measured widths.
    static const std::vector<LayoutCase> cases{
        {"pinned edges",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             t.pin(*t.add("a"), {10, 20, 30, 40}, t.v("root"));
         },
         {{"a", {20, 10, 330, 804}}}},
        // A scaled position counts from the nearest view holding both: here the card, 200 points down.
        {"scaled positions within a card",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto card = t.add("card");
             t.on({card->topAnchor().constraintEqualTo(t.v("root").topAnchor(), 200),
                   card->leadingAnchor().constraintEqualTo(t.v("root").leadingAnchor(), 100),
                   card->widthAnchor().constraintEqualToConstant(100),
                   card->heightAnchor().constraintEqualToConstant(100)});
             // Sets an attribute of `first` to half of the same kind of attribute of `second`. The
             // card's centre is at 50 in its own coordinates, so the icon's centre lands at 25 and
             // its 10-point frame starts at 20. Counted from root, the centre would be 0.5 * 150 =
             // 75, which is -25 inside the card.
             const auto scaled = [](View& first, LayoutAttribute attribute, View& second, LayoutAttribute of) {
                 return std::make_shared<LayoutConstraint>(LayoutItem{&first}, attribute, LayoutRelation::equal,
                                                           LayoutItem{&second}, of, 0.5, 0);
             };
             for (const auto* name : {"icon", "above", "below"}) {
                 auto view = t.add(name, std::make_shared<View>(), card.get());
                 t.on({view->widthAnchor().constraintEqualToConstant(10),
                       view->heightAnchor().constraintEqualToConstant(10)});
             }
             auto& icon = t.v("icon");
             auto& above = t.v("above");
             auto& below = t.v("below");
             // `above` depends on `below`, which was added after it, so the result must not depend
             // on the order of the views. Its top is 0.5 * 40 = 20 and its leading edge 0.5 * 0 =
             // 0.
             t.on({scaled(icon, LayoutAttribute::centerX, *card, LayoutAttribute::centerX),
                   scaled(icon, LayoutAttribute::centerY, *card, LayoutAttribute::centerY),
                   below.leadingAnchor().constraintEqualTo(card->leadingAnchor()),
                   below.topAnchor().constraintEqualTo(card->topAnchor(), 40),
                   scaled(above, LayoutAttribute::leading, below, LayoutAttribute::leading),
                   scaled(above, LayoutAttribute::top, below, LayoutAttribute::top)});
         },
         {{"card", {100, 200, 100, 100}},
          {"icon", {20, 20, 10, 10}},
          {"below", {0, 40, 10, 10}},
          {"above", {0, 20, 10, 10}}}},
        {"centred with a fixed size",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add("a");
             // The origin follows from the centres and the size: (390 - 100) / 2 = 145 across and
             // (844 - 44) / 2 = 400 down.
             t.on({a->centerXAnchor().constraintEqualTo(t.v("root").centerXAnchor()),
                   a->centerYAnchor().constraintEqualTo(t.v("root").centerYAnchor()),
                   a->widthAnchor().constraintEqualToConstant(100), a->heightAnchor().constraintEqualToConstant(44)});
         },
         {{"a", {145, 400, 100, 44}}}},
        {"aspect ratio and equal widths",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add("a");
             auto b = t.add("b");
             // No width is given as a number. The chain from root's leading edge to its trailing
             // edge spans 390, and equal widths split it into 195 each. Then a is 0.5 * 195 = 97.5
             // high and b is 2 * 97.5 + 10 = 205.
             t.on({a->leadingAnchor().constraintEqualTo(t.v("root").leadingAnchor()),
                   a->topAnchor().constraintEqualTo(t.v("root").topAnchor()),
                   b->leadingAnchor().constraintEqualTo(a->trailingAnchor()),
                   b->topAnchor().constraintEqualTo(a->topAnchor()),
                   b->trailingAnchor().constraintEqualTo(t.v("root").trailingAnchor()),
                   b->widthAnchor().constraintEqualTo(a->widthAnchor()),
                   a->heightAnchor().constraintEqualTo(a->widthAnchor(), 0.5, 0),
                   b->heightAnchor().constraintEqualTo(a->heightAnchor(), 2, 10)});
         },
         {{"a", {0, 0, 195, 97.5}}, {"b", {195, 0, 195, 205}}}},
        {"a label grows with its text and pushes its sibling",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add<Label>("a", label("grows"));
             auto b = t.add<Label>("b", label("next"));
             t.on({a->leadingAnchor().constraintEqualTo(t.v("root").leadingAnchor(), 16),
                   b->leadingAnchor().constraintEqualTo(a->trailingAnchor(), 8),
                   a->topAnchor().constraintEqualTo(t.v("root").topAnchor(), 16),
                   b->firstBaselineAnchor().constraintEqualTo(a->firstBaselineAnchor())});
             // The pass before the text change matters: the longer text has to replace a size that
             // was already solved. Without it the case would just measure the long text once. The
             // sibling has no top constraint; the shared baseline puts it at 16 because both
             // labels use the same font.
             t.root->layoutIfNeeded();
             a->setText("grows a lot longer");
         },
         {{"a", {16, 16, w("grows a lot longer"), 12}}, {"b", {16 + w("grows a lot longer") + 8, 16, w("next"), 12}}}},
        {"the lower hugging stretches",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add<Label>("a", label("aaaaaaaaaa"));
             auto b = t.add<Label>("b", label("bbbbbbbbbbbbbbbbbbbb"));
             // The two labels have to span 390 points between them, so one must grow past its
             // text. At 251 the first holds on to its text width more strongly than the second,
             // which takes the remainder.
             a->setContentHuggingPriority(251, LayoutAxis::horizontal);
             t.on({a->leadingAnchor().constraintEqualTo(t.v("root").leadingAnchor()),
                   b->leadingAnchor().constraintEqualTo(a->trailingAnchor()),
                   b->trailingAnchor().constraintEqualTo(t.v("root").trailingAnchor())});
         },
         {{"a", {0, 0, w("aaaaaaaaaa"), 12}}, {"b", {w("aaaaaaaaaa"), 0, 390 - w("aaaaaaaaaa"), 12}}}},
        {"the lower compression resistance gives way",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add<Label>("a", label("aaaaaaaaaa"));
             auto b = t.add<Label>("b", label("bbbbbbbbbbbbbbbbbbbb"));
             // The chain leaves 100 points for both labels, so one must be narrower than its text.
             // Lowering the second to 749 puts it below the first's untouched resistance, and it
             // gets 100 less the first's width.
             b->setContentCompressionResistancePriority(749, LayoutAxis::horizontal);
             t.on({a->leadingAnchor().constraintEqualTo(t.v("root").leadingAnchor()),
                   b->leadingAnchor().constraintEqualTo(a->trailingAnchor()),
                   b->trailingAnchor().constraintEqualTo(t.v("root").leadingAnchor(), 100)});
         },
         {{"a", {0, 0, w("aaaaaaaaaa"), 12}}, {"b", {w("aaaaaaaaaa"), 0, 100 - w("aaaaaaaaaa"), 12}}}},
        {"an optional constraint yields to a required one",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add("a");
             auto wish = a->widthAnchor().constraintEqualToConstant(500);
             // A width of 500 cannot be met under the required limit of 390 - 40 = 350. The
             // optional constraint still pulls the width as near to its constant as it can, so the
             // result is 350 and not some smaller width that the limit would also allow.
             wish->setPriority(kPriorityDefaultHigh);
             t.on({wish, a->widthAnchor().constraintLessThanOrEqualTo(t.v("root").widthAnchor(), -40),
                   a->heightAnchor().constraintEqualToConstant(10)});
         },
         {{"a", {0, 0, 350, 10}}}},
        {"guides: safe area and margins",
         [](LayoutPass& p) {
             auto& t = static_cast<LayoutTables&>(p);
             auto a = t.add("a");
             // The margins decide the sides: x 12 and width 390 - 12 - 12 = 366. The safe area
             // decides top and bottom: with 47 points above and 34 below, the height is 844 - 47 -
             // 34 = 763.
             t.v("root").setLayoutMargins({0, 12, 0, 12});
             t.on({a->topAnchor().constraintEqualTo(t.v("root").safeAreaLayoutGuide().topAnchor()),
                   a->bottomAnchor().constraintEqualTo(t.v("root").safeAreaLayoutGuide().bottomAnchor()),
                   a->leadingAnchor().constraintEqualTo(t.v("root").layoutMarginsGuide().leadingAnchor()),
                   a->trailingAnchor().constraintEqualTo(t.v("root").layoutMarginsGuide().trailingAnchor())});
         },
         {{"a", {12, 47, 366, 763}}}},
        {"stack: fill",
         [](LayoutPass& p) { stackOf(static_cast<LayoutTables&>(p), StackDistribution::fill, 0); },
         {{"stack", {20, 100, all + 20, 12}},
          {"s1", {0, 0, w1, 12}},
          {"s2", {w1 + 10, 0, w2, 12}},
          {"s3", {w1 + w2 + 20, 0, w3, 12}}}},
        {"stack: fill equally",
         [](LayoutPass& p) { stackOf(static_cast<LayoutTables&>(p), StackDistribution::fillEqually, 200); },
         {{"s1", {0, 0, 60, 12}}, {"s2", {70, 0, 60, 12}}, {"s3", {140, 0, 60, 12}}}},
        {"stack: fill proportionally",
         [](LayoutPass& p) { stackOf(static_cast<LayoutTables&>(p), StackDistribution::fillProportionally, 260); },
         {{"s1", {0, 0, 240 * w1 / all, 12}},
          {"s2", {240 * w1 / all + 10, 0, 240 * w2 / all, 12}},
          {"s3", {260 - 240 * w3 / all, 0, 240 * w3 / all, 12}}}},
        {"stack: equal spacing",
         [](LayoutPass& p) { stackOf(static_cast<LayoutTables&>(p), StackDistribution::equalSpacing, 200); },
         {{"s1", {0, 0, w1, 12}}, {"s2", {w1 + gap, 0, w2, 12}}, {"s3", {200 - w3, 0, w3, 12}}}},
        {"stack: equal centering",
         [](LayoutPass& p) { stackOf(static_cast<LayoutTables&>(p), StackDistribution::equalCentering, 200); },
         {{"s1", {0, 0, w1, 12}}, {"s2", {middle - w2 / 2, 0, w2, 12}}, {"s3", {200 - w3, 0, w3, 12}}}},
    };
    return cases;
}

TEST(LayoutPassTables, SolvesEachLayoutIntoItsFrames) {
    for (const auto& c : layoutCases()) {
        // A new fixture for each row keeps the views and constraints of one case out of the next.
        LayoutTables t;
        c.build(t);
        t.window->layoutIfNeeded();
        t.expectFrames(c.expected, c.name);
    }
}

// A board of departures: a header on the margins (hugging its text against a weaker stretch), a stack
// of three labels, a row of tiles (the first wishing to be 500 high, held to 300, against a weaker
// wish for 100), and a note on the header's baseline. Built the same
// way twice, one board edited after a pass and laid out again, the other edited before its first pass.
struct Board {
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 390, 844));
    std::shared_ptr<Label> header = label("Departures");
    std::shared_ptr<StackView> stack = std::make_shared<StackView>();
    std::vector<std::shared_ptr<Label>> gates{label("A1"), label("B22"), label("C333")};
    std::vector<std::shared_ptr<View>> tiles;
    std::shared_ptr<Label> note = label("boarding");
    // tileWidth, wish and noteGap are members because the edits change, switch off or replace them
    // after construction.
    std::shared_ptr<LayoutConstraint> tileWidth, wish, noteGap, stretch;

    // The header, stack and note join the root before constraints tie them together, since
    // activation needs a common ancestor. Text lines being 12 high, the first tile's top comes to
    // 20 + 12 + 8 + 12 + 10 = 62.
    Board() {
        for (const std::shared_ptr<View>& view : std::vector<std::shared_ptr<View>>{header, stack, note}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        root->setLayoutMargins({0, 16, 0, 16});
        for (const auto& gate : gates) stack->addArrangedSubview(gate);
        stack->setSpacing(6);
        stack->setAlignment(StackAlignment::center);
        LayoutConstraint::activate(
            {header->topAnchor().constraintEqualTo(root->topAnchor(), 20),
             header->leadingAnchor().constraintEqualTo(root->layoutMarginsGuide().leadingAnchor()),
             stack->topAnchor().constraintEqualTo(header->bottomAnchor(), 8),
             stack->leadingAnchor().constraintEqualTo(root->layoutMarginsGuide().leadingAnchor())});
        // The tiles must exist before the constraints on tiles[0] below, and the stack must
        // already be in the root, because the first tile hangs from its bottom edge.
        for (int i = 0; i < 4; ++i) addTile();
        // Setting one width sizes the whole row, as each later tile copies its left neighbour's.
        // At 60 points with gaps of 4, the four tiles start at 8, 72, 136 and 200.
        tileWidth = tiles[0]->widthAnchor().constraintEqualToConstant(60);
        wish = tiles[0]->heightAnchor().constraintEqualToConstant(500);
        // This priority is above the rival's 500, so the wish for 500 wins and is stopped by the
        // required ceiling of 300. The heights along the row are then 300, 155, 82.5 and 46.25.
        wish->setPriority(kPriorityDefaultHigh);
        noteGap = note->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 30);
        stretch = header->widthAnchor().constraintEqualToConstant(300);
        // 230 is weaker than the header's hugging, so the header stays as wide as its text. The
        // edit that lowers the hugging to 200 reverses the order and lets the width go to 300.
        stretch->setPriority(230);
        auto rival = tiles[0]->heightAnchor().constraintEqualToConstant(100);
        rival->setPriority(500);
        LayoutConstraint::activate({tileWidth, wish, stretch, rival,
                                    tiles[0]->heightAnchor().constraintLessThanOrEqualToConstant(300),
                                    tiles[0]->heightAnchor().constraintGreaterThanOrEqualToConstant(40), noteGap,
                                    note->firstBaselineAnchor().constraintEqualTo(header->firstBaselineAnchor())});
    }

    // Appends a tile to the row. The first is placed by the root and the stack; each later one by
    // its left neighbour, with half that height plus 5. An edit may call this on a finished board:
    // a fifth tile after a height of 46.25 is 28.125 high.
    void addTile() {
        auto tile = std::make_shared<View>();
        tile->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(tile);
        if (tiles.empty()) {
            LayoutConstraint::activate({tile->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 8),
                                        tile->topAnchor().constraintEqualTo(stack->bottomAnchor(), 10)});
        } else {
            // This reference points into `tiles`, so the push_back at the end has to come after
            // its last use: growing the vector may move its elements. Pushing last also makes
            // back() the neighbour and not the new tile.
            const auto& left = tiles.back();
            LayoutConstraint::activate({tile->leadingAnchor().constraintEqualTo(left->trailingAnchor(), 4),
                                        tile->topAnchor().constraintEqualTo(left->topAnchor()),
                                        tile->widthAnchor().constraintEqualTo(left->widthAnchor()),
                                        tile->heightAnchor().constraintEqualTo(left->heightAnchor(), 0.5, 5)});
        }
        tiles.push_back(tile);
    }

    // Every frame of the tree, in tree order.
    std::vector<Rect> frames() const {
        std::vector<Rect> found;
        // Walks the tree with an explicit stack of pending views. Taking from the back means
        // siblings come out last first, which does no harm because both boards are walked the same
        // way. Adding or removing a view changes the length of the list as well.
        std::vector<const View*> pending{root.get()};
        while (!pending.empty()) {
            const View* view = pending.back();
            pending.pop_back();
            found.push_back(view->frame());
            for (const auto& subview : view->subviews()) pending.push_back(subview.get());
        }
        return found;
    }
};

// `apply` has to work on a board that has been laid out and on one that has not, since the test
// uses it on both.
struct BoardEdit {
    std::string name;
    std::function<void(Board&)> apply;
};

// A pass that keeps its solver and changes only what changed finds the frames a new solver finds.
TEST(LayoutPassTables, ALayoutEditedAfterAPassMatchesOneSolvedAfresh) {
    const std::vector<BoardEdit> edits{
        {"a constant", [](Board& b) { b.tileWidth->setConstant(75); }},
        {"a constant on a guide",
         [](Board& b) {
             // The left margin goes from 16 to 40. The header and the stack follow because they
             // are tied to the margins guide, although no constraint of theirs is touched.
             b.root->setLayoutMargins({0, 40, 0, 16});
         }},
        {"deactivated", [](Board& b) { b.noteGap->setActive(false); }},
        {"deactivated and another activated",
         [](Board& b) {
             // The old width goes off before the new one comes on. Both are required, and the tile
             // could not be 60 wide and as wide as the header unless the two happened to agree.
             b.tileWidth->setActive(false);
             b.tileWidth = b.tiles[0]->widthAnchor().constraintEqualTo(b.header->widthAnchor());
             b.tileWidth->setActive(true);
         }},
        {"a priority lowered below its rival's", [](Board& b) { b.wish->setPriority(kPriorityDefaultLow); }},
        {"a priority raised and its constant met",
         [](Board& b) {
             // 120 lies between the required limits of 40 and 300, so the wish is met in full and
             // the row becomes 120, 65, 37.5 and 23.75 high.
             b.wish->setPriority(999);
             b.wish->setConstant(120);
         }},
        {"a view added", [](Board& b) { b.addTile(); }},
        {"a view removed",
         [](Board& b) {
             // No other tile is tied to the last one, so the rest of the row keeps its
             // constraints. Dropping it from `tiles` too keeps a later addTile() from attaching to
             // a view outside the tree.
             b.tiles.back()->removeFromSuperview();
             b.tiles.pop_back();
         }},
        {"a text grown", [](Board& b) { b.header->setText("Departures and arrivals"); }},
        {"a font grown", [](Board& b) { b.header->setFont(Font::system(20)); }},
        {"an arranged view hidden", [](Board& b) { b.gates[1]->setHidden(true); }},
        {"the stack's spacing and axis",
         [](Board& b) {
             b.stack->setSpacing(20);
             b.stack->setAxis(StackAxis::vertical);
         }},
        {"a hugging priority lowered below a stretch",
         [](Board& b) { b.header->setContentHuggingPriority(200, LayoutAxis::horizontal); }},
        {"several at once",
         [](Board& b) {
             b.tileWidth->setConstant(30);
             b.addTile();
             b.gates[0]->setText("A1 closing");
             b.noteGap->setConstant(50);
         }},
    };
    for (const auto& edit : edits) {
        Board kept;
        kept.root->layoutIfNeeded();
        // Taken between the first pass and the edit, so that the test can tell whether the edit
        // had any effect.
        const std::vector<Rect> before = kept.frames();
        edit.apply(kept);
        kept.root->layoutIfNeeded();
        Board fresh;
        edit.apply(fresh);
        fresh.root->layoutIfNeeded();
        // Guards the comparison that follows: if an edit did nothing, the kept and the fresh board
        // would agree without showing anything.
        EXPECT_NE(kept.frames(), before) << edit.name << ": the edit moves nothing";
        EXPECT_EQ(kept.frames(), fresh.frames()) << edit.name;
    }
}

TEST_F(LayoutPass, AScrollViewsContentReachesAsFarAsTheViewsInside) {
    auto scroll = add<ScrollView>("scroll", std::make_shared<ScrollView>());
    // Empty insets make the scroll view fill the root, 390 x 844, which is where the expected
    // content width comes from.
    pin(*scroll, {}, *root);
    auto tall = add("tall", std::make_shared<View>(), scroll.get());
    on({tall->topAnchor().constraintEqualTo(scroll->topAnchor(), 10),
        tall->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
        tall->widthAnchor().constraintEqualTo(scroll->widthAnchor()),
        tall->heightAnchor().constraintEqualToConstant(2000)});
    // Scrolling must not shift solved positions: `tall` is still expected at y 10 and not at 10 -
    // 300 = -290. The content's height is the lowest edge inside, 10 + 2000 = 2010.
    scroll->setContentOffset({0, 300});
    window->layoutIfNeeded();
    EXPECT_EQ(tall->frame(), Rect(0, 10, 390, 2000));
    EXPECT_EQ(scroll->contentSize(), (Size{390, 2010}));
}

TEST_F(LayoutPass, AConflictBreaksOneRequiredConstraintAndSaysWhichViewsOnce) {
    auto a = add("banner");
    auto b = add("badge");
    auto badgeWidth = b->widthAnchor().constraintEqualToConstant(50);
    on({a->widthAnchor().constraintEqualToConstant(100), badgeWidth});
    // Widths of 100 and 50 cannot also be equal. All three constraints are required, so no
    // priority settles it and one has to be broken; the expected message names this one.
    auto conflicting = a->widthAnchor().constraintEqualTo(b->widthAnchor());
    on({conflicting});
    ::testing::internal::CaptureStderr();
    // Two passes run while stderr is captured, so a message repeated by the second pass would make
    // the comparison fail.
    window->layoutIfNeeded();
    window->layoutIfNeeded();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "platform.ui: unable to satisfy the required constraints; breaking banner.width == badge.width "
              "between banner and badge\n");
    EXPECT_EQ(a->frame().size.width, 100);
    EXPECT_EQ(b->frame().size.width, 50);
    // Once the conflict is gone the constraint holds again.
    badgeWidth->setActive(false);
    // The broken equality was never deactivated. With the width of 50 gone it can be met again,
    // and it carries the banner's 100 over to the badge.
    window->layoutIfNeeded();
    EXPECT_EQ(b->frame().size.width, 100);
}

TEST_F(LayoutPass, RotationToLandscapeChangesTheFrames) {
    // Lets the root take on the window's new size. The bar is tied to the root's safe area, so it
    // would not follow the rotation if the root stayed at 390 x 844.
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    auto bar = add("bar");
    on({bar->leadingAnchor().constraintEqualTo(root->safeAreaLayoutGuide().leadingAnchor()),
        bar->trailingAnchor().constraintEqualTo(root->safeAreaLayoutGuide().trailingAnchor()),
        bar->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor()),
        bar->heightAnchor().constraintEqualToConstant(50)});
    window->layoutIfNeeded();
    // The bar's bottom sits 34 points above the window's: 844 - 34 - 50 = 760.
    EXPECT_EQ(bar->frame(), Rect(0, 760, 390, 50));
    // Bounds, insets and window frame all change before the next pass, so it sees one consistent
    // landscape state. The bar then starts at 47, is 844 - 47 - 47 = 750 wide and has its top at
    // 390 - 21 - 50 = 319.
    Screen::main().setBounds({0, 0, 844, 390});
    window->setWindowSafeAreaInsets({0, 47, 21, 47});
    window->setFrame({0, 0, 844, 390});
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), Rect(47, 319, 750, 50));
}

// A view that lines its two halves up side by side where the screen is short (landscape), one above
// the other elsewhere, switching its constraints when the size classes change.
class Halves : public View {
public:
    Halves() {
        for (const auto& half : {top, bottom}) {
            half->setTranslatesAutoresizingMaskIntoConstraints(false);
            addSubview(half);
        }
        // Together with the three shared constraints below, this set fixes both halves. In a 400 x
        // 200 view each half is 400 x 100 and the bottom one starts at y 100.
        stacked = {top->topAnchor().constraintEqualTo(topAnchor()),
                   bottom->topAnchor().constraintEqualTo(top->bottomAnchor()),
                   bottom->leadingAnchor().constraintEqualTo(leadingAnchor()),
                   top->widthAnchor().constraintEqualTo(widthAnchor()),
                   top->heightAnchor().constraintEqualTo(heightAnchor(), 0.5, 0)};
        // The alternative set: in a 400 x 200 view each half is 200 x 200 and the second one
        // starts at x 200.
        sideBySide = {top->topAnchor().constraintEqualTo(topAnchor()),
                      bottom->topAnchor().constraintEqualTo(topAnchor()),
                      bottom->leadingAnchor().constraintEqualTo(top->trailingAnchor()),
                      top->widthAnchor().constraintEqualTo(widthAnchor(), 0.5, 0),
                      top->heightAnchor().constraintEqualTo(heightAnchor())};
        // These hold in either arrangement, so they stay active and belong to neither list.
        LayoutConstraint::activate({top->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                    bottom->widthAnchor().constraintEqualTo(top->widthAnchor()),
                                    bottom->heightAnchor().constraintEqualTo(top->heightAnchor())});
        // Chooses the first arrangement. Without this call neither set would be active until the
        // traits changed.
        follow(traitCollection());
    }
    void traitCollectionDidChange(const TraitCollection&) override { follow(traitCollection()); }
    // Switches one set off before the other goes on, so the two are not active together; the top
    // half cannot be both the full width and half of it. Calling it again with the same traits
    // leaves the same set active.
    void follow(const TraitCollection& traits) {
        const bool shortScreen = traits.verticalSizeClass == SizeClass::compact;
        LayoutConstraint::deactivate(shortScreen ? stacked : sideBySide);
        LayoutConstraint::activate(shortScreen ? sideBySide : stacked);
    }
    std::shared_ptr<View> top = std::make_shared<View>();
    std::shared_ptr<View> bottom = std::make_shared<View>();
    Constraints stacked, sideBySide;
};

TEST_F(LayoutPass, SizeClassesChooseTheConstraintsAViewLaysOutBy) {
    auto halves = std::make_shared<Halves>();
    // The view is not passed through add(), so this frame remains in force and gives the halves
    // the size their constraints refer to.
    halves->setFrame({0, 0, 400, 200});
    root->addSubview(halves);
    window->layoutIfNeeded();
    EXPECT_EQ(halves->bottom->frame(), Rect(0, 100, 400, 100));
    TraitCollection landscape;
    landscape.verticalSizeClass = SizeClass::compact;
    // Just the size class changes; the view stays 400 x 200. The bottom half's move from (0, 100)
    // to (200, 0) therefore comes from the switch of constraints.
    Screen::main().setTraitCollection(landscape);
    window->layoutIfNeeded();
    EXPECT_EQ(halves->bottom->frame(), Rect(200, 0, 200, 200));
}

// A constant that moves (an animation, a text that grows) is re-solved in place.
TEST_F(LayoutPass, AMovedConstantMovesTheFramesThatDependOnIt) {
    auto a = add("a");
    auto b = add("b");
    auto width = a->widthAnchor().constraintEqualToConstant(100);
    on({width, a->heightAnchor().constraintEqualToConstant(20),
        b->leadingAnchor().constraintEqualTo(a->trailingAnchor(), 5),
        b->widthAnchor().constraintEqualTo(a->widthAnchor(), 0.5, 0),
        b->heightAnchor().constraintEqualTo(a->heightAnchor())});
    // The first round repeats the constant already set. After that, 40 puts b at x 45 with width
    // 20, and 300 puts it at 305 with width 150. The constraint stays active throughout, and a,
    // having no horizontal position of its own, is expected to stay at 0.
    for (const double constant : {100.0, 40.0, 300.0}) {
        width->setConstant(constant);
        window->layoutIfNeeded();
        EXPECT_EQ(b->frame(), Rect(constant + 5, 0, constant / 2, 20)) << constant;
    }
}

// Sums with a multiplier land within rounding of a whole point (390 × 1.1 is 429.00000000000006): the
// frame is that whole point exactly, on either side of zero; a half point or a tenth stays as solved.
TEST_F(LayoutPass, FramesWithinRoundingOfWholePointsAreWholeAndOthersStayAsSolved) {
    struct Case {
        double multiplier, constant;
        double width;  // each view ends where the root begins, so its left is minus its width
    };
    // Each width is 390 * multiplier + constant: 429 - 30 = 399, 136.5 + 0 = 136.5, 273 + 0.5 =
    // 273.5 and 130 + 0.1 = 130.1.
    const std::vector<Case> cases{{1.1, -30, 399}, {0.35, 0, 136.5}, {0.7, 0.5, 273.5}, {1.0 / 3, 0.1, 130.1}};
    std::vector<std::shared_ptr<View>> placed;
    for (const Case& c : cases) {
        auto a = add("a" + std::to_string(placed.size()));
        // Ending each view at the root's leading edge makes its x negative, so one frame checks
        // rounding on both sides of zero.
        on({a->trailingAnchor().constraintEqualTo(root->leadingAnchor()),
            a->widthAnchor().constraintEqualTo(root->widthAnchor(), c.multiplier, c.constant),
            a->topAnchor().constraintEqualTo(root->topAnchor()), a->heightAnchor().constraintEqualToConstant(10)});
        placed.push_back(a);
    }
    window->layoutIfNeeded();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(placed[i]->frame(), Rect(-cases[i].width, 0, cases[i].width, 10)) << cases[i].multiplier;
}

TEST_F(LayoutPass, TapsLandOnTheViewDrawnAtThePointAndNeverOnAnUnfiniteFrame) {
    auto button = add<Button>("button", std::make_shared<Button>());
    int taps = 0;
    button->addAction([&taps](Control&) { ++taps; }, kTouchUpInside);
    on({button->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 100),
        button->topAnchor().constraintEqualTo(root->topAnchor(), 200),
        button->widthAnchor().constraintEqualToConstant(80), button->heightAnchor().constraintEqualToConstant(40)});
    // Added after the button, the cover lies above it and takes its right half, x 140 to 180 and y
    // 200 to 240. It has no action, so a tap there must leave the count alone.
    auto cover = add("cover");
    on({cover->leadingAnchor().constraintEqualTo(button->leadingAnchor(), 40),
        cover->topAnchor().constraintEqualTo(button->topAnchor()), cover->widthAnchor().constraintEqualToConstant(40),
        cover->heightAnchor().constraintEqualToConstant(40)});
    struct Tap {
        Point at;
        // The running total expected after this tap, not the number of actions it sets off.
        int taps;
    };
    // The first and last points hit the button's uncovered half, x 100 to 140. (160, 220) and
    // (179, 239) fall on the cover, and (50, 220) misses both views.
    for (const Tap& tap :
         {Tap{{120, 220}, 1}, Tap{{160, 220}, 1}, Tap{{50, 220}, 1}, Tap{{179, 239}, 1}, Tap{{101, 201}, 2}}) {
        SimulatedUser::tap(*window, tap.at);
        EXPECT_EQ(taps, tap.taps) << tap.at.x << "," << tap.at.y;
    }
    // Gives the button an x that is not a number and hands its placing back to the frame. The
    // point where the first tap landed must now reach the root, and a tap aimed at the button
    // itself must report false.
    button->setFrame({std::nan(""), 0, 80, 40});
    button->setTranslatesAutoresizingMaskIntoConstraints(true);
    EXPECT_EQ(window->hitTest({120, 220}), root.get());
    EXPECT_FALSE(SimulatedUser::tap(*button));
}

}  // namespace
}  // namespace platform::ui
