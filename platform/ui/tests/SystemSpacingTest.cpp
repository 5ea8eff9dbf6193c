/*
 * Lays out two views in a window and checks how far apart system-spacing constraints put them.
 * Between two baselines the spacing is a line height of the lower label's font; in the other
 * pairings it is a multiple of 8 points. The fixture puts up the root and the upper label, a test
 * adds the second view with the rule to check, and frames are read after the window has been laid
 * out. The table test builds its own fixture for each row, while the other two tests get theirs
 * from gtest.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

// A 390 x 844 container with a 10-point label `upper` (lines 12 high, last baseline 9.6 below its top)
// at (16, 100) and `lower`, a 20-point label (lines 24 high, first baseline 19.2 below its top) or a
// plain view, 16 from the left.
class SystemSpacing : public UiTest {
public:
    SystemSpacing() {
        window->addSubview(root);
        window->makeKeyAndVisible();
        upper->setFont(Font::system(10));
        upper->setText("Now");
        place(upper, "upper");
        // Kept out of place(), which settles just the left edge: the vertical position of the
        // second view is what the tests are about.
        LayoutConstraint::activate({upper->topAnchor().constraintEqualTo(root->topAnchor(), 100)});
    }
    void place(const std::shared_ptr<View>& view, const std::string& name) {
        view->setLayoutName(name);
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The view joins root before its constraint is activated, so the constraint ties two views
        // of one tree.
        root->addSubview(view);
        LayoutConstraint::activate({view->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 16)});
    }
    std::shared_ptr<Label> lowerLabel() {
        auto label = std::make_shared<Label>();
        label->setFont(Font::system(20));
        label->setText("Take the lift");
        place(label, "lower");
        return label;
    }
    std::shared_ptr<View> lowerBox(double height) {
        auto box = std::make_shared<View>();
        place(box, "lower");
        // A plain view has no text to take a size from, so both sides are fixed here; otherwise a
        // bottom constraint would not settle its top.
        LayoutConstraint::activate(
            {box->heightAnchor().constraintEqualToConstant(height), box->widthAnchor().constraintEqualToConstant(40)});
        return box;
    }
    // A wish, weaker than any required constraint, to put the view's top at y.
    void pull(View& view, double y) {
        auto wish = view.topAnchor().constraintEqualTo(root->topAnchor(), y);
        // At 250 the wish gives way to a required rule but still draws the view as near to y as
        // that rule allows, which makes an inequality land on its limit.
        wish->setPriority(250);
        wish->setActive(true);
    }
    double top(const View& view) {
        // Frames follow from the constraints only once layout has run, so it is forced before
        // reading.
        window->layoutIfNeeded();
        return view.frame().minY();
    }

    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 390, 844));
    std::shared_ptr<Label> upper = std::make_shared<Label>();
};

// The fixture's helpers, reachable from the case table.
class SpacingTables : public SystemSpacing {
public:
    // gtest leaves TestBody pure virtual; this empty one lets the table test create the fixture as
    // a local object. gtest does not call SetUp or TearDown on such an object.
    void TestBody() override {}
};

struct SpacingCase {
    std::string name;
    std::function<double(SpacingTables&)> lay;  // lays the case out and gives the lower view's top
    double expectedTop;
};

TEST(SystemSpacingTables, PlaceTheLowerViewByTheSpacingTheFontsOrTheKitGive) {
    // The upper label's bottom, 112, less the 2.4 below its baseline: 109.6. For the first row
    // that gives 109.6 + 24 - 19.2 = 114.4.
    const double upperBaseline = 100 + 12 - 2.4;
    const std::vector<SpacingCase> cases{
        {"baseline below baseline: a line of the lower label's font",
         [](SpacingTables& t) {
             auto lower = t.lowerLabel();
             lower->firstBaselineAnchor()
                 .constraintEqualToSystemSpacingBelow(t.upper->lastBaselineAnchor())
                 ->setActive(true);
             return t.top(*lower);
         },
         upperBaseline + 24 - 19.2},
        {"top below a baseline, times 1.2: the standard spacing",
         [](SpacingTables& t) {
             auto lower = t.lowerBox(10);
             lower->topAnchor()
                 .constraintEqualToSystemSpacingBelow(t.upper->lastBaselineAnchor(), 1.2)
                 ->setActive(true);
             return t.top(*lower);
         },
         upperBaseline + 1.2 * 8},
        {"at least two spacings below, pulled up",
         [](SpacingTables& t) {
             auto lower = t.lowerBox(10);
             lower->topAnchor()
                 .constraintGreaterThanOrEqualToSystemSpacingBelow(t.upper->bottomAnchor(), 2)
                 ->setActive(true);
             t.pull(*lower, 0);
             return t.top(*lower);
         },
         112 + 16},
        {"at least two spacings below, pulled down",
         [](SpacingTables& t) {
             auto lower = t.lowerBox(10);
             lower->topAnchor()
                 .constraintGreaterThanOrEqualToSystemSpacingBelow(t.upper->bottomAnchor(), 2)
                 ->setActive(true);
             t.pull(*lower, 300);
             return t.top(*lower);
         },
         300},
        {"at most eight spacings above the safe area's bottom, pulled down",
         [](SpacingTables& t) {
             // The safe area ends at 844 - 34 = 810. A multiplier of -8 moves the limit up by 64
             // to 746, and the box's height of 60 puts its top at 686.
             auto lower = t.lowerBox(60);
             lower->bottomAnchor()
                 .constraintLessThanOrEqualToSystemSpacingBelow(t.root->safeAreaLayoutGuide().bottomAnchor(), -8)
                 ->setActive(true);
             t.pull(*lower, 844);
             return t.top(*lower);
         },
         844 - 34 - 64 - 60},
        {"at most one spacing below a baseline, pulled down: baselines from the fonts",
         [](SpacingTables& t) {
             // Upper's baseline is at 109.6 and a line of the lower font is 24, so the lower
             // baseline stops at 133.6. Its label is 24 high with 4.8 below the baseline, which
             // puts the top at 114.4.
             auto lower = t.lowerLabel();
             lower->lastBaselineAnchor()
                 .constraintLessThanOrEqualToSystemSpacingBelow(t.upper->firstBaselineAnchor())
                 ->setActive(true);
             t.pull(*lower, 844);
             return t.top(*lower);
         },
         100 + 9.6 + 24 - 24 + 4.8},
    };
    for (const auto& c : cases) {
        // A new fixture for each row keeps the constraints and views of one row from acting on the
        // next.
        SpacingTables t;
        EXPECT_NEAR(c.lay(t), c.expectedTop, 1e-6) << c.name;
    }
}

TEST_F(SystemSpacing, AfterAViewIsTheStandardSpacingInEachRelation) {
    auto after = std::make_shared<Label>();
    after->setFont(Font::system(10));
    after->setText("Next");
    place(after, "after");
    // The weak wish pulls the view to the left edge, so the at-least rule is what stops it,
    // exactly 8 after upper.
    const auto wish = after->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 0);
    wish->setPriority(250);
    wish->setActive(true);
    const auto rule = after->leadingAnchor().constraintGreaterThanOrEqualToSystemSpacingAfter(upper->trailingAnchor());
    rule->setActive(true);
    window->layoutIfNeeded();
    EXPECT_EQ(after->frame().minX(), upper->frame().maxX() + 8);

    // The old rule would also hold at 24, so it is switched off to leave the new equality as the
    // one rule that sets the gap. The wish stays active and loses again.
    rule->setActive(false);
    after->leadingAnchor().constraintEqualToSystemSpacingAfter(upper->trailingAnchor(), 3)->setActive(true);
    window->layoutIfNeeded();
    EXPECT_EQ(after->frame().minX(), upper->frame().maxX() + 24);
}

TEST_F(SystemSpacing, BetweenBaselinesFollowsTheLowerFontWhenItChanges) {
    auto lower = lowerLabel();
    const auto rule = lower->firstBaselineAnchor().constraintEqualToSystemSpacingBelow(upper->lastBaselineAnchor());
    rule->setActive(true);
    window->layoutIfNeeded();
    // Upper ends at 112 and lower starts at 114.4, so the lines clear each other by 2.4.
    EXPECT_GE(lower->frame().minY(), upper->frame().maxY()) << "the two lines overlap";

    // The constraint stays active and untouched; its spacing has to grow from 24 to 36 with the
    // font. The baseline moves to 109.6 + 36 = 145.6, and the top to 145.6 - 28.8 = 116.8.
    lower->setFont(Font::system(30));
    window->layoutIfNeeded();
    const double baseline = upper->frame().maxY() - 2.4;
    EXPECT_NEAR(lower->frame().minY() + 36 * 0.8, baseline + 36, 1e-6);
    // The names in the description are the layout names that place() gave the views.
    EXPECT_EQ(rule->description(), "lower.firstBaseline == upper.lastBaseline + 1 system spacing");
}

}  // namespace
}  // namespace platform::ui
