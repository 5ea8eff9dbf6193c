#pragma once
// A POI's brand image, downloaded once over https through the shared session and kept in the POI's
// `img`. Only bytes that decode as an image are shown or stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/store/ManagedObjectID.h"
#include "platform/ui/Image.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa {

struct BrandImageLimits {
    static constexpr double kIdleTimeoutSeconds = 15;
    static constexpr double kWholeExchangeSeconds = 30;
    static constexpr std::int64_t kMaximumBytes = std::int64_t{2} << 20;
};

// Fetches the image at the brand text (see BrandAddress.h; relative texts lie on `operatorSite`) for
// the POI. When it decodes, `show` gets it on the main queue and the POI's `img` is written in the
// import context, which saves; anything else (no https address, a failure, bytes over the cap or no
// image) ends quietly.
void fetchBrandImage(const std::string& brandText, const std::string& operatorSite,
                     const platform::ManagedObjectID& poi,
                     std::shared_ptr<platform::ManagedObjectContext> importContext,
                     std::function<void(platform::ui::ImageRef image)> show);

}  // namespace palvexa
