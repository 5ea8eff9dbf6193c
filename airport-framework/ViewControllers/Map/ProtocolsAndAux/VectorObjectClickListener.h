#pragma once
// Taps on POI and element-point markers, handed to the screen that borrows the map. The kit calls
// the listener on its own queue; delegates hop to the main queue before touching the interface.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/map/NTEventListeners.h"

namespace palvexa {

class VectorObjectClickDelegate {
public:
    virtual ~VectorObjectClickDelegate() = default;
    virtual void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string& origin) = 0;
    virtual void plcClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker) = 0;
};

class VectorObjectClickListener : public platform::NTVectorElementEventListener {
public:
    // True for every element with a kind, also one of no known kind or without an id.
    bool onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) override;

    // The screen now hearing the taps; none answers no tap.
    void setDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::weak_ptr<VectorObjectClickDelegate> delegate_;
};

}  // namespace palvexa
