/*
 * Fills the top row from one POI. `setPoi` sets name, description and icon, then takes the brand
 * image from the POI's stored bytes or, failing that, requests it from the first brand text
 * present. `configureImage` makes room for the picture by raising its height from zero and cutting
 * a hole in the description's text area. A download ends later, so its callback checks that the
 * cell still exists and still shows the same POI.
 */
#include "ViewControllers/MoreInfoPoiViewControllers/Views/MainPoiCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Poi.h"
#include "ViewControllers/Shared/BrandAddress.h"
#include "ViewControllers/Shared/BrandImage.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/ServerText.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {

Font descriptionFont() { return FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()); }

// Turns line feeds into blanks, so the description runs on as one paragraph.
std::string linesJoined(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

MainPoiCell::MainPoiCell(std::shared_ptr<platform::ManagedObjectContext> importContext, std::string operatorSite)
    : importContext_(std::move(importContext)), operatorSite_(std::move(operatorSite)) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    nameLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansBold22()));
    nameLabel->setAdjustsFontForContentSizeCategory(true);
    nameLabel->setTextColor(Constants::Color::blackCoorBlue);
    nameLabel->setNumberOfLines(0);
    descriptionTextView->setScrollEnabled(false);
    descriptionTextView->setEditable(false);
    descriptionTextView->setFont(descriptionFont());
    descriptionTextView->setAdjustsFontForContentSizeCategory(true);
    descriptionTextView->setTextColor(Constants::Color::greyBlue);

    auto& content = contentView();
    for (const std::shared_ptr<View>& view :
         {std::shared_ptr<View>(icon), std::shared_ptr<View>(nameLabel), std::shared_ptr<View>(descriptionTextView),
          std::shared_ptr<View>(imageBrand)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{{"icon", icon},
                                                             {"nameLabel", nameLabel},
                                                             {"descriptionTextView", descriptionTextView},
                                                             {"imageBrand", imageBrand}};
    // Description and brand image both start 6 points below the name and share the same area. They
    // do not collide only because `configureImage` excludes the image's rectangle from the text.
    LayoutConstraint::activateFormats(
        {"|-8-[icon(60)]-8-[nameLabel]-16-|", "|-16-[descriptionTextView]-16-|", "[imageBrand(120)]-16-|",
         "V:|-8-[icon(60)]", "V:|-16-[nameLabel(>=44)]-6-[descriptionTextView]-4-|", "V:[nameLabel]-6-[imageBrand]"},
        views);
    // The height starts at zero, so a POI without a brand image gives it no room. The constraint
    // is kept because `configureImage` changes its constant later.
    imageConstraints = imageBrand->heightAnchor().constraintEqualToConstant(0);
    imageConstraints->setActive(true);
}

// `newPoi` must not be null. Name, description and icon are set from it before it is moved into
// `poi`; the image steps come last because the download reads `poi`.
void MainPoiCell::setPoi(std::shared_ptr<_Poi> newPoi) {
    nameLabel->setText(newPoi->pat_nombre().value_or(""));
    showDescription(*newPoi);
    const auto& icons = Constants::idToIconDict();
    const auto iconName = icons.find(newPoi->subcategori_0());
    // An unknown subcategory clears the icon, so a cell used again does not keep the previous
    // POI's.
    icon->setImage(iconName == icons.end() ? nullptr : Image::named(iconName->second, Constants::SDK_BUNDLE()));
    poi = std::move(newPoi);

    // Stored bytes win over a download. Otherwise the old picture is cleared first, so the
    // previous brand does not show while the new one is on its way.
    if (const auto cached = poi->img()) {
        configureImage();
        if (auto image = Image::fromData(*cached)) imageBrand->setImage(std::move(image));
    } else if (const auto brand = poi->pat_imagen_marca_0() ? poi->pat_imagen_marca_0() : poi->pat_imagen_marca_1()) {
        imageBrand->setImage(nullptr);
        configureImage();
        catchImageFromUrlString(*brand);
    } else {
        imageBrand->setImage(nullptr);
    }
}

// The first description is preferred, and only it can carry the link to the brand's page; the
// second is the fallback and keeps its line feeds. With neither, the text is emptied so that
// nothing stays from an earlier POI.
void MainPoiCell::showDescription(const _Poi& shown) {
    if (const auto first = shown.pat_descripcion_0()) {
        // Tags go first, then line feeds: "A<br>B\nC" becomes "AB C". The link text is appended
        // after this step, so its own two line feeds survive.
        const auto cleaned = linesJoined(withoutTags(*first, ""));
        const auto page =
            shown.pat_url() && !shown.pat_url()->empty() ? brandAddress(*shown.pat_url(), operatorSite_) : std::nullopt;
        if (page) {
            AttributedString text(cleaned, plainTextAttributes(descriptionFont(), Constants::Color::greyBlue));
            auto linkRun = plainTextAttributes(descriptionFont(), Constants::Color::greenTextAa);
            linkRun.link = page->absoluteString();
            text.append(platform::localized("\n\nmore information >"), linkRun);
            descriptionTextView->setAttributedText(std::move(text));
            // A text view draws links with its own link attributes, so the green has to be set
            // here as well as on the run.
            descriptionTextView->setLinkTextAttributes(
                plainTextAttributes(descriptionFont(), Constants::Color::greenTextAa));
        } else {
            descriptionTextView->setText(cleaned);
        }
        layOutNow();
    } else if (const auto second = shown.pat_descripcion_1()) {
        descriptionTextView->setText(withoutTags(*second, ""));
        layOutNow();
    } else {
        descriptionTextView->setText("");
    }
}

void MainPoiCell::configureImage() {
    imageConstraints->setConstant(kBrandImageSide);
    // On a screen 390 wide the hole starts at 390 - 164 = 226. If the cell spans the screen, the
    // image starts at 390 - 16 - 120 = 254, which is 238 from the text view's left edge, so
    // roughly 12 points stay free between text and picture. The numbers depend on the image's
    // width and margins in the constructor's formats and must change with them.
    descriptionTextView->setExclusionPaths({Rect{Screen::main().bounds().size.width - 164, 0, 150, 120}});
    layOutNow();
    // The two containers above, where present, are laid out at once too, so the new height is not
    // confined to the cell.
    if (auto* above = superview()) {
        above->layoutIfNeeded();
        if (auto* further = above->superview()) further->layoutIfNeeded();
    }
}

// `poi` must be set before this call: its object id goes with the request and is also kept for the
// comparison when the image arrives.
void MainPoiCell::catchImageFromUrlString(const std::string& brandText) {
    // A late image shows only while this cell still shows the POI it was asked for.
    fetchBrandImage(brandText, operatorSite_, poi->objectID(), importContext_,
                    [weakCell = WeakRef<MainPoiCell>(this), requested = poi->objectID()](ImageRef image) {
                        auto* cell = weakCell.get();
                        if (cell && cell->poi && cell->poi->objectID() == requested) cell->imageBrand->setImage(image);
                    });
}

void MainPoiCell::traitCollectionDidChange(const TraitCollection& previous) {
    TableViewCell::traitCollectionDidChange(previous);
    // The hole is computed from the screen's width, so it is worked out again when the traits
    // change, provided a picture is shown.
    if (imageBrand->image()) configureImage();
}

void MainPoiCell::layOutNow() { layoutIfNeeded(); }

}  // namespace palvexa
