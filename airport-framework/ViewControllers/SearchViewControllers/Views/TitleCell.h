#pragma once
// A chip of the result list's filter rows. It starts as a subcategory chip (a rounded grey box with
// the name) and becomes, for good, a building chip on its first configureAsTerminal: a square box
// with the building's short name, in the building's colours while selected, with a dot above it
// while the user is in that building and, for a "P" building, a coloured corner mark.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Traits.h"

namespace palvexa {

class _Building;

// The triangle in the top-right corner of a car-park chip.
class CornerMarkView : public platform::ui::View {
public:
    CornerMarkView();
    void draw(platform::ui::DrawingContext& drawing) const override;
    std::optional<platform::ui::Color> markColor;
};

class TitleCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* subcategoryReuseIdentifier = "catCellReuseId";
    static constexpr const char* buildingReuseIdentifier = "terminalCellReuseId";
    static constexpr double kCornerMarkSide = 16;

    // The box's height and whether a building chip's dot may show, by size class and text size.
    struct ChipSize {
        double height;
        bool showsDot;
    };
    static ChipSize chipSize(const platform::ui::TraitCollection& traits, bool isBuilding);

    explicit TitleCell(platform::ui::Rect frame = {});

    void configureAsTerminal(bool unused, const _Building& building);
    void isUserHere(bool here);
    void selectedInFilter(bool selected);
    void configureCurrentTraitCollection();
    // A selected subcategory chip turns green, like the "All" chip it replaces; building chips
    // show their selection through selectedInFilter.
    void setSelected(bool selected) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    std::shared_ptr<platform::ui::Label> label = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::View> dot = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::View> backContainer = std::make_shared<platform::ui::View>();
    bool isTer = false;
    std::optional<std::string> preferedColorDef;
    std::optional<std::string> preferedColorFont;
    std::shared_ptr<CornerMarkView> shapeLayer = std::make_shared<CornerMarkView>();
    std::shared_ptr<platform::ui::LayoutConstraint> heightConstraint;
    bool dotIsHidden = true;

private:
    void showDotForCurrentSize();
};

}  // namespace palvexa
