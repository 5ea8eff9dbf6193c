#pragma once
// The fixed line styles of routes and the marker styles of the user's position, each built once
// on first read and shared by every map for the life of the process.
#include <memory>

#include "platform/map/NTStyles.h"

namespace palvexa {

class MapStyleProvider {
public:
    static std::shared_ptr<platform::NTLineStyle> mainStyle();
    static std::shared_ptr<platform::NTLineStyle> mainBackStyle();
    static std::shared_ptr<platform::NTLineStyle> hideMainStyle();
    static std::shared_ptr<platform::NTLineStyle> hideBackMainStyle();
    static std::shared_ptr<platform::NTLineStyle> completeStyle();
    static std::shared_ptr<platform::NTLineStyle> completeBackStyle();
    static std::shared_ptr<platform::NTLineStyle> outStyle();
    static std::shared_ptr<platform::NTLineStyle> outBackStyle();

    // Images from the framework's bundle; a missing image leaves the marker without a bitmap.
    static std::shared_ptr<platform::NTMarkerStyle> positionStyle();
    static std::shared_ptr<platform::NTMarkerStyle> courseStyle();
    static std::shared_ptr<platform::NTMarkerStyle> navigationStyle();
};

}  // namespace palvexa
