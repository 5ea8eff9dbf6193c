#include "ViewControllers/Views/BackButtonHeader.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

BackButtonHeader BackButtonHeader::addTo(View& root, std::shared_ptr<Button> backButton, const std::string& title,
                                         Metrics metrics) {
    BackButtonHeader header{std::make_shared<View>(), std::move(backButton), std::make_shared<Label>()};
    header.view->setBackgroundColor(Color::white());
    shadowLooks::header(header.view->layer());
    header.title->setText(title);
    header.title->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold22()));
    header.title->setAdjustsFontForContentSizeCategory(true);
    header.title->setTextColor(Constants::Color::blackCoorBlue);
    header.backButton->setImage(Image::named("bullet-link-r", Constants::SDK_BUNDLE()));
    header.backButton->setAccessibilityLabel(platform::localized("back"));
    for (const std::shared_ptr<View>& view :
         {header.view, std::shared_ptr<View>(header.backButton), std::shared_ptr<View>(header.title)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    root.addSubview(header.view);
    header.view->addSubview(header.backButton);
    header.view->addSubview(header.title);

    LayoutConstraint::activateFormats(
        {"|-leading-[backButton(button)]-gap-[title]-trailing-|", "V:[backButton(button)]-bottom-|", "|-0-[header]-0-|",
         "V:|-0-[header]"},
        {{"backButton", header.backButton}, {"title", header.title}, {"header", header.view}},
        {{"leading", metrics.leading},
         {"button", metrics.button},
         {"gap", metrics.gap},
         {"trailing", metrics.trailing},
         {"bottom", metrics.bottom}});
    LayoutConstraint::activate({
        header.title->centerYAnchor().constraintEqualTo(header.backButton->centerYAnchor()),
        header.view->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 62),
    });
    return header;
}

}  // namespace palvexa
