#pragma once
// What the form screens ask of the screens and services around them, each as narrow as the call:
// the user's position, the map's position picker, and the map screen that opens a custom location.
#include <memory>
#include <optional>

#include "Model/InLocation.h"
#include "Model/Other Models/FormRecords.h"
#include "ViewControllers/Settings/LocationForm.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class CustomLocation;
class LocationForm;

// The form screen, handed the place its picker chose.
class FormPlaceReceiver {
public:
    virtual ~FormPlaceReceiver() = default;
    virtual void setPosition(std::optional<Form::Position> position) = 0;
};

// Makes the picker that chooses the form's place on the map and hands it back to `receiver`.
class PlacePicker {
public:
    virtual ~PlacePicker() = default;
    virtual std::shared_ptr<platform::ui::ViewController> pickerFor(std::shared_ptr<const LocationForm> form,
                                                                    std::optional<Form::Position> position,
                                                                    std::weak_ptr<FormPlaceReceiver> receiver) = 0;
};

// The map screen, as the screens that return to it see it.
class CustomLocationOpener {
public:
    virtual ~CustomLocationOpener() = default;
    // Puts the point alone into the selected-points box and opens it.
    virtual void openCustomLocation(std::shared_ptr<CustomLocation> location) = 0;
};

struct FormScreenNeighbours {
    std::shared_ptr<const UserPositionSource> location;
    std::shared_ptr<PlacePicker> picker;
    std::shared_ptr<const FormAirport> airport;       // names the place's building and floor
    std::shared_ptr<CustomLocationOpener> mapScreen;  // opens a saved parking spot
};

}  // namespace palvexa
