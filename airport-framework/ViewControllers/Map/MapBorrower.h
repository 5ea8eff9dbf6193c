#pragma once
// The screen that borrows the shared map controller as a child, told of what the map opens over it.
namespace palvexa {

class MapBorrower {
public:
    virtual ~MapBorrower() = default;
    // Right after the map has presented its terminal and floor selector.
    virtual void terminalFloorSelectorPresented() = 0;
    // Right before the map presents its settings while it explores.
    virtual void settingsWillPresent() = 0;
};

}  // namespace palvexa
