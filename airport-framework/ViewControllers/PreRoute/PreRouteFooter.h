/*
 * Defines a card whose contents follow from one State value handed to setState. The State
 * factories pair each kind with the data it needs, and the private helpers turn that into rows,
 * text and icon. The views are created with the card and rearranged rather than replaced, so
 * references from the accessors hold for the card's lifetime. Text or colours set through them can
 * be overwritten by the next setState.
 */
#pragma once
// The route preview's bottom card: the route's time and distance, one line about what is special
// on it, and the "Directions" and "Start" buttons; without a route a prompt, or a spinning notice
// while a route from outside the buildings is calculated. Passive: the preview screen sets the state.
#include <memory>
#include <optional>

#include "Model/Route/Route.h"
#include "Model/RouteModel/PMROption.h"
#include "ViewControllers/Views/PreRouteButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"

namespace palvexa {

class PreRouteFooter : public platform::ui::View {
public:
    // Best made through the factories: they fill `route` for `Kind::route` alone, which is the
    // only kind for which setState reads it.
    struct State {
        enum class Kind { route, selectOrigin, selectStop, calculating };
        Kind kind;
        std::optional<Route> route;  // with `Kind::route`
        PMROption option;            // the route was computed with, with `Kind::route`

        // Takes the route by value and moves it in, so the state owns its copy and does not depend
        // on the caller's.
        static State showing(Route route, PMROption option) { return {Kind::route, std::move(route), option}; }
        static State selectOrigin() { return {Kind::selectOrigin, std::nullopt, {}}; }
        static State selectStop() { return {Kind::selectStop, std::nullopt, {}}; }
        static State calculating() { return {Kind::calculating, std::nullopt, {}}; }
    };

    explicit PreRouteFooter(platform::ui::Rect frame = {});

    // Replaces the whole contents and may be called repeatedly, with the kinds in any order;
    // nothing of the earlier state needs to be cleared first.
    void setState(const State& state);

    PreRouteButton& seeInstructionsButton() { return *seeInstructionsButton_; }
    PreRouteButton& startRouteButton() { return *startRouteButton_; }
    platform::ui::Button& closeButton() { return *closeButton_; }
    platform::ui::Label& alertLabel() { return *alertLabel_; }
    platform::ui::ImageView& alertIcon() { return *alertIcon_; }
    platform::ui::Label& minLabel() { return *minLabel_; }
    platform::ui::Label& separatorLabel() { return *separatorLabel_; }
    platform::ui::Label& distLabel() { return *distLabel_; }
    const platform::ui::View& line() const { return *line_; }
    const platform::ui::StackView& mainStack() const { return *mainStack_; }
    const platform::ui::StackView& firstLineStack() const { return *firstLineStack_; }
    const platform::ui::StackView& thirdLineStack() const { return *thirdLineStack_; }
    // Reads the constraint's constant, not the laid-out size: 24 while calculating and 30 for a
    // route. The two selection prompts leave the last value, as they don't show the icon.
    double alertIconHeight() const { return alertIconSize_->constant(); }

private:
    void styleLineStacks();
    void styleButtons();
    void layOut();
    void startAnimation();
    void textAndIconRoute(const Route& route, PMROption option);
    // Each answers whether the route had what it shows.
    bool showControlAndTransport(SpecialStep combined);
    bool showSpecialStep(SpecialStep combined);
    // An absent colour keeps the label's current one.
    void showAlert(std::optional<platform::ui::Color> color, const char* text, const char* icon);
    static void cleanStack(platform::ui::StackView& stack);
    // Empties the second row, so views must be added to it after this call.
    void showPrompt(const std::string& text);

    std::shared_ptr<platform::ui::View> line_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<PreRouteButton> seeInstructionsButton_ = std::make_shared<PreRouteButton>();
    std::shared_ptr<PreRouteButton> startRouteButton_ = std::make_shared<PreRouteButton>();
    std::shared_ptr<platform::ui::Button> closeButton_ = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> alertLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::ImageView> alertIcon_ = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> minLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> separatorLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> distLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::StackView> mainStack_ = std::make_shared<platform::ui::StackView>();
    // Filled once at construction, while the second and third rows are refilled by setState.
    std::shared_ptr<platform::ui::StackView> firstLineStack_ = std::make_shared<platform::ui::StackView>();
    std::shared_ptr<platform::ui::StackView> secondLineStack_ = std::make_shared<platform::ui::StackView>();
    std::shared_ptr<platform::ui::StackView> thirdLineStack_ = std::make_shared<platform::ui::StackView>();
    // Null until layOut creates it, so the constructor must run layOut before setState or
    // alertIconHeight can be used.
    std::shared_ptr<platform::ui::LayoutConstraint> alertIconSize_;
};

}  // namespace palvexa
