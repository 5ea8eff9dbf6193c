#pragma once
// The large action button at the bottom of a card: a title with an optional complement on one
// line, an optional detail line (as a rule a route's walking time) and a guide icon. The owning
// screen decides texts, state and action; the button holds no routing logic.
#include <memory>
#include <optional>
#include <string>

#include "Model/Route/PointToVisit.h"
#include "Model/Route/Route.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

// What the button reads around it: the open airport names a destination's building and floor in the
// spoken label (none names neither).
struct RouteButtonNeighbours {
    std::shared_ptr<const OpenAirportSource> airport;
};

class RouteButton : public platform::ui::Button {
public:
    // `leadingAligned` starts the texts at the leading edge (the flight ticket); otherwise they are
    // centred. The style colour is the background until the enabled state is first written.
    RouteButton(platform::ui::Rect frame, bool leadingAligned, platform::ui::Color styleColor,
                RouteButtonNeighbours neighbours = {});

    std::optional<std::string> mainLabelText() const { return textOf(*mainLabel_); }
    void setMainLabelText(std::optional<std::string> text);
    std::optional<std::string> secondLabelText() const { return textOf(*secondLabel_); }
    void setSecondLabelText(std::optional<std::string> text);
    std::optional<std::string> detailLabelText() const { return textOf(*detailLabel_); }
    void setDetailLabelText(std::optional<std::string> text);

    std::optional<Route> currentRoute;
    std::shared_ptr<const PointToVisit> poi;
    std::string accessiblityTextOptional;

    platform::ui::ImageView& icon() { return *icon_; }
    const platform::ui::Label& mainLabel() const { return *mainLabel_; }
    const platform::ui::Label& secondLabel() const { return *secondLabel_; }
    const platform::ui::Label& detailLabel() const { return *detailLabel_; }

    // Fonts, the two-line or title-only layout and the detail's visibility for the current traits.
    void configureTraitCollection();
    // The title (without POI) or the destination with its building and floor, then the detail.
    void configureAccessibleLabel();

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

private:
    static std::optional<std::string> textOf(const platform::ui::Label& label);
    void showTitleOnly();
    std::string buildingAndFloor(const PointToVisit& poi) const;

    RouteButtonNeighbours neighbours_;

    std::shared_ptr<platform::ui::Label> mainLabel_;
    std::shared_ptr<platform::ui::Label> secondLabel_;
    std::shared_ptr<platform::ui::Label> detailLabel_;
    std::shared_ptr<platform::ui::ImageView> icon_;
    platform::ui::Constraints twoLabelsConstraints_;
    platform::ui::Constraints onlyTitleConstrains_;
};

}  // namespace palvexa
