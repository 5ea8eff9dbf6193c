/*
 * Loads a controller's root view on demand, keeps the tree of child controllers, and moves each
 * controller through disappeared, appearing, appeared and disappearing. An appearance change comes
 * in two halves: beginAppearance sends the "will" call and endAppearance the matching "did" call,
 * both going to the controller first and then to the children given by appearanceChildren. The
 * state kept between the halves makes repeated calls harmless. Presenting and dismissing are
 * handed to Presentation.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Presentation.h"

namespace platform::ui {

ViewController::ViewController() = default;

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    loadViewIfNeeded();
    return view_;
}

void ViewController::loadViewIfNeeded() {
    if (view_) return;
    loadView();
    // Covers an override of loadView that sets no view, so viewDidLoad can rely on having one.
    if (!view_) ViewController::loadView();
    viewDidLoad();
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view must drop its back pointer first, or it would still name this controller as its
    // owner.
    if (view_) view_->owner_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->owner_ = this;
}

void ViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    setView(root);
}

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->parent() == this) return;
    if (child->parent()) child->removeFromParent();
    // Stays true until endAppearance has run viewDidAppear, so the appearance calls can tell a
    // first showing from a return.
    child->movingToParent_ = true;
    child->willMove(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParent() {
    ViewController* parent = parent_.get();
    if (!parent) return;
    std::shared_ptr<ViewController> self;
    for (const auto& child : parent->children_) {
        if (child.get() == this) self = child;  // alive until didMove returns
    }
    std::erase_if(parent->children_, [this](const auto& child) { return child.get() == this; });
    parent_ = nullptr;
    movingFromParent_ = false;
    didMove(nullptr);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* c = parent(); c; c = c->parent()) {
        if (auto* navigation = dynamic_cast<NavigationController*>(c)) return navigation;
    }
    return nullptr;
}

std::vector<ViewController*> ViewController::appearanceChildren() const {
    std::vector<ViewController*> shown;
    for (const auto& child : children_) {
        // Uses viewIfLoaded so that asking who is shown never loads a child's view.
        View* childView = child->viewIfLoaded();
        if (childView && view_ && childView->isDescendant(view_.get())) shown.push_back(child.get());
    }
    return shown;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing) {
        // Only the same direction is ignored: a controller still disappearing may go straight back
        // to appearing, and then gets no viewDidDisappear.
        if (appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared) return;
        loadViewIfNeeded();
        appearance_ = AppearanceState::appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::disappearing || appearance_ == AppearanceState::disappeared) return;
        appearance_ = AppearanceState::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearanceChildren()) child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance() {
    if (appearance_ == AppearanceState::appearing) {
        appearance_ = AppearanceState::appeared;
        viewDidAppear(appearanceAnimated_);
        movingToParent_ = false;
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // With no change under way the children are left alone too.
        return;
    }
    for (ViewController* child : appearanceChildren()) child->endAppearance();
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    Presentation::present(*this, std::move(controller), animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    Presentation::dismiss(*this, animated, std::move(completion));
}

}  // namespace platform::ui
