#pragma once
// The full-screen star rating offered when guidance ends: one to five stars by tap or drag, sent
// to analytics (which restarts the launch policy's count) or skipped.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/Settings/SettingsMap.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class SurveyViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* kScreenName = "encuesta:mostrada";
    static constexpr const char* kSendEvent = "palvexa_send_survey";
    static constexpr const char* kSkipEvent = "palvexa_skip_survey";

    // `map` names the airport and floor in the events.
    explicit SurveyViewController(std::shared_ptr<const SettingsMap> map = nullptr);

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
    // The star whose span holds x strictly inside, or -1 (a gap, a margin, an edge).
    int starTapped(double x) const;
    // The nearest star by the centres of the second to fifth: a drag always selects one.
    int starDragged(double x) const;

    std::function<void()> completionBlock;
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
    void modeSent();
    platform::Value::Dictionary eventParameters(const std::string& action, const std::string& label) const;

    std::shared_ptr<const SettingsMap> map_;
    std::array<std::string, 5> textStars_;
    int rating_ = -1;  // the last selected star
    bool sent_ = false;
};

}  // namespace palvexa
