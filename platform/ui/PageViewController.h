#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class PageViewController;

enum class PageTransitionStyle { pageCurl, scroll };
enum class PageNavigationOrientation { horizontal, vertical };
enum class PageNavigationDirection { forward, reverse };

class PageViewControllerDataSource : public virtual Lifetime {
public:
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController& pages, ViewController& page) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController& pages, ViewController& page) = 0;
};

class PageViewControllerDelegate : public virtual Lifetime {
public:
    virtual void willTransition(PageViewController& pages, const std::vector<ViewController*>& pending) {}
    virtual void didFinishAnimating(PageViewController& pages, bool finished,
                                    const std::vector<ViewController*>& previous, bool completed) {}
};

// Shows one page (a child controller) at a time; code sets pages, a person swipes between them.
class PageViewController : public ViewController {
public:
    static constexpr double kTurnDuration = 0.35;

    PageViewController(PageTransitionStyle style = PageTransitionStyle::scroll,
                       PageNavigationOrientation orientation = PageNavigationOrientation::horizontal);

    PageTransitionStyle transitionStyle() const { return style_; }
    PageNavigationOrientation navigationOrientation() const { return orientation_; }
    std::vector<ViewController*> viewControllers() const;
    // Shows the pages; the completion (finished true) runs at once, or after the turn when animated.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> pages, PageNavigationDirection direction,
                            bool animated, std::function<void(bool finished)> completion = {});

    PageViewControllerDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(PageViewControllerDataSource* dataSource) { dataSource_ = dataSource; }
    PageViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PageViewControllerDelegate* delegate) { delegate_ = delegate; }

    // A person's swipe to the next (forward) or previous page, asked of the data source. A swipe
    // that is abandoned halfway (`completes` false) leaves the page. False when there is no page.
    bool swipe(PageNavigationDirection direction, bool completes = true);

protected:
    std::vector<ViewController*> appearanceChildren() const override { return viewControllers(); }

private:
    void show(std::vector<std::shared_ptr<ViewController>> pages, bool animated);

    PageTransitionStyle style_;
    PageNavigationOrientation orientation_;
    std::vector<std::shared_ptr<ViewController>> pages_;
    WeakRef<PageViewControllerDataSource> dataSource_;
    WeakRef<PageViewControllerDelegate> delegate_;
};

}  // namespace platform::ui
