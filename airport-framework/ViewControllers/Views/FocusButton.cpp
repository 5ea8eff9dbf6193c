/*
 * Asks for tracking states without taking them on itself: buttonPressed() posts the next state,
 * the notification comes back through handle(), and configFromState() then changes image, label
 * and focusState on the main thread. States posted by others take the same path, so the button
 * follows them too. The states off and airportWithoutLocation disable the button.
 */
#include "ViewControllers/Views/FocusButton.h"

#include "Common/Constants.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {
ImageRef bundleImage(const char* name) { return Image::named(name, Constants::SDK_BUNDLE()); }
}  // namespace

FocusButton::FocusButton(LocationStatus locationAvailable) {
    setImage(bundleImage("Localizacion-guiado-VQ"));
    setImage(bundleImage("Localizacion-guiado-VQ-deshabilitado"), kStateDisabled);
    setImage(bundleImage("Localizacion-guiado-posicion"), kStateSelected);
    setAccessibilityLabel(platform::localized("tracking off"));
    setSelected(false);
    // Without permission focusState keeps its initial off, and the button stays disabled until a
    // state that enables it arrives.
    setEnabled(locationAvailable == LocationStatus::available);
    if (isEnabled()) focusState = FocusState::location;
    setImageEdgeInsets({10, 10, 10, 10});
    addTarget(this, &FocusButton::buttonPressed, kTouchUpInside);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, [this](const platform::Notification& notification) { handle(notification); },
        FocusStateNotification::FocusStateChanged);
}

FocusButton::~FocusButton() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void FocusButton::buttonPressed() {
    // Taps go round in a circle: location, onFocus, onCourse and back to location.
    switch (focusState) {
        case FocusState::location:
            FocusStateNotification::post(FocusState::onFocus);
            break;
        case FocusState::onFocus:
            FocusStateNotification::post(FocusState::onCourse);
            break;
        case FocusState::onCourse:
            FocusStateNotification::post(FocusState::location);
            break;
        case FocusState::off:
        case FocusState::airportWithoutLocation:
            break;
    }
}

void FocusButton::handle(const platform::Notification& notification) {
    const auto state = FocusStateNotification::from(notification);
    if (!state) return;
    // The weak reference covers the time until the block runs, in which the button may be
    // destroyed; the state is copied because the notification may be gone as well.
    WeakRef<FocusButton> weak(this);
    platform::onMain([weak, state = *state] {
        if (auto* button = weak.get()) button->configFromState(state);
    });
}

void FocusButton::configFromState(FocusState state) {
    switch (state) {
        case FocusState::off:
            setEnabled(false);
            setAccessibilityLabel(platform::localized("tracking off"));
            break;
        case FocusState::location:
            setEnabled(true);
            setSelected(false);
            setAccessibilityLabel(platform::localized("tracking off"));
            break;
        case FocusState::onFocus:
            setEnabled(true);
            setSelected(true);
            // onFocus and onCourse share the selected slot, so each must put its own image there;
            // the other's would remain otherwise.
            setImage(bundleImage("Localizacion-guiado-posicion"), kStateSelected);
            setAccessibilityLabel(platform::localized("tracking on"));
            break;
        case FocusState::onCourse:
            setEnabled(true);
            setSelected(true);
            setImage(bundleImage("Localizacion-guiado-orientacion"), kStateSelected);
            setAccessibilityLabel(platform::localized("tracking on with heading"));
            break;
        case FocusState::airportWithoutLocation:
            setEnabled(false);
            // Stays the disabled look from now on.
            setImage(bundleImage("iconosLocalizacionGuiadoNoDisponible"), kStateDisabled);
            setAccessibilityLabel(platform::localized("tracking unavailable"));
            break;
    }
    // buttonPressed() chooses the next state from this, so it is set for the disabled states as
    // well.
    focusState = state;
}

}  // namespace palvexa
