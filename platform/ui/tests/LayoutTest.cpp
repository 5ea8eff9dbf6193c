/*
 * Checks how constraints are written, activated and dropped, without running a layout pass. The
 * VisualFormat fixture puts two views in a root and parses format strings against a fixed set of
 * view and metric names; descriptions() turns the result into text, so expected lists are compared
 * in order. The last test builds constraints from anchors and checks which view holds each one and
 * which survive when a view leaves the tree.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

std::vector<std::string> descriptions(const Constraints& constraints) {
    std::vector<std::string> texts;
    for (const auto& c : constraints) texts.push_back(c->description());
    return texts;
}

class VisualFormat : public ::testing::Test {
protected:
    VisualFormat() {
        root->setLayoutName("root");
        // Both views need a superview because a format's `|` stands for its edge.
        for (const auto& view : {a, b}) root->addSubview(view);
    }
    // Formats can use m and p in place of numbers: "(>=m)" comes out as ">= ... + 64" between
    // views, and "@p" as "@250".
    Constraints parse(const std::string& format, std::uint32_t options = kFormatNone) {
        return LayoutConstraint::constraints(format, options, {{"m", 64}, {"p", 250}}, {{"a", a}, {"b", b}});
    }
    std::shared_ptr<View> root = std::make_shared<View>();
    std::shared_ptr<View> a = std::make_shared<View>();
    std::shared_ptr<View> b = std::make_shared<View>();
};

TEST_F(VisualFormat, TurnsFormatsIntoTheConstraintsTheyName) {
    struct Case {
        std::string format;
        std::vector<std::string> expected;
    };
    // A bare "-" means 20 points at the superview's edge and 8 between views. Trailing and bottom
    // edges are written from the superview's side, which keeps their constants positive. "V:"
    // turns a size in parentheses into a height.
    const std::vector<Case> cases{
        {"|-16-[a]-8-[b(44)]-16-|",
         {"a.leading == root.leading + 16", "b.leading == a.trailing + 8", "b.width == 44",
          "root.trailing == b.trailing + 16"}},
        {"V:|-0-[a]-(0@250)-|", {"a.top == root.top", "root.bottom == a.bottom @250"}},
        {"|-(>=m)-[a]-(>=m)-|", {"a.leading >= root.leading + 64", "root.trailing >= a.trailing + 64"}},
        {"V:[a(>=44)]-[b(==a@p)]", {"a.height >= 44", "b.top == a.bottom + 8", "b.height == a.height @250"}},
        {"V:[a(7)]-3.5-[b]", {"a.height == 7", "b.top == a.bottom + 3.5"}},
        {"H:|-[a][b]|", {"a.leading == root.leading + 20", "b.leading == a.trailing", "root.trailing == b.trailing"}},
        {"[a(>=24,<=m)]", {"a.width >= 24", "a.width <= 64"}},
    };
    for (const auto& c : cases) EXPECT_EQ(descriptions(parse(c.format)), c.expected) << c.format;
    // Parsing returns the constraints inactive; activating them is left to the caller.
    for (const auto& c : parse("|-8-[a]")) EXPECT_FALSE(c->isActive());
}

TEST_F(VisualFormat, AlignsNeighboursWhenAskedAndRefusesMalformedFormats) {
    EXPECT_EQ(descriptions(parse("[a]-[b]", kAlignAllCenterY)),
              (std::vector<std::string>{"b.leading == a.trailing + 8", "b.centerY == a.centerY"}));
    // Covers unknown view and metric names, unclosed or unopened brackets, and text after the
    // closing edge.
    for (const char* bad : {"[c]", "|-x-[a]", "[a", "a]", "|-8-[a]-|-", "[a(==q)]", "V:[a]-(8-[b]"}) {
        EXPECT_THROW(parse(bad), std::invalid_argument) << bad;
    }
    auto loose = std::make_shared<View>();
    EXPECT_THROW(LayoutConstraint::constraints("|-[v]", 0, {}, {{"v", loose}}), std::invalid_argument)
        << "a superview edge needs a superview";
}

TEST_F(VisualFormat, AListOfFormatsIsActivatedInOneCallAndAnUnknownNameThrows) {
    LayoutConstraint::activateFormats({"|-16-[a]-8-[b(m)]", "V:|-(p)-[a]"}, {{"a", a}, {"b", b}},
                                      {{"m", 44}, {"p", 12}});
    // The three are the leading edge of a, the spacing between a and b, and the top of a.
    EXPECT_EQ(root->constraints().size(), 3u) << "edges and spacing on the common ancestor";
    EXPECT_EQ(b->constraints().size(), 1u) << "the width on the view itself";
    EXPECT_THROW(LayoutConstraint::activateFormats({"[a]", "[q]"}, {{"a", a}}), std::invalid_argument);
}

TEST(LayoutConstraints, ActivateOnTheNearestCommonAncestorAndLeaveWithTheirViews) {
    auto root = std::make_shared<View>();
    auto card = std::make_shared<View>();
    auto title = std::make_shared<View>();
    auto icon = std::make_shared<View>();
    root->addSubview(card);
    card->addSubview(title);
    root->addSubview(icon);

    // The title sits inside the card and the icon directly in the root, so the root is the nearest
    // view that contains both. The inset below reaches no further than the card.
    auto aligned = title->centerYAnchor().constraintEqualTo(icon->centerYAnchor());
    auto height = title->heightAnchor().constraintEqualToConstant(30);
    auto inset = title->leadingAnchor().constraintEqualTo(card->safeAreaLayoutGuide().leadingAnchor(), 16);
    LayoutConstraint::activate({aligned, height, inset});
    EXPECT_EQ(aligned->installedOn(), root.get());
    EXPECT_EQ(height->installedOn(), title.get());
    EXPECT_EQ(inset->installedOn(), card.get());
    inset->setConstant(20);
    EXPECT_EQ(inset->constant(), 20);
    EXPECT_EQ(title->activeConstraintsInvolving().size(), 3u);

    // The height survives because it is held by the title itself and mentions no other view.
    title->removeFromSuperview();
    EXPECT_FALSE(aligned->isActive()) << "ties to views left behind go";
    EXPECT_FALSE(inset->isActive());
    EXPECT_TRUE(height->isActive()) << "the view's own constraints stay";

    auto stranger = std::make_shared<View>();
    // Creating a constraint between unrelated views is allowed; it is activation that throws, as
    // they share no ancestor.
    EXPECT_THROW(stranger->widthAnchor().constraintEqualTo(icon->widthAnchor())->setActive(true), std::logic_error);
    EXPECT_THROW(card->addConstraint(icon->widthAnchor().constraintEqualToConstant(5)), std::logic_error);
}

}  // namespace
}  // namespace platform::ui
