#pragma once
// The full-screen star rating offered when guidance ends: one to five stars by tap or drag, sent
// to analytics (which restarts the launch policy's count) or skipped. Its issue mode shows whether
// an issue report was sent, with a button back through the navigation stack.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/Shared/SettingsMap.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

// Who presented the survey, told once it has closed after a rating or a skip.
class SurveyOpener {
public:
    virtual ~SurveyOpener() = default;
    virtual void surveyClosed() = 0;
};

class SurveyViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* kScreenName = "encuesta:mostrada";
    static constexpr const char* kSendEvent = "palvexa_send_survey";
    static constexpr const char* kSkipEvent = "palvexa_skip_survey";

    // `hasIssue`: the issue mode, for a report sent (`success`) or not. `map` names the airport and
    // floor in the events. The issue mode's button goes back to `returnTo` (the stack's root when
    // it is gone).
    SurveyViewController(bool hasIssue, bool success, std::shared_ptr<const SettingsMap> map = nullptr,
                         std::weak_ptr<SurveyOpener> opener = {},
                         std::weak_ptr<platform::ui::ViewController> returnTo = {});

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Stars 0 to n selected, the rest not; the word for the rating shown; sending enabled.
    void selection(int n);
    void tapGesture(platform::ui::GestureRecognizer& recognizer);
    void panGesture(platform::ui::GestureRecognizer& recognizer);
    void sendSurvey();
    void skip();
    void close();
    // Back animated to returnTo, else to the stack's root; nothing outside a stack.
    void closeIssue();
    // The star whose span holds x strictly inside, or -1 (a gap, a margin, an edge).
    int starTapped(double x) const;
    // The nearest star by the centres of the second to fifth: a drag always selects one.
    int starDragged(double x) const;

    const bool startInIssue;
    const bool successInIssue;
    const double xSpace;  // the star row's unit: (screen width - 250) / 8
    std::vector<std::shared_ptr<platform::ui::Button>> starButtons;
    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Button> sendButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Button> skipButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> headerLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> centerLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> sentThankLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::ImageView> lineImage = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::TextView> textView = std::make_shared<platform::ui::TextView>();
    std::shared_ptr<platform::ui::View> gestureStrip = std::make_shared<platform::ui::View>();

private:
    void addStars(platform::ui::View& root);
    void styleHeader();
    void styleBody();
    void layOut(platform::ui::View& root, const std::shared_ptr<platform::ui::View>& header);
    void modeSent();
    void modeSentIssue();
    platform::Value::Dictionary eventParameters(const std::string& action, const std::string& label) const;

    std::shared_ptr<const SettingsMap> map_;
    std::weak_ptr<SurveyOpener> opener_;
    std::weak_ptr<platform::ui::ViewController> returnTo_;
    std::array<std::string, 5> textStars_;
    int rating_ = -1;  // the last selected star
    bool sent_ = false;
};

}  // namespace palvexa
