#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailTViewController.h"

#include <limits>

#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/InfoTVCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LineSeparatorTVCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LinkTViewCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/MainPoiCell.h"
#include "ViewControllers/Shared/RouteTimeTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextPainter.h"

namespace palvexa {

using namespace platform::ui;

namespace {

Font scaled(const Font& font) { return FontMetrics::defaultMetrics().scaledFont(font); }

ImageRef asset(const std::string& name) { return Image::named(name, Constants::SDK_BUNDLE()); }

}  // namespace

PoiDetailTViewController::PoiDetailTViewController(std::shared_ptr<DataManager> dataManager, std::string operatorSite)
    : dataManager_(std::move(dataManager)), operatorSite_(std::move(operatorSite)) {}

std::optional<std::int64_t> PoiDetailTViewController::waitingMinutes(double seconds) {
    const double minutes = std::trunc(seconds / 60);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(minutes) || minutes >= 9223372036854775808.0 || minutes < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(minutes);
}

void PoiDetailTViewController::loadView() { setView(tableView); }

void PoiDetailTViewController::viewDidLoad() {
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    tableView->setSeparatorStyle(TableViewSeparatorStyle::none);
    tableView->setRowHeight(kAutomaticDimension);
    tableView->setEstimatedRowHeight(kEstimatedRowHeight);

    auto main = std::make_shared<MainPoiCell>(dataManager_->backMOC(), operatorSite_);
    if (!poi) return;
    main->setPoi(poi);
    cells.push_back(main);
    addSubcategoryRow(poi->subcategori_0());
    addSubcategoryRow(poi->subcategori_1());
    cells.push_back(separator());

    const auto web = poi->pat_enlace_0() ? poi->pat_enlace_0() : poi->pat_enlace_1();
    const bool contactGroup = web || poi->pat_email();
    if (contactGroup) {
        if (const auto phone = phoneCell()) cells.push_back(phone);
        for (const auto& [kind, link] :
             {std::pair{LinkTViewCell::Kind::web, web}, std::pair{LinkTViewCell::Kind::mail, poi->pat_email()}}) {
            if (!link) continue;
            auto row = std::make_shared<LinkTViewCell>();
            row->configureAs(kind);
            row->link = link;
            row->poiID = poi->idPoi();
            row->poiName = poi->pat_nombre();
            cells.push_back(row);
        }
        cells.push_back(separator());
    }
    addOpeningHours();
    if (!contactGroup) {
        if (const auto phone = phoneCell()) cells.push_back(phone);
    }
    addWaitingTime();
    addLocation();
}

void PoiDetailTViewController::viewDidAppear(bool) { tableView->layoutIfNeeded(); }

void PoiDetailTViewController::addSubcategoryRow(std::int64_t idSubcat) {
    for (const auto& subcategory : poi->subcategories()) {
        if (subcategory->idSubcat() != idSubcat) continue;
        auto row = std::make_shared<LinkTViewCell>();
        const auto& icons = Constants::idToIconDict();
        if (const auto icon = icons.find(idSubcat); icon != icons.end()) row->imgName = icon->second;
        row->poiID = poi->idPoi();
        row->link = subcategory->name();
        row->poiName = poi->pat_nombre();
        row->configureAs(LinkTViewCell::Kind::subcategory);
        cells.push_back(row);
        return;
    }
}

std::shared_ptr<TableViewCell> PoiDetailTViewController::separator() const {
    auto line = std::make_shared<LineSeparatorTVCell>();
    line->setIsAccessibilityElement(false);
    line->setAccessibilityElementsHidden(true);
    return line;
}

std::shared_ptr<InfoTVCell> PoiDetailTViewController::phoneCell() const {
    if (!poi) return nullptr;
    const auto number = poi->pat_telefono_0() ? poi->pat_telefono_0() : poi->pat_telefono_1();
    if (!number) return nullptr;
    auto row = std::make_shared<InfoTVCell>();
    row->setTextClean(*number);
    row->icon->setImage(asset("atencionTelefonicaT"));
    row->contentView().setAccessibilityLabel(platform::localized("Phone number:") + " " + row->label->text());
    return row;
}

void PoiDetailTViewController::addOpeningHours() {
    const auto hours = poi->pat_horario_0() ? poi->pat_horario_0() : poi->pat_horario_1();
    if (!hours) return;
    auto row = std::make_shared<InfoTVCell>();
    row->label->setText(*hours);
    row->icon->setImage(asset("horariosMiniVq"));
    row->contentView().setAccessibilityLabel(platform::localized("Opening hours:") + " " + *hours);
    cells.push_back(row);
}

void PoiDetailTViewController::addWaitingTime() {
    const auto seconds = poi->timeToThrough(dataManager_->crtAirportControls());
    if (!seconds) return;
    // A count that is no finite integer says nothing true about the wait: no notice.
    const auto minutes = waitingMinutes(*seconds);
    if (!minutes) return;
    const auto notice = platform::localized("Attention please: the estimated time of the control step is");
    const auto time = " " + minutesTimeText(*minutes) + ".";
    AttributedString text(notice, TextAttributes{scaled(Fonts::sourceSansRegular16())});
    text.append(time, TextAttributes{scaled(Fonts::sourceSansBold16())});
    auto row = std::make_shared<InfoTVCell>();
    row->label->setAttributedText(std::move(text));
    row->contentView().setAccessibilityLabel(notice + time);
    row->icon->setImage(asset("scontroMI"));
    cells.push_back(row);
}

void PoiDetailTViewController::addLocation() {
    auto row = std::make_shared<InfoTVCell>();
    row->label->setFont(scaled(Fonts::sourceSansBold16()));
    row->icon->setImage(asset("localizacionGrandeT"));
    const auto airport = dataManager_->crtAirport();
    const auto building = airport ? airport->buildingFrom(poi->building()) : nullptr;
    const auto level = building ? building->levelFrom(poi->level()) : nullptr;
    if (level) {
        AttributedString text(building->name().value_or(""), TextAttributes{scaled(Fonts::sourceSansBold16())});
        text.append("\n" + platform::localized("Floor") + " " + level->name().value_or(""),
                    TextAttributes{scaled(Fonts::sourceSansRegular16())});
        row->contentView().setAccessibilityLabel(platform::localized("Location:") + " " + text.string());
        row->label->setAttributedText(std::move(text));
    }
    cells.push_back(row);
}

int PoiDetailTViewController::numberOfRows(TableView&, int) { return static_cast<int>(cells.size()); }

std::shared_ptr<TableViewCell> PoiDetailTViewController::cellForRow(TableView&, IndexPath indexPath) {
    return cells.at(static_cast<std::size_t>(indexPath.row()));
}

namespace {

// Lines the text takes in the width, in the font, each paragraph at least one line.
double textHeight(const std::string& text, const Font& font, double width) {
    double lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const auto paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const double wide = TextPainter::width(paragraph, font).value_or(font.estimatedWidth(paragraph));
        lines += std::max(1.0, std::ceil(wide / std::max(1.0, width)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines * font.lineHeight();
}

std::string shownText(const TextView& view) {
    return view.attributedText().empty() ? view.text() : view.attributedText().string();
}

}  // namespace

std::optional<double> PoiDetailTViewController::heightForRow(TableView& table, IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row());
    if (row >= cells.size()) return std::nullopt;
    auto* cell = cells[row].get();
    const double width = table.bounds().size.width > 0 ? table.bounds().size.width : Screen::main().bounds().size.width;
    if (dynamic_cast<LineSeparatorTVCell*>(cell)) return 40;
    if (dynamic_cast<LinkTViewCell*>(cell)) return 60;
    if (auto* info = dynamic_cast<InfoTVCell*>(cell)) {
        return std::max(48.0, textHeight(shownText(*info->label), info->label->font(), width - 80) + 28);
    }
    if (auto* main = dynamic_cast<MainPoiCell*>(cell)) {
        const double name = std::max(44.0, textHeight(main->nameLabel->text(), main->nameLabel->font(), width - 92));
        const bool brand = main->imageConstraints->constant() > 0;
        const double description = textHeight(shownText(*main->descriptionTextView), main->descriptionTextView->font(),
                                              width - 32 - (brand ? 150 : 0));
        return std::max(16 + name + 6 + std::max(description + 16, brand ? 120.0 : 0.0) + 4, 76.0);
    }
    return std::nullopt;
}

void PoiDetailTViewController::didSelectRow(TableView&, IndexPath indexPath) {
    if (!Accessibility::isVoiceOverRunning()) return;
    const auto row = static_cast<std::size_t>(indexPath.row());
    if (row >= cells.size()) return;
    auto* link = dynamic_cast<LinkTViewCell*>(cells[row].get());
    if (link && link->kind != LinkTViewCell::Kind::subcategory) link->buttonPressed();
}

}  // namespace palvexa
