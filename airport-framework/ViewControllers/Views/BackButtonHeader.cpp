/*
 * Builds a screen's header in one pass: addTo takes the screen's own button, makes the band and
 * the title, styles them, adds them to the root and then activates their constraints. makeBand and
 * dressBackButton are its reusable pieces and place nothing themselves. The returned struct shares
 * ownership of the three views, and no action is attached to the button here.
 */
#include "ViewControllers/Views/BackButtonHeader.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

std::shared_ptr<View> BackButtonHeader::makeBand() {
    auto band = std::make_shared<View>();
    band->setBackgroundColor(Color::white());
    shadowLooks::header(band->layer());
    return band;
}

void BackButtonHeader::dressBackButton(Button& button) {
    button.setImage(Image::named("bullet-link-r", Constants::SDK_BUNDLE()));
    button.setAccessibilityLabel(platform::localized("back"));
}

BackButtonHeader BackButtonHeader::addTo(View& root, std::shared_ptr<Button> backButton, const std::string& title,
                                         Metrics metrics, TitleSize titleSize, Content content) {
    BackButtonHeader header{makeBand(), std::move(backButton), std::make_shared<Label>()};
    header.title->setText(title);
    header.title->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold22()));
    // The font above is already scaled to the current text size; this flag decides only whether
    // later changes are followed.
    header.title->setAdjustsFontForContentSizeCategory(titleSize == TitleSize::followsTextSize);
    header.title->setTextColor(Constants::Color::blackCoorBlue);
    dressBackButton(*header.backButton);
    for (const std::shared_ptr<View>& view :
         {header.view, std::shared_ptr<View>(header.backButton), std::shared_ptr<View>(header.title)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    // The views must be in the root before any constraint is activated, because a constraint can
    // only join views that have a common ancestor.
    root.addSubview(header.view);
    header.view->addSubview(header.backButton);
    header.view->addSubview(header.title);

    std::map<std::string, std::shared_ptr<View>> views{
        {"backButton", header.backButton}, {"title", header.title}, {"header", header.view}};
    const std::map<std::string, double> points{{"leading", metrics.leading}, {"button", metrics.button},
                                               {"gap", metrics.gap},         {"trailing", metrics.trailing},
                                               {"bottom", metrics.bottom},   {"below", content.gap}};
    LayoutConstraint::activateFormats({"|-leading-[backButton(button)]-gap-[title]-trailing-|",
                                       "V:[backButton(button)]-bottom-|", "|-0-[header]-0-|"},
                                      views, points);
    // The content is named in the map only when there is one, as the formats need a real view. It
    // then fills the space from the header to the root's bottom edge; otherwise just the header's
    // top is pinned.
    if (content.view) {
        views.emplace("content", content.view);
        LayoutConstraint::activateFormats({"|-0-[content]-0-|", "V:|-0-[header]-below-[content]-0-|"}, views, points);
    } else {
        LayoutConstraint::activateFormats({"V:|-0-[header]"}, views);
    }
    // The button is placed from the header's bottom edge, so these two lines settle the rest. With
    // the default metrics its bottom lies 62 - 17 = 45 points below the safe area's top and its
    // top 45 - 40 = 5 below it. The title gets its vertical place from the button alone.
    LayoutConstraint::activate({
        header.title->centerYAnchor().constraintEqualTo(header.backButton->centerYAnchor()),
        header.view->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 62),
    });
    return header;
}

}  // namespace palvexa
