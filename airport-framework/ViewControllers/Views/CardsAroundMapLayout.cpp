/*
 * Prepares all the constraint sets in the constructor; later calls only switch whole sets and
 * change one constant. setCompact() and setOpen() are independent choices: one picks how the cards
 * and the visible map share the screen, the other whether the cards stand on or off it. They meet
 * in headerOpenConstraint_, which belongs to the open set but gets its constant from setCompact(),
 * also while the cards are closed.
 */
#include "ViewControllers/Views/CardsAroundMapLayout.h"

#include <map>
#include <string>

namespace palvexa {

using namespace platform::ui;

CardsAroundMapLayout::CardsAroundMapLayout(View& root, std::shared_ptr<View> map, std::shared_ptr<View> visibleMap,
                                           std::shared_ptr<View> header, std::shared_ptr<View> footer)
    : header_(header) {
    const std::map<std::string, std::shared_ptr<View>> views{
        {"mapViewContainer", map}, {"visibleMapContainer", visibleMap}, {"headerView", header}, {"footerView", footer}};
    const auto format = [&](const std::string& text) { return LayoutConstraint::constraints(text, 0, {}, views); };
    const auto add = [](Constraints& to, const Constraints& more) { to.insert(to.end(), more.begin(), more.end()); };

    add(always_, format("|-0-[mapViewContainer]-0-|"));
    add(always_, format("V:|-0-[mapViewContainer]-0-|"));
    add(always_, format("[visibleMapContainer]-0-|"));

    add(normalLayout_, format("|-0-[visibleMapContainer]"));
    add(normalLayout_, format("|-0-[headerView]-0-|"));
    add(normalLayout_, format("|-0-[footerView]-0-|"));
    add(normalLayout_, format("V:[headerView]-0-[visibleMapContainer]-0-[footerView]"));

    // The cards end 50 points before the root's centre: in a root 800 wide at 400 - 50 = 350,
    // where the visible map begins.
    compactLayout_ = {
        visibleMap->leadingAnchor().constraintEqualTo(header->trailingAnchor()),
        header->leadingAnchor().constraintEqualTo(root.safeAreaLayoutGuide().leadingAnchor()),
        footer->leadingAnchor().constraintEqualTo(root.safeAreaLayoutGuide().leadingAnchor()),
        header->trailingAnchor().constraintEqualTo(root.centerXAnchor(), -50),
        footer->trailingAnchor().constraintEqualTo(root.centerXAnchor(), -50),
    };
    add(compactLayout_, format("V:|-20-[visibleMapContainer]-20-|"));

    closeConstraints_ = {header->bottomAnchor().constraintEqualTo(root.topAnchor()),
                         footer->topAnchor().constraintEqualTo(root.bottomAnchor())};
    headerOpenConstraint_ = header->topAnchor().constraintEqualTo(root.topAnchor());
    // isOpen() asks the first of these, so the set must not be empty.
    openConstraints_ = {headerOpenConstraint_, footer->bottomAnchor().constraintEqualTo(root.bottomAnchor())};
}

void CardsAroundMapLayout::setCompact(bool compact) {
    header_->layer().setCornerRadius(compact ? 20 : 0);
    headerOpenConstraint_->setConstant(compact ? 10 : 0);
    // The old set goes first, since the two contradict each other: normal ties the header's
    // trailing edge to the root's, compact to the centre.
    LayoutConstraint::deactivate(compact ? normalLayout_ : compactLayout_);
    LayoutConstraint::activate(compact ? compactLayout_ : normalLayout_);
}

void CardsAroundMapLayout::setOpen(bool open) {
    LayoutConstraint::deactivate(open ? closeConstraints_ : openConstraints_);
    LayoutConstraint::activate(open ? openConstraints_ : closeConstraints_);
}

}  // namespace palvexa
