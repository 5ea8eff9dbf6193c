#include "ViewControllers/Boxes/Views/PoiInfoCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

PoiInfoCell::PoiInfoCell(platform::ui::Rect frame) : CollectionViewCell(frame) {
    using namespace platform::ui;
    setBackgroundColor(Color::white());
    nameLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansBold20()));
    nameLabel->setAdjustsFontForContentSizeCategory(true);
    nameLabel->setTextColor(Constants::Color::blackCoorBlue);
    nameLabel->setNumberOfLines(2);
    nameLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView().addSubview(nameLabel);
    // Leaves room on the right for the box's more-info button.
    LayoutConstraint::activate(
        {nameLabel->leadingAnchor().constraintEqualTo(contentView().leadingAnchor()),
         nameLabel->trailingAnchor().constraintLessThanOrEqualTo(contentView().trailingAnchor(), -120),
         nameLabel->topAnchor().constraintEqualTo(contentView().topAnchor(), 8)});
}

void PoiInfoCell::setPois(const MapPoint& point) {
    nameLabel->setText(point.pat_nombre().value_or(""));
    setAccessibilityLabel(point.pat_nombre().value_or(""));
}

}  // namespace palvexa
