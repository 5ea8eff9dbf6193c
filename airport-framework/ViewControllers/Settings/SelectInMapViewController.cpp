/*
 * Lets the user choose a place on a map that this screen borrows while it is visible. Appearing
 * takes the map, shows the place already held and starts listening for map changes; disappearing
 * gives the map back and stops listening. Map changes and POI taps each build a candidate, have
 * the form judge it and store it through setPosition, which also updates the select button. The
 * select button hands the stored place to the receiver and pops the screen, while the back button
 * pops it and hands over nothing.
 */
#include "ViewControllers/Settings/SelectInMapViewController.h"

#include "Common/Constants.h"
#include "ViewControllers/Views/BackButtonHeader.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

SelectInMapViewController::SelectInMapViewController(std::shared_ptr<const LocationForm> form,
                                                     std::shared_ptr<PickerMap> map,
                                                     std::weak_ptr<FormPlaceReceiver> receiver)
    : locationForm_(std::move(form)), map_(std::move(map)), receiver_(std::move(receiver)) {}

// The observers capture a raw this, so none may outlive the screen. After a normal
// viewDidDisappear the list is already empty and the loop does nothing.
SelectInMapViewController::~SelectInMapViewController() {
    for (const auto& token : mapObservers_) platform::NotificationCenter::defaultCenter().removeObserver(token);
}

void SelectInMapViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    buildFooter();
    auto centreIcon = std::make_shared<ImageView>(Image::named("iconosLocalizacionSeleccion", Constants::SDK_BUNDLE()));
    // Touches must fall through to the map, or it could not be dragged from its centre.
    centreIcon->setUserInteractionEnabled(false);
    const auto addToRoot = [&root](const std::initializer_list<std::shared_ptr<View>>& views) {
        for (const auto& view : views) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
    };
    // The order of adding is the stacking order: the map goes in first so that the header, the
    // footer and the icon lie above it.
    addToRoot({mapViewContainer, visibleMapContainer});
    const auto header = BackButtonHeader::addTo(*root, backButton, locationForm_->titleForm(), {},
                                                BackButtonHeader::TitleSize::fixedWhenBuilt);
    addToRoot({footerView, centreIcon});
    // This view lies over the map between header and footer, so it must not take the touches meant
    // for the map.
    visibleMapContainer->setUserInteractionEnabled(false);

    Constraints c;
    for (View* view : {mapViewContainer.get(), visibleMapContainer.get(), footerView.get()}) {
        c.push_back(view->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        c.push_back(view->trailingAnchor().constraintEqualTo(root->trailingAnchor()));
    }
    // The map fills the whole root, also behind the header and the footer, while
    // visibleMapContainer spans just the gap between them.
    c.push_back(mapViewContainer->topAnchor().constraintEqualTo(root->topAnchor()));
    c.push_back(mapViewContainer->bottomAnchor().constraintEqualTo(root->bottomAnchor()));
    c.push_back(visibleMapContainer->topAnchor().constraintEqualTo(header.view->bottomAnchor()));
    c.push_back(visibleMapContainer->bottomAnchor().constraintEqualTo(footerView->topAnchor()));
    c.push_back(footerView->bottomAnchor().constraintEqualTo(root->bottomAnchor()));
    c.push_back(centreIcon->widthAnchor().constraintEqualToConstant(48));
    c.push_back(centreIcon->heightAnchor().constraintEqualToConstant(48));
    c.push_back(centreIcon->centerXAnchor().constraintEqualTo(root->centerXAnchor()));
    // The icon is 48 points high, so raising its middle by 19 leaves its lower edge 24 - 19 = 5
    // points below the container's centre. mapChanged reads the place at that centre, so a new
    // layout must keep the two in step.
    c.push_back(centreIcon->centerYAnchor().constraintEqualTo(mapViewContainer->centerYAnchor(), -19));
    LayoutConstraint::activate(c);
    setView(root);
}

