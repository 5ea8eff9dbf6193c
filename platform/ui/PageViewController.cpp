/*
 * Replaces the shown pages in one synchronous step: show() takes the old pages out completely,
 * then adds the new ones as children with their views filling this one. Both setViewControllers()
 * and a completed swipe() go through it. Animation affects only the flag passed to the appearance
 * calls and when the completion runs.
 */
#include "platform/ui/PageViewController.h"

#include "platform/foundation/DispatchQueue.h"

namespace platform::ui {

PageViewController::PageViewController(PageTransitionStyle style, PageNavigationOrientation orientation)
    : style_(style), orientation_(orientation) {}

std::vector<ViewController*> PageViewController::viewControllers() const {
    std::vector<ViewController*> pages;
    for (const auto& page : pages_) pages.push_back(page.get());
    return pages;
}

void PageViewController::show(std::vector<std::shared_ptr<ViewController>> pages, bool animated) {
    const bool shown =
        appearanceState() == AppearanceState::appeared || appearanceState() == AppearanceState::appearing;
    const auto old = pages_;
    for (const auto& page : old) {
        // The begin and end calls bracket the view's removal and are skipped when this controller
        // is not itself showing.
        if (shown) page->beginAppearance(false, animated);
        if (page->viewIfLoaded()) page->viewIfLoaded()->removeFromSuperview();
        if (shown) page->endAppearance();
        page->willMove(nullptr);
        page->removeFromParent();
    }
    pages_ = std::move(pages);
    for (const auto& page : pages_) {
        addChild(page);
        if (shown) page->beginAppearance(true, animated);
        // Unlike the outgoing pages, whose views are touched only if loaded, a new page's view is
        // requested here whether or not this controller is showing.
        auto pageView = page->view();
        pageView->setFrame(view()->bounds());
        pageView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        view()->addSubview(pageView);
        if (shown) page->endAppearance();
        page->didMove(this);
    }
}

void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> pages, PageNavigationDirection,
                                            bool animated, std::function<void(bool)> completion) {
    show(std::move(pages), animated);
    if (!completion) return;
    if (animated) {
        // The completion is copied into the timer without a reference to this controller, so it
        // runs even if the controller is gone by then.
        DispatchQueue::main().asyncAfter(kTurnDuration, [completion] { completion(true); });
    } else {
        completion(true);
    }
}

bool PageViewController::swipe(PageNavigationDirection direction, bool completes) {
    PageViewControllerDataSource* source = dataSource();
    if (!source || pages_.empty()) return false;
    auto next = direction == PageNavigationDirection::forward ? source->viewControllerAfter(*this, *pages_.front())
                                                              : source->viewControllerBefore(*this, *pages_.front());
    if (!next) return false;
    if (PageViewControllerDelegate* d = delegate()) d->willTransition(*this, {next.get()});
    // Keeps the outgoing pages alive past show(), since the delegate receives them as raw pointers
    // afterwards.
    const auto previous = pages_;
    if (completes) show({next}, true);
    std::vector<ViewController*> previousPages;
    for (const auto& page : previous) previousPages.push_back(page.get());
    // The delegate is fetched again because the calls in between may have replaced or destroyed
    // it. An abandoned swipe also reports here, with `completes` false, and still returns true.
    if (PageViewControllerDelegate* d = delegate()) d->didFinishAnimating(*this, true, previousPages, completes);
    return true;
}

}  // namespace platform::ui
