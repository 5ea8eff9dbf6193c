/*
 * Builds a grey root whose visible map part is pinned at the top and sides, and only weakly at the
 * bottom, so that a card's stronger constraint can shorten it.
 */
#include "MapStandInScreen.h"

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Traits.h"

namespace palvexa::testing {

using namespace platform::ui;

void MapStandInScreen::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::rgb255(200, 205, 210));
    // Left on, the view's frame would become constraints of its own that compete with the anchors
    // below.
    visible_->setTranslatesAutoresizingMaskIntoConstraints(false);
    visible_->setUserInteractionEnabled(false);
    root->addSubview(visible_);
    // The visible part reaches the bottom unless a card claims it.
    auto bottom = visible_->bottomAnchor().constraintEqualTo(root->bottomAnchor());
    bottom->setPriority(kPriorityDefaultLow);
    LayoutConstraint::activate({visible_->topAnchor().constraintEqualTo(root->topAnchor()),
                                visible_->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                visible_->trailingAnchor().constraintEqualTo(root->trailingAnchor()), bottom});
    setView(root);
}

}  // namespace palvexa::testing