void SelectInMapViewController::buildFooter() {
    footerView->setBackgroundColor(Color::white());
    shadowLooks::bottomCard(footerView->layer());
    footerView->layer().setCornerRadius(20);
    footerView->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
    auto hint = std::make_shared<Label>();
    hint->setText(localized("Move or zoom the map to adjust it..."));
    hint->setTextColor(Constants::Color::blackCoorBlue);
    hint->setAdjustsFontForContentSizeCategory(true);
    hint->setNumberOfLines(0);
    selectButton->setBackgroundColor(Color::white());
    selectButton->setTitleText(localized("Ok"));
    selectButton->setAccessibilityLabel(localized("Ok"));
    selectButton->icon().setImage(Image::named("iconosCheck", Constants::SDK_BUNDLE()));
    selectButton->setHasBorder(true);
    for (const std::shared_ptr<View>& view : {std::shared_ptr<View>(hint), std::shared_ptr<View>(selectButton)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        footerView->addSubview(view);
    }
    // loadView gives the footer no height of its own; this unbroken chain from its top through
    // hint and button to the safe area sets it, so larger text makes the card taller.
    LayoutConstraint::activate(
        {hint->topAnchor().constraintEqualTo(footerView->topAnchor(), 24),
         hint->leadingAnchor().constraintEqualTo(footerView->leadingAnchor(), 24),
         hint->trailingAnchor().constraintEqualTo(footerView->trailingAnchor(), -24),
         selectButton->topAnchor().constraintEqualTo(hint->bottomAnchor(), 21),
         selectButton->leadingAnchor().constraintEqualTo(footerView->leadingAnchor(), 16),
         selectButton->trailingAnchor().constraintEqualTo(footerView->trailingAnchor(), -16),
         selectButton->heightAnchor().constraintGreaterThanOrEqualToConstant(40),
         selectButton->bottomAnchor().constraintEqualTo(footerView->safeAreaLayoutGuide().bottomAnchor(), -8)});
}

void SelectInMapViewController::viewDidLoad() {
    if (map_) map_->setInfoButtonEnabled(false);
    backButton->addAction([this](platform::ui::Control&) { backButtonPressed(); }, kTouchUpInside);
    selectButton->addAction([this](platform::ui::Control&) { selectButtonPressed(); }, kTouchUpInside);
    // The place may have been set before the view was loaded, as pickerFor does, so the button
    // starts from what is held now.
    sendButtonEnable(position_.has_value());
}

void SelectInMapViewController::viewWillAppear(bool) {
    if (!map_) return;
    // The flag keeps a second appearance with no disappearance in between from borrowing the map
    // twice.
    if (!holdsMap_) {
        map_->catchMap(*this, *mapViewContainer, *visibleMapContainer, weak_from_this());
        holdsMap_ = true;
    }
    // Done before the observers are added, so that on their first registration a change posted
    // during this call is not taken for a choice of the user.
    if (position_) map_->showPosition(*position_);
    // Registering again while the tokens are still held would make one map change run mapChanged
    // several times.
    if (mapObservers_.empty()) {
        auto& centre = platform::NotificationCenter::defaultCenter();
        for (const char* name : {kMapHasBeenMovedNotification, kMapDidChangedNotification}) {
            mapObservers_.push_back(centre.addObserver(name, nullptr, [this](const auto&) { mapChanged(); }));
        }
    }
}

void SelectInMapViewController::viewDidDisappear(bool) {
    if (!map_) return;
    map_->setInfoButtonEnabled(true);
    if (holdsMap_) map_->leaveMap();
    // With the flag down and the tokens cleared, mapChanged ignores stray calls and the next
    // appearance borrows the map and registers afresh.
    holdsMap_ = false;
    for (const auto& token : mapObservers_) platform::NotificationCenter::defaultCenter().removeObserver(token);
    mapObservers_.clear();
}

// The place is stored at once, but the button is updated in a task that holds the screen weakly
// and may find it gone. The task reads position_ when it runs, so after several quick changes the
// latest one decides. The screen must already be owned by a shared_ptr, or the weak reference is
// empty and the button is not updated.
void SelectInMapViewController::setPosition(std::optional<Form::Position> position) {
    position_ = std::move(position);
    platform::onMain([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->sendButtonEnable(self->position_.has_value());
    });
}

void SelectInMapViewController::sendButtonEnable(bool enabled) {
    selectButton->setAlpha(enabled ? 1.0 : 0.6);
    selectButton->setEnabled(enabled);
}

void SelectInMapViewController::mapChanged() {
    if (!map_ || !holdsMap_) return;
    const auto building = map_->buildingID();
    const auto floor = map_->floorID();
    // Without a building and a floor there is nothing to judge, so the place held so far stays.
    if (!building || !floor) return;
    const Rect frame = mapViewContainer->bounds();
    // Half the container's size is the point under the icon: (195, 400) in a container of 390 by
    // 800.
    const auto place = map_->wgs84At({frame.size.width / 2, frame.size.height / 2});
    if (!place) return;
    // The pair has longitude first, the order this call takes. Clearing the place also disables
    // the select button until a later candidate is accepted.
    if (!map_->buildingContainsPoint(*building, place->first, place->second)) {
        setPosition(std::nullopt);
        return;
    }
    const Form::Position candidate{std::nullopt,
                                   platform::Localization::shared().localized("Selected on map", "Selected in map"),
                                   place->first,
                                   place->second,
                                   *floor,
                                   *building,
                                   platform::clock().secondsSince1970()};
    if (locationForm_->validPosition(candidate)) setPosition(candidate);
}

void SelectInMapViewController::poiClicked(std::int64_t idPoi, const std::shared_ptr<platform::NTMarker>& marker) {
    const auto poi = map_ ? map_->poiWithId(idPoi) : nullptr;
    // An id with no stored POI, or a missing map, changes neither the place nor the camera.
    if (!poi) return;
    const auto candidate = Form::Position::withPoi(*poi, platform::clock().secondsSince1970());
    if (locationForm_->validPosition(candidate)) setPosition(candidate);
    if (marker) map_->focusOn(marker->getBounds().getCenter(), 0.2);
}

void SelectInMapViewController::selectButtonPressed() {
    // The form screen is held weakly; if it is gone, the place is dropped and this screen still
    // closes.
    if (const auto form = receiver_.lock()) form->setPosition(position_);
    if (NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

void SelectInMapViewController::backButtonPressed() {
    if (NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<ViewController> MapPlacePicker::pickerFor(std::shared_ptr<const LocationForm> form,
                                                          std::optional<Form::Position> position,
                                                          std::weak_ptr<FormPlaceReceiver> receiver) {
    auto picker = std::make_shared<SelectInMapViewController>(std::move(form), map_, std::move(receiver));
    // Set after make_shared because setPosition relies on weak_from_this, which is empty inside a
    // constructor.
    picker->setPosition(std::move(position));
    return picker;
}

}  // namespace palvexa
