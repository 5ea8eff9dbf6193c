#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Object.h"
#include "platform/ui/Transition.h"
#include "platform/ui/View.h"

namespace platform::ui {

class NavigationController;
class Window;

enum class ModalPresentationStyle {
    automatic,  // a page sheet
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    overFullScreen,
    overCurrentContext,
    custom,
    popover,
};
enum class ModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };
enum class AppearanceState { disappeared, appearing, appeared, disappearing };

// Where a popover points: the view (and the rectangle in it) it is anchored on.
struct PopoverPresentation {
    WeakRef<View> sourceView;
    Rect sourceRect;
};

// Owns a root view, loaded on first use, and tells its subclass about the view's life on screen in
// the platform's order. Children, navigation and presentations call the appearance methods; a
// child's view entering or leaving a visible parent's tree also does.
class ViewController : public virtual Lifetime {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, loaded first (loadView, then viewDidLoad) when needed.
    std::shared_ptr<View> view();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void willMove(ViewController* parent) {}
    virtual void didMove(ViewController* parent) {}
    virtual void traitCollectionDidChange(const TraitCollection& previous) {}
    virtual bool accessibilityPerformEscape() { return false; }

    TraitCollection traitCollection() const { return Screen::main().traitCollection(); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    AppearanceState appearanceState() const { return appearance_; }

    // Containment: addChild tells the child willMove(this); removeFromParent tells it didMove(nullptr).
    void addChild(std::shared_ptr<ViewController> child);
    virtual void removeFromParent();
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    ViewController* parent() const { return parent_.get(); }
    NavigationController* navigationController() const;
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }

    // Modal presentation from the controller's outermost parent, which must be on screen and not
    // presenting already (otherwise nothing happens, as on the platform).
    void present(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presents, or else this controller (or the presented parent it is in).
    void dismiss(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_.get(); }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    TransitioningDelegate* transitioningDelegate() const { return transitioningDelegate_.get(); }
    void setTransitioningDelegate(TransitioningDelegate* delegate) { transitioningDelegate_ = delegate; }
    PopoverPresentation& popoverPresentationController() { return popover_; }

protected:
    // The children whose appearance follows this controller's: those whose views are in its view.
    virtual std::vector<ViewController*> appearanceChildren() const;
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

private:
    friend class NavigationController;
    friend class PageViewController;
    friend class Presentation;
    friend class Window;

    std::shared_ptr<View> view_;
    std::string title_;
    AppearanceState appearance_ = AppearanceState::disappeared;
    bool appearanceAnimated_ = false;
    std::vector<std::shared_ptr<ViewController>> children_;
    WeakRef<ViewController> parent_;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    std::shared_ptr<ViewController> presented_;
    WeakRef<ViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::automatic;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;
    WeakRef<TransitioningDelegate> transitioningDelegate_;
    PopoverPresentation popover_;
    // While presented: the view the presented view lives in, and where the presenter's view was
    // taken from when the style covers it.
    std::shared_ptr<View> presentationContainer_;
    WeakRef<View> presenterViewHome_;
    size_t presenterViewIndex_ = 0;
    std::shared_ptr<TransitionContext> activeTransition_;
};

}  // namespace platform::ui
