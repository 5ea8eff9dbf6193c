// The search screen's view tree: the header with the text field (the back button as its left view)
// and the cancel button, over the page container; and its size-class and text-size switches.
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/Views/BackButtonHeader.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {

using Views = std::map<std::string, std::shared_ptr<View>>;

// The 18-point font scaled along the title3 curve; shared by loadView and configureTraitCollection
// so that both set the same size.
Font regularFont() { return FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()); }

}  // namespace

// Builds the tree by hand and ends with configureTraitCollection, which adjusts the height
// constraints and the cancel button's look made here, so those must exist before it is called.
void MainSearchViewController::loadView() {
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::white());
    auto headerView = BackButtonHeader::makeBand();
    for (const auto& view : {pageViewContainer, headerView}) {  // the header lies over the page
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    // The field and the button have different types; the casts give the list one element type.
    for (const std::shared_ptr<View>& view :
         {std::shared_ptr<View>(searchTextField), std::shared_ptr<View>(cancelButton)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        headerView->addSubview(view);
    }

    searchTextField->setBorderStyle(TextBorderStyle::roundedRect);
    searchTextField->setTintColor(Constants::Color::blackCoorBlue);
    searchTextField->setClearButtonMode(TextFieldViewMode::whileEditing);
    searchTextField->setReturnKeyType(ReturnKeyType::search);
    searchTextField->setAutocorrectionType(AutocorrectionType::no);
    searchTextField->setPlaceholder(platform::localized("Search in the airport"));
    searchTextField->setAccessibilityLabel(platform::localized("Search in the airport"));
    BackButtonHeader::dressBackButton(*backButton);
    backButton->imageView().setContentMode(ContentMode::scaleAspectFill);
    backButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The back button lives inside the field as its left view, so it is not added to the header
    // and needs size constraints of its own.
    searchTextField->setLeftView(backButton);
    searchTextField->setLeftViewMode(TextFieldViewMode::always);
    cancelButton->setTitle(cancelButonText);
    cancelButton->setTitleColor(Constants::Color::blackCoorBlue);
    cancelButton->setAccessibilityLabel(cancelButonText);
    // The button resists compression at 750 against the field's 250, so in a narrow header the
    // field gives up width and the cancel title stays whole.
    cancelButton->setContentCompressionResistancePriority(750, LayoutAxis::horizontal);
    cancelButton->setContentHuggingPriority(750, LayoutAxis::horizontal);
    searchTextField->setContentCompressionResistancePriority(250, LayoutAxis::horizontal);

    const Views views{{"headerView", headerView},
                      {"pageViewContainer", pageViewContainer},
                      {"searchTextField", searchTextField},
                      {"cancelButton", cancelButton}};
    LayoutConstraint::activateFormats(
        {"|-0-[headerView]-0-|", "|-0-[pageViewContainer]-0-|", "V:|-0-[headerView]-2-[pageViewContainer]-0-|"}, views);
    // The 13 points below the field, with the 5 above it further down, give the header its height.
    // With a 44-point field it reaches 5 + 44 + 13 = 62 points below the safe area's top.
    LayoutConstraint::activateFormats({"|-8-[searchTextField]-[cancelButton]-20-|", "V:[searchTextField]-13-|"}, views,
                                      {}, kAlignAllCenterY);
    // A minimum, so larger text can make the field taller, while the back button has an exact
    // height that configureTraitCollection keeps up to date.
    textFiledHeight = searchTextField->heightAnchor().constraintGreaterThanOrEqualToConstant(44);
    backHeightLayout = backButton->heightAnchor().constraintEqualToConstant(44);
    LayoutConstraint::activate({
        searchTextField->topAnchor().constraintEqualTo(headerView->safeAreaLayoutGuide().topAnchor(), 5),
        textFiledHeight,
        backButton->widthAnchor().constraintEqualToConstant(44),
        backHeightLayout,
    });
    // Created but not activated: configureTraitCollection switches the pair on for accessibility
    // text sizes, when the button becomes a 70 by 70 square.
    accessibilityCancelLayout = {cancelButton->widthAnchor().constraintEqualToConstant(70),
                                 cancelButton->heightAnchor().constraintEqualTo(cancelButton->widthAnchor())};

    searchTextField->setFont(regularFont());
    cancelButton->titleLabel().setFont(regularFont());
    setView(root);
    configureTraitCollection();
}

// Applies the current size class and text size. Runs at the end of loadView and after each trait
// change, so every value it changes for one state has to be set again for the other.
void MainSearchViewController::configureTraitCollection() {
    const auto traits = traitCollection();
    // A compact height, as on a phone in landscape, leaves little room: the fonts are fixed at 16
    // points, automatic scaling is off, and field and back button shrink to 36, which makes the
    // header 54 points instead of 62.
    if (traits.verticalSizeClass == SizeClass::compact) {
        searchTextField->setFont(Fonts::sourceSansRegular16());
        cancelButton->titleLabel().setFont(Fonts::sourceSansRegular16());
        searchTextField->setAdjustsFontForContentSizeCategory(false);
        cancelButton->titleLabel().setAdjustsFontForContentSizeCategory(false);
        textFiledHeight->setConstant(36);
        backHeightLayout->setConstant(36);
        return;
    }
    searchTextField->setFont(regularFont());
    cancelButton->titleLabel().setFont(regularFont());
    searchTextField->setAdjustsFontForContentSizeCategory(true);
    cancelButton->titleLabel().setAdjustsFontForContentSizeCategory(true);
    textFiledHeight->setConstant(44);
    // Follows the text size but never falls below 44. Unscaled, 16 + 28 gives exactly 44; if 16
    // scales to 24 the height is 52, and if it scales to 14 the floor of 44 holds.
    backHeightLayout->setConstant(std::max(44.0, FontMetrics::defaultMetrics().scaledValue(16) + 28));
    if (isAccessibilityCategory(traits.preferredContentSizeCategory)) {
        // At accessibility sizes the word would take too much of the field's width, so an icon
        // replaces it. The accessibility label set in loadView still names the button.
        cancelButton->setTitle(std::nullopt);
        cancelButton->setImage(Image::named("Cerrar_ICO_VQ", Constants::SDK_BUNDLE()));
        LayoutConstraint::activate(accessibilityCancelLayout);
    } else {
        cancelButton->setImage(nullptr);
        cancelButton->setTitle(cancelButonText);
        LayoutConstraint::deactivate(accessibilityCancelLayout);
    }
}

}  // namespace palvexa
