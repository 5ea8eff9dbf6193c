#pragma once
// A rounded button with a title and an icon at its trailing end, optionally bordered; dimmed
// while pressed. Callers set its colour, title, accessibility label and icon.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace palvexa {

class PreRouteButton : public platform::ui::Button {
public:
    explicit PreRouteButton(platform::ui::Rect frame = {});

    void setTitleText(const std::string& text) { title_->setText(text); }
    const platform::ui::Label& title() const { return *title_; }
    platform::ui::ImageView& icon() { return *icon_; }
    bool hasBorder() const { return hasBorder_; }
    void setHasBorder(bool hasBorder);

    void setHighlighted(bool highlighted) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

private:
    void configureForTraitCollection();

    std::shared_ptr<platform::ui::Label> title_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::ImageView> icon_ = std::make_shared<platform::ui::ImageView>();
    bool hasBorder_ = false;
};

}  // namespace palvexa
