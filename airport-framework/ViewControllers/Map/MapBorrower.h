#pragma once
// The screen that borrows the shared map controller as a child: told of what the map opens over it,
// and asked by the screens that open over the map to give the map up or to open a point.
#include <memory>

namespace palvexa {

class CustomLocation;

class MapBorrower {
public:
    virtual ~MapBorrower() = default;
    // Right after the map has presented its terminal and floor selector.
    virtual void terminalFloorSelectorPresented() = 0;
    // Right before the map presents its settings while it explores.
    virtual void settingsWillPresent() = 0;
    // Another screen borrows the map next (the place picker): the map leaves this one.
    virtual void giveUpMap() = 0;
    // The point alone in the borrower's card, opened (the parking spot the settings open).
    virtual void openCustomLocation(std::shared_ptr<CustomLocation> location) = 0;
};

}  // namespace palvexa
