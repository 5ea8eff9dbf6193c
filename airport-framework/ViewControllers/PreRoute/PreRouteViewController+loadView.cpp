#include "Model/Fonts.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

void PreRouteViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    const std::map<std::string, std::shared_ptr<View>> views{{"mapViewContainer", mapViewContainer_},
                                                             {"visibleMapContainer", visibleMapContainer_},
                                                             {"headerView", headerView_},
                                                             {"footerView", footerView_}};
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{mapViewContainer_, visibleMapContainer_, headerView_, footerView_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    visibleMapContainer_->setBackgroundColor(std::nullopt);
    const auto format = [&](const std::string& text) { return LayoutConstraint::constraints(text, 0, {}, views); };
    const auto add = [](Constraints& to, const Constraints& more) { to.insert(to.end(), more.begin(), more.end()); };

    Constraints always;
    add(always, format("|-0-[mapViewContainer]-0-|"));
    add(always, format("V:|-0-[mapViewContainer]-0-|"));
    add(always, format("[visibleMapContainer]-0-|"));
    always.push_back(
        visibleMapContainer_->bottomAnchor().constraintLessThanOrEqualTo(root->safeAreaLayoutGuide().bottomAnchor()));

    add(normalLayout_, format("|-0-[visibleMapContainer]"));
    add(normalLayout_, format("|-0-[headerView]-0-|"));
    add(normalLayout_, format("|-0-[footerView]-0-|"));
    add(normalLayout_, format("V:[headerView]-0-[visibleMapContainer]-0-[footerView]"));

    compactLayout_ = {
        visibleMapContainer_->leadingAnchor().constraintEqualTo(headerView_->trailingAnchor()),
        headerView_->leadingAnchor().constraintEqualTo(root->safeAreaLayoutGuide().leadingAnchor()),
        footerView_->leadingAnchor().constraintEqualTo(root->safeAreaLayoutGuide().leadingAnchor()),
        headerView_->trailingAnchor().constraintEqualTo(root->centerXAnchor(), -50),
        footerView_->trailingAnchor().constraintEqualTo(root->centerXAnchor(), -50),
    };
    add(compactLayout_, format("V:|-20-[visibleMapContainer]-20-|"));

    closeConstraints_ = {headerView_->bottomAnchor().constraintEqualTo(root->topAnchor()),
                         footerView_->topAnchor().constraintEqualTo(root->bottomAnchor())};
    openHeaderConstr_ = headerView_->topAnchor().constraintEqualTo(root->topAnchor());
    openConstraints_ = {openHeaderConstr_, footerView_->bottomAnchor().constraintEqualTo(root->bottomAnchor())};

    LayoutConstraint::activate(closeConstraints_);
    root->addConstraints(always);
    setView(root);
    configureTraitCollection();
}

void PreRouteViewController::configureTraitCollection() {
    const bool compact = traitCollection().verticalSizeClass == SizeClass::compact;
    headerView_->layer().setCornerRadius(compact ? 20 : 0);
    openHeaderConstr_->setConstant(compact ? 10 : 0);
    LayoutConstraint::deactivate(compact ? normalLayout_ : compactLayout_);
    LayoutConstraint::activate(compact ? compactLayout_ : normalLayout_);
    const auto fixedOrScaled = [compact](const Font& font, TextStyle style) {
        return compact ? font : FontMetrics(style).scaledFont(font);
    };
    footerView_->minLabel().setFont(fixedOrScaled(Fonts::sourceSansBold18(), TextStyle::title3));
    footerView_->separatorLabel().setFont(fixedOrScaled(Fonts::sourceSansBold18(), TextStyle::title3));
    footerView_->distLabel().setFont(fixedOrScaled(Fonts::sourceSansRegular18(), TextStyle::title3));
    footerView_->alertLabel().setFont(fixedOrScaled(Fonts::sourceSansRegular16(), TextStyle::body));
}

void PreRouteViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    if (!isViewLoaded()) return;
    configureTraitCollection();
    if (previous.verticalSizeClass != traitCollection().verticalSizeClass) headerView_->pointsTableView().reloadData();
}

}  // namespace palvexa
