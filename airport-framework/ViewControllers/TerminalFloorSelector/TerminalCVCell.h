#pragma once
// One item of the selector's building strip: a coloured badge with the building's short name, a
// tick above it on the chosen building and a dot below it on the user's building.
#include <memory>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

class _Building;

class TerminalCVCell : public platform::ui::CollectionViewCell {
public:
    explicit TerminalCVCell(platform::ui::Rect frame = {});

    void setBuilding(const _Building& building);
    void isCurrentTerminal(bool current);
    void isUserIn(bool userIn);
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    const std::shared_ptr<platform::ui::Label> terminalLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::View> line = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::View> dot = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::LayoutConstraint> layoutDimension;

private:
    void followTextSize();
};

}  // namespace palvexa
