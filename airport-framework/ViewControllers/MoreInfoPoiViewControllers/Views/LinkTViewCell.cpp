/*
 * Shows one button whose look and action follow `kind`. The page fills `link`, `imgName` and the
 * POI fields and calls `configureAs`, which sets title, picture and accessibility texts. A press
 * turns `link` into an address with the function for its kind, opens it if the application can,
 * and then sends the analytics event. A subcategory is only a label: its button is disabled and
 * coloured by its pictogram's name.
 */
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LinkTViewCell.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Shared/AnalyticsTexts.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/network/URL.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// Searches from the start after each removal, so a part formed by joining the remains goes too:
// "ppa_a_" without "pa_" ends empty. `part` must not be empty, since an empty one is found
// forever.
std::string removingAll(std::string text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part)) text.erase(at, part.size());
    return text;
}

}  // namespace

LinkTViewCell::LinkTViewCell() {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    setShouldGroupAccessibilityChildren(true);
    auto& content = contentView();
    content.setShouldGroupAccessibilityChildren(true);
    // The content view speaks for the button, which is why `configureAs` puts the label there as
    // well as on the button.
    content.setIsAccessibilityElement(true);
    button->setIsAccessibilityElement(false);
    button->setBackgroundColor(Constants::Color::bgStandard);
    button->layer().setCornerRadius(10);
    button->setClipsToBounds(true);
    button->setContentEdgeInsets({9, 16, 9, 16});
    button->setTitleEdgeInsets({4, 0, 4, 0});
    button->setImageEdgeInsets({0, 0, 0, -10});
    button->titleLabel().setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold16()));
    button->titleLabel().setAdjustsFontForContentSizeCategory(true);
    button->setTitleColor(Constants::Color::blackCoorBlue);
    button->imageView().setContentMode(ContentMode::scaleAspectFit);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->addTarget(this, &LinkTViewCell::buttonPressed, kTouchUpInside);
    content.addSubview(button);
    const std::map<std::string, std::shared_ptr<View>> views{{"button", button}};
    // The button hugs its title at the left margin and may grow until 16 points remain at the
    // right. With 10 points above and below, the row is at least 60 high.
    LayoutConstraint::activateFormats({"V:|-10-[button(>=40)]-10-|", "|-16-[button]-(>=16)-|"}, views);
}

// For a subcategory, `link` and `imgName` must be set before this call, because the title and the
// colour are read from them here. For mail and web the title is fixed and `link` is read only at
// the press.
void LinkTViewCell::configureAs(Kind newKind) {
    kind = newKind;
    auto& content = contentView();
    switch (kind) {
        case Kind::mail:
        case Kind::web: {
            const auto title = platform::localized(kind == Kind::mail ? "SEND AN EMAIL"
                                                                      : platform::textKey("VISIT THE BRAND'S WEBSITE"));
            button->setTitle(title);
            content.setAccessibilityLabel(title);
            button->setImage(Image::named(kind == Kind::mail ? "contactoSobreDeCartaT" : "flechaDiagonalT",
                                          Constants::SDK_BUNDLE()));
            content.setAccessibilityTraits(kTraitButton);
            break;
        }
        case Kind::subcategory:
            button->setTitle(link);
            content.setAccessibilityLabel(link);
            button->setAccessibilityTraits(kTraitNone);
            button->setEnabled(false);
            button->setBackgroundColor(familyColor(imgName));
            break;
    }
}

// "pop" names are dark blue and "pp" names amber. The others need the prefix "pa" and a number of
// at most 12 for amber: "pa_7" leaves 7 and is amber, "pa_20" leaves 20 and is light blue. A
// missing or unparsable number counts as 25, so it also ends light blue.
Color LinkTViewCell::familyColor(const std::optional<std::string>& imgName) {
    const Color amber{1, 0.7804, 0.2078, 1};
    const std::string name = imgName.value_or("");
    if (name.rfind("pop", 0) == 0) return {0, 0.3412, 0.651, 1};
    if (name.rfind("pp", 0) == 0) return amber;
    const auto number = platform::numbers::parseInteger(removingAll(name, "pa_")).value_or(25);
    if (number > 12 || name.rfind("pa", 0) != 0) return Color::rgb255(142, 186, 229);
    return amber;
}

std::optional<std::string> LinkTViewCell::mailAddressURL(const std::string& text) {
    // One plain address: nothing that could add a header ("?", "&"), a second address (",", ";")
    // or an escape ("%").
    static const auto address = platform::RegularExpression::make(
        "^[A-Za-z0-9._+-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$");
    if (text.size() > 254 || !address->firstMatch(text)) return std::nullopt;
    return "mailto:" + text;
}

std::optional<std::string> LinkTViewCell::webAddressURL(const std::string& text) {
    const auto url = platform::URL::fromString(text);
    if (!url) return std::nullopt;
    return url->absoluteString();
}

void LinkTViewCell::buttonPressed() {
    // Without a link nothing is opened and no event is sent either.
    if (!link) return;
    std::optional<std::string> address;
    if (kind == Kind::mail) {
        address = mailAddressURL(*link);
    } else if (kind == Kind::web) {
        address = webAddressURL(*link);
    }
    auto& application = platform::Application::shared();
    if (address && application.canOpenURL(*address)) application.open(*address);

    auto parameters =
        searchAnalyticsBase(kind == Kind::mail ? "enviar email" : "visitar web", poiName.value_or(""), "");
    parameters.erase("icao");
    // The event carries the converted address, not the raw `link`: a link that gave no address is
    // reported as "". A missing POI id is sent as 0.
    parameters["link"] = platform::Value(address.value_or(""));
    parameters["idPoi"] = platform::Value(poiID.value_or(0));
    parameters["url"] = platform::Value(address.value_or(""));
    _IndoorAnalytics::sendAnalytics("palvexa_poi_link", parameters);
}

}  // namespace palvexa
