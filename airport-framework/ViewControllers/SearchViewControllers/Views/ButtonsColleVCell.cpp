/*
 * Builds a cell that acts as a single button, with an icon above a centred name. All sizes hang on
 * the cell's height, so the icon grows with the cell while the name takes the room below it.
 */
#include "ViewControllers/SearchViewControllers/Views/ButtonsColleVCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

ButtonsColleVCell::ButtonsColleVCell(Rect frame) : CollectionViewCell(frame) {
    auto& content = contentView();
    // The content view is one accessibility element, so the icon and the name are not separate
    // stops.
    content.setIsAccessibilityElement(true);
    content.setShouldGroupAccessibilityChildren(true);
    content.setAccessibilityTraits(kTraitButton);

    textTitle->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
    textTitle->setAdjustsFontForContentSizeCategory(true);
    textTitle->setTextColor(Constants::Color::blackCoorBlue);
    textTitle->setTextAlignment(TextAlignment::center);
    textTitle->setNumberOfLines(0);
    image->setTintColor(Constants::Color::greenIcon);
    // The two pointers have different types, so each is converted to a View pointer to share one
    // list.
    for (const std::shared_ptr<View>& view : {std::shared_ptr<View>(image), std::shared_ptr<View>(textTitle)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }

    const std::map<std::string, std::shared_ptr<View>> views{{"textTitle", textTitle}, {"image", image}};
    // The open gap at the bottom takes up spare height, so a short name stays close under the
    // icon. In a cell 120 high the icon is 45.6 high with its centre at 30, so it spans 7.2 to
    // 52.8 and the name starts below that.
    LayoutConstraint::activateFormats({"|-0-[textTitle]-0-|", "V:[image]-[textTitle]-(>=0)-|"}, views);
    // The icon's centre a quarter of the cell's height from its top.
    LayoutConstraint::activate({
        image->heightAnchor().constraintEqualTo(content.heightAnchor(), 0.38, 0),
        image->widthAnchor().constraintEqualTo(image->heightAnchor()),
        image->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
        std::make_shared<LayoutConstraint>(LayoutItem{image.get()}, LayoutAttribute::centerY, LayoutRelation::equal,
                                           LayoutItem{&content}, LayoutAttribute::centerY, 0.5, 0),
    });
}

}  // namespace palvexa
