#pragma once
// The screen after a location form was sent or saved: the form's icon and texts for the outcome,
// "Continue using the app" back to the screen the form was opened from, and for the parking spot
// "See my vehicle on the map", which opens the saved spot there.
#include <memory>
#include <optional>

#include "ViewControllers/Settings/FormScreenNeighbours.h"
#include "ViewControllers/Settings/LocationForm.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class FeedbackSendFormViewController final : public platform::ui::ViewController {
public:
    // `returnTo`: the screen the form was opened from; `mapScreen` opens the saved spot.
    FeedbackSendFormViewController(std::shared_ptr<const LocationForm> form, LocationForm::Values values,
                                   std::optional<Form::Position> position,
                                   std::weak_ptr<platform::ui::ViewController> returnTo,
                                   std::shared_ptr<CustomLocationOpener> mapScreen);

    // The icon and texts the form gives for the outcome; works before the view is loaded. A spot
    // that was not saved is not offered on the map.
    void configureWithForm(const LocationForm& form, bool toSuccess);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // Back to the screen the form was opened from, then the map screen opens the saved parking spot;
    // nothing without a map screen or a place.
    void openInMap();
    // Back to the screen the form was opened from, or to the root when it is gone.
    void closeIssue();

    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Button> sendButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> headerLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> sentThankLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> optionalButton = std::make_shared<platform::ui::Button>();

private:
    void popToDestiny();

    std::shared_ptr<const LocationForm> locationForm_;
    LocationForm::Values values_;
    std::optional<Form::Position> position_;
    std::weak_ptr<platform::ui::ViewController> returnTo_;
    std::shared_ptr<CustomLocationOpener> mapScreen_;
    bool success_ = true;
    std::shared_ptr<platform::ui::LayoutConstraint> detailHeight_;  // the detail's wrapped lines
};

}  // namespace palvexa
