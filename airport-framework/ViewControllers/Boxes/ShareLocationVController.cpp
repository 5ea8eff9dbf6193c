/*
 * Builds the card that names the user's place and hands it to the share sheet. setLocation keeps
 * the position that share falls back on, and share does nothing unless that one is indoor. The
 * slide in close and, on a phone, the finished presentation of the sheet both end in closed, which
 * tells the opener if it still exists.
 */
#include "ViewControllers/Boxes/ShareLocationVController.h"

#include "Common/Constants.h"
#include "Common/SharedPositionAddress.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

ShareLocationVController::ShareLocationVController(std::shared_ptr<const SettingsMap> map,
                                                   std::shared_ptr<const UserPositionSource> live,
                                                   std::weak_ptr<ShareLocationOpener> opener)
    : map_(std::move(map)), live_(std::move(live)), opener_(std::move(opener)) {}

void ShareLocationVController::loadContentView() {
    titleLabel->setTextColor(Constants::Color::blackCoorBlue);
    subtitleLabel->setTextColor(Constants::Color::greyBlue);
    button->setBackgroundColor(Color::white());
    button->setTitleText(localized("Share position"));
    button->setAccessibilityLabel(localized("Share position"));
    button->setHasBorder(true);
    button->icon().setImage(Image::named("iconShare", Constants::SDK_BUNDLE()));
    auto below = std::make_shared<View>();
    below->setBackgroundColor(Color::white());
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{titleLabel, subtitleLabel, button, below}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView->addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"titleLabel", titleLabel}, {"subtitleLabel", subtitleLabel}, {"button", button}, {"closeButton", closeButton}};
    // closeButton is named so that both labels stop 10 points before it. It comes from the base
    // card and must already share an ancestor with the labels when these constraints are
    // activated.
    LayoutConstraint::activateFormats(
        {"|-16-[titleLabel]-10-[closeButton]", "|-16-[subtitleLabel]-10-[closeButton]", "|-16-[button(>=40)]-16-|",
         "V:|-24-[titleLabel]-[subtitleLabel]-25-[button]-16-|"},
        views);
    // A white strip under the card, so the card's slide never shows what lies behind it.
    LayoutConstraint::activate({
        below->topAnchor().constraintEqualTo(contentView->bottomAnchor()),
        below->leadingAnchor().constraintEqualTo(contentView->leadingAnchor()),
        below->trailingAnchor().constraintEqualTo(contentView->trailingAnchor()),
        below->heightAnchor().constraintEqualToConstant(80),
    });
}

void ShareLocationVController::configureTraitCollection() {
    FooterBoxViewController::configureTraitCollection();
    // In a compact height, such as a phone held sideways, the unscaled fonts are set and automatic
    // adjustment is off, so a large text setting cannot outgrow the little room there is.
    if (traitCollection().verticalSizeClass == SizeClass::compact) {
        titleLabel->setAdjustsFontForContentSizeCategory(false);
        subtitleLabel->setAdjustsFontForContentSizeCategory(false);
        titleLabel->setFont(Fonts::sourceSansBold18());
        subtitleLabel->setFont(Fonts::sourceSansSemiBold16());
        return;
    }
    titleLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansBold18()));
    subtitleLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold16()));
    // Turned on again here because the compact branch switches it off on these same labels.
    titleLabel->setAdjustsFontForContentSizeCategory(true);
    subtitleLabel->setAdjustsFontForContentSizeCategory(true);
}

void ShareLocationVController::viewDidLoad() {
    FooterBoxViewController::viewDidLoad();
    closeButton->addAction([this](platform::ui::Control&) { close(); }, kTouchUpInside);
    button->addAction([this](platform::ui::Control&) { share(); }, kTouchUpInside);
}

void ShareLocationVController::setLocation(const InLocation& location) {
    loadViewIfNeeded();
    userPosition = location;
    titleLabel->setText(localized("My location"));
    const auto airport = map_ ? map_->openAirport() : nullptr;
    // A missing building or floor id is looked up as 0. Each step gives null when the one before
    // it did, so the single check on `level` covers airport, building and floor.
    const auto building = airport ? airport->buildingFrom(location.buildingID.value_or(0)) : nullptr;
    const auto level = building ? building->levelFrom(location.floorLevel.value_or(0)) : nullptr;
    if (!level) return;
    // A building named "T1" with a level named "2" reads "T1. Floor 2" in English.
    subtitleLabel->setText(building->name().value_or("") + ". " + localized("Floor") + " " +
                           level->name().value_or(""));
}

void ShareLocationVController::share() {
    if (!userPosition || !userPosition->isIndoor) return;
    auto live = live_ ? live_->userPosition() : std::nullopt;
    // A live position counts only when it is indoor; otherwise the stored one, already checked
    // above, is used. `live` stays a local variable so that `place` can refer into it for the rest
    // of the call.
    const InLocation& place = live && live->isIndoor ? *live : *userPosition;
    const auto airport = map_ ? map_->openAirport() : nullptr;
    const auto address = sharedPositionAddress(
        {airport ? airport->icao().value_or("") : "", place.lon, place.lat, place.floorLevel.value_or(0),
         place.buildingID.value_or(0), platform::clock().secondsSince1970()},
        platform::Bundle::main().identifier());
    // With no open airport the code goes in as an empty string; when no address comes back, no
    // sheet is shown.
    if (!address) return;
    auto sheet = std::make_shared<ActivityViewController>(std::vector<std::string>{*address});
    if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::pad) {
        sheet->setModalPresentationStyle(ModalPresentationStyle::popover);
        // A popover needs an anchor, here the button. This branch returns without calling closed,
        // so the opener hears nothing.
        sheet->popoverPresentationController().sourceView = button.get();
        present(sheet, true);
        return;
    }
    sheet->setCompletionWithItemsHandler([](auto, bool) {});
    ViewController* presenter = parent();
    if (!presenter) return;
    // Presented by the parent, the sheet does not depend on this card, which the opener may take
    // away once closed runs. The callback marks the end of the presentation, not of the sharing,
    // and checks the lifetime token before it touches `this`.
    presenter->present(sheet, true, [this, alive = lifetime()] {
        if (!alive.expired()) closed();
    });
}

void ShareLocationVController::close() {
    // This only changes the constant; the layoutIfNeeded inside the animation block is what turns
    // the change into a slide.
    if (bottonPositionLayout) bottonPositionLayout->setConstant(10);
    View::animate(
        kCloseSeconds, [this] { view()->superview() ? view()->superview()->layoutIfNeeded() : void(); },
        [this, alive = lifetime()](bool finished) {
            // An interrupted animation reports `finished` as false, and the opener is then not
            // told.
            if (!alive.expired() && finished) closed();
        });
    view()->setAccessibilityViewIsModal(false);
}

void ShareLocationVController::closed() {
    if (const auto opener = opener_.lock()) opener->shareLocationClosed(*this);
}

}  // namespace palvexa
