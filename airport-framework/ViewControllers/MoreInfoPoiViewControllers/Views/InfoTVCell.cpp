/*
 * Shows an icon beside a text that can be selected but not edited. The constructor builds the
 * whole row once; afterwards the page fills `icon`, `label` and the content view's accessibility
 * label. The content view is the single accessibility element, with icon and text hidden from it,
 * so without that label the row's text goes unannounced.
 */
#include "ViewControllers/MoreInfoPoiViewControllers/Views/InfoTVCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/ServerText.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

InfoTVCell::InfoTVCell() {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    auto& content = contentView();
    content.setIsAccessibilityElement(true);
    content.setShouldGroupAccessibilityChildren(true);
    label->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(Constants::Color::blackCoorBlue);
    label->setTintColor(Constants::Color::blackCoorBlue);
    label->setScrollEnabled(false);
    label->setEditable(false);
    // Phone numbers become tappable only because the text view is not editable.
    label->setDataDetectorTypes(kDetectPhoneNumber);
    label->setAccessibilityElementsHidden(true);
    icon->setIsAccessibilityElement(false);
    for (const std::shared_ptr<View>& view : {std::shared_ptr<View>(icon), std::shared_ptr<View>(label)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{{"icon", icon}, {"label", label}};
    // The text's minimum of 36 plus 6 above and below makes the row at least 48 points high.
    LayoutConstraint::activateFormats({"|-16-[icon(36)]-12-[label]-16-|", "V:[icon(36)]", "V:|-6-[label(>=36)]-6-|"},
                                      views);
    icon->centerYAnchor().constraintEqualTo(label->centerYAnchor())->setActive(true);
}

void InfoTVCell::setTextClean(const std::string& text) { label->setText(withoutTags(text, " ")); }

}  // namespace palvexa
