#pragma once
// The base of the cards that slide up from the bottom of a screen showing the shared map: the
// white sheet with grabber and close button, its placement by size class, the close button's
// size by text size, and the slide in. Concrete cards fill the sheet (loadContentView), wire the
// close button and slide the card out again.
#include <memory>

#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class FooterBoxViewController : public platform::ui::ViewController,
                                public std::enable_shared_from_this<FooterBoxViewController> {
public:
    FooterBoxViewController();

    // Makes the card a child of the screen, closed just below its bottom edge.
    virtual void addToViewController(CanShowMap& parent);
    // Concrete cards put their content into contentView here.
    virtual void loadContentView() {}
    // Slides the card in now, or once its view has been shown.
    virtual void open();
    // Activates the constraint sets for the current size class and text size.
    virtual void configureTraitCollection();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    void removeFromParent() override;

    std::shared_ptr<platform::ui::View> contentView = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::Button> closeButton = std::make_shared<platform::ui::Button>();
    bool isOnScreen = false;
    // Opened before its view was shown: it slides in once it is.
    bool waitsToSlideIn() const { return slideInOnAppear_; }
    // The sheet's top relative to the host view's bottom: 10 closed, layCte minus the height open.
    std::shared_ptr<platform::ui::LayoutConstraint> bottonPositionLayout;
    platform::ui::Constraints verticalNormalLayout;  // close button 40 points
    platform::ui::Constraints verticalMediumLayout;  // 55 points
    platform::ui::Constraints verticalLargeLayout;   // 70 points
    platform::ui::Constraints compactLayout;         // a phone in landscape
    platform::ui::Constraints normalLayout;
    double layCte = 0;

private:
    void slideIn();

    bool slideInOnAppear_ = false;
};

}  // namespace palvexa
