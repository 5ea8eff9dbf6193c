#pragma once
// The rows of the reduced-mobility options page: a switch row (routes without barriers, or voice
// instructions), a connector row with a square check, and a text row. Each switches between a normal
// and an accessibility-size layout.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"

namespace palvexa {

// A row whose layout depends on the text size.
class SizedConfigCell : public platform::ui::TableViewCell {
public:
    SizedConfigCell();
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    // The row's height at this width, from its labels' text; wrapped labels take their lines' height.
    virtual double heightFor(double width) = 0;

protected:
    // Activates one of the two layouts for the current text size.
    virtual void applyLayout();
    platform::ui::Constraints normalLayout;
    platform::ui::Constraints accessibilityLayout;
};

class ConfigMainCell final : public SizedConfigCell {
public:
    explicit ConfigMainCell(bool asVoice);
    double heightFor(double width) override;
    // The switch drawn as on or off (a green or grey pill), and the row's value read out.
    void showSwitchState();

    std::shared_ptr<platform::ui::Switch> switchPRM = std::make_shared<platform::ui::Switch>();
    std::shared_ptr<platform::ui::Label> titlelabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> textDescLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();

private:
    void applyLayout() override;
    std::shared_ptr<platform::ui::LayoutConstraint> descriptionHeight;
    std::shared_ptr<platform::ui::View> knob_ = std::make_shared<platform::ui::View>();
};

class SelectorConfigCell final : public SizedConfigCell {
public:
    enum class CheckStatus { selectDisable, selected, unSelected };

    SelectorConfigCell();
    void setStatus(CheckStatus status);
    double heightFor(double width) override;

    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> checkButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> subtitleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::View> downLine = std::make_shared<platform::ui::View>();

private:
    void applyLayout() override;
    std::shared_ptr<platform::ui::LayoutConstraint> checkButtonLayout;  // its width, by text size
};

class TextConfigCell final : public platform::ui::TableViewCell {
public:
    TextConfigCell();
    double heightFor(double width);

    std::shared_ptr<platform::ui::Label> label = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> textDescLabel = std::make_shared<platform::ui::Label>();

private:
    std::shared_ptr<platform::ui::LayoutConstraint> descriptionHeight;
};

// "ON" or "OFF", localized, for a row whose switch is the whole row to the screen reader.
std::string switchAccessibilityValue(bool on);

}  // namespace palvexa
