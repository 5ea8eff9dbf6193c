#pragma once
// An element listener for tests: writes down the clicked elements' "name" metadata and whether it
// was called on the kit's queue, and answers as told.
#include <memory>
#include <string>
#include <vector>

#include "platform/map/NTMapView.h"

namespace platform {

class ClickRecorder : public NTVectorElementEventListener {
public:
    ClickRecorder(const NTMapView& view, bool handles) : view_(view), handles_(handles) {}
    bool onVectorElementClicked(const std::shared_ptr<NTVectorElementClickInfo>& info) override {
        onKitQueue = view_.kitQueue().isCurrent();
        names.push_back(info->getVectorElement()->getMetaDataElement("name").getString());
        return handles_;
    }
    std::vector<std::string> names;
    bool onKitQueue = false;

private:
    const NTMapView& view_;
    bool handles_;
};

}  // namespace platform
