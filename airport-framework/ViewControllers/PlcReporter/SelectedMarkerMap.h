#pragma once
// What the element-comment tool tells the shared map controller when it closes.
namespace palvexa {

class SelectedMarkerMap {
public:
    virtual ~SelectedMarkerMap() = default;
    // Puts the selected marker back in its normal style.
    virtual void unselectingPoi() = 0;
};

}  // namespace palvexa
