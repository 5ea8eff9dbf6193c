/*
 * Fills a reusable card from the POIs of one chain. The constructor sets styles and layout once;
 * setPois() then writes the texts and either shows the stored brand image or starts a download.
 * The download's callback shares the ID of the shown POI with the card, and checks it before
 * touching the image view, so a late answer cannot land on a card that has moved on to another
 * chain.
 */
#include "ViewControllers/SearchViewControllers/Model/Views/PoiChainColletionVCell.h"

#include <set>

#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Poi.h"
#include "ViewControllers/Shared/BrandImage.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/ui/Accessibility.h"

namespace palvexa {

namespace {

// The short names of the chain's buildings, each once; an unknown building adds an empty name.
std::string terminalNames(const std::vector<std::shared_ptr<_Poi>>& pois, const std::shared_ptr<_Airport>& airport) {
    // The set also sorts, so names come in order of building ID and not of the list: POIs in
    // buildings 7, 3 and 7 give the name of 3, then that of 7.
    std::set<std::int64_t> buildings;
    for (const auto& poi : pois) buildings.insert(poi->building());
    std::string names;
    // Empty before the first name, so the text does not start with a comma.
    const char* separator = "";
    for (const auto id : buildings) {
        const auto building = airport ? airport->buildingFrom(id) : nullptr;
        names += separator + (building ? building->shortName().value_or("") : "");
        separator = ", ";
    }
    return names;
}

}  // namespace

PoiChainColletionVCell::PoiChainColletionVCell(platform::ui::Rect frame) : CollectionViewCell(frame) {
    using namespace platform::ui;
    titleLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    titleLabel->setTextColor(Constants::Color::greyDensoAa);
    titleLabel->setAdjustsFontForContentSizeCategory(true);
    titleLabel->setNumberOfLines(0);
    titleLabel->setContentCompressionResistancePriority(750, LayoutAxis::vertical);
    // This font does not scale with the text size, which suits the fixed height of 18 that the
    // layout gives this label.
    subtitleLabel->setFont(Fonts::sourceSansRegular17());
    subtitleLabel->setTextColor(Constants::Color::blackCoorBlue);
    img->layer().setCornerRadius(10);
    img->setClipsToBounds(true);
    img->setBackgroundColor(Constants::Color::bgStandard);
    img->setContentMode(ContentMode::scaleAspectFill);
    // Lower than the title's 750, so a title of several lines takes its height from the image.
    img->setContentCompressionResistancePriority(250, LayoutAxis::vertical);
    contentView().setIsAccessibilityElement(true);
    contentView().setAccessibilityTraits(kTraitButton);
    contentView().setShouldGroupAccessibilityChildren(true);

    std::map<std::string, std::shared_ptr<View>> views{
        {"img", img}, {"titleLabel", titleLabel}, {"subtitleLabel", subtitleLabel}};
    for (const auto& [name, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(view);
    }
    for (const auto* format : {"|-0-[img(140)]-0-|", "|-0-[subtitleLabel]-0-|", "|-0-[titleLabel]-0-|",
                               "V:|-0-[img]-[titleLabel]-[subtitleLabel(18)]-2-|"}) {
        // Kept in a member because traitCollectionDidChange() activates the same constraints
        // again.
        for (auto& c : LayoutConstraint::constraints(format, 0, {}, views)) normalLayout.push_back(c);
    }
    LayoutConstraint::activate(normalLayout);
    hideImageAtAccessibilitySizes();
}

// Hides the picture alone: the constraints stay as they are, so the labels keep their places.
void PoiChainColletionVCell::hideImageAtAccessibilitySizes() {
    img->setHidden(platform::ui::isAccessibilityCategory(traitCollection().preferredContentSizeCategory));
}

void PoiChainColletionVCell::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
    CollectionViewCell::traitCollectionDidChange(previous);
    platform::ui::LayoutConstraint::activate(normalLayout);
    hideImageAtAccessibilitySizes();
}

void PoiChainColletionVCell::setPois(const std::vector<std::shared_ptr<_Poi>>& pois, DataManager& dataManager,
                                     const std::string& operatorSite) {
    // The code below reads the first element, which an empty list does not have.
    if (pois.empty()) return;
    // The shown ID must be replaced before a download starts, because the callback compares its
    // own ID with it.
    const auto& first = *pois.front();
    *shownPoi_ = first.objectID();
    const auto stored = first.img();
    const auto image = stored ? platform::ui::Image::fromData(*stored) : nullptr;
    // Set even when null, so a reused card drops the previous brand's picture while the new one is
    // fetched.
    img->setImage(image);
    if (!image) {
        // Only images that decode are ever stored, so anything else is fetched again.
        const auto address =
            first.pat_imagen_marca_0().has_value() ? first.pat_imagen_marca_0() : first.pat_imagen_marca_1();
        // With neither brand text present there is nothing to fetch, and the card stays without an
        // image.
        if (address) catchImageFromUrlString(*address, operatorSite, first, dataManager);
    }
    const auto name = first.pat_nombre().value_or("");
    titleLabel->setText(platform::uppercased(name));
    // The spoken label keeps the name's own spelling; only the visible title is in capitals.
    contentView().setAccessibilityLabel(name);
    subtitleLabel->setText(terminalNames(pois, dataManager.crtAirport()));
}

void PoiChainColletionVCell::catchImageFromUrlString(const std::string& address, const std::string& operatorSite,
                                                     const _Poi& poi, DataManager& dataManager) {
    // The callback holds weak references, so a running download does not keep a discarded card's
    // image view alive. The ID is captured by value: if the card asks for A and is then reused for
    // B, the shared ID reads B when A's image arrives, and that image is not shown.
    fetchBrandImage(address, operatorSite, poi.objectID(), dataManager.backMOC(),
                    [shown = std::weak_ptr(shownPoi_), view = std::weak_ptr(img),
                     id = poi.objectID()](platform::ui::ImageRef image) {
                        const auto showing = shown.lock();
                        const auto imageView = view.lock();
                        if (showing && imageView && *showing == id) imageView->setImage(std::move(image));
                    });
}

}  // namespace palvexa
