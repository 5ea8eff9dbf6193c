/*
 * Downloads a POI's brand image, shows it and stores its bytes. The request is bounded in time and
 * size, and its answer must pass the status check and decode as an image before anything else
 * happens. From there the work splits: showing goes to the main queue and storing to the import
 * context's own queue, neither waiting for the other.
 */
#include "ViewControllers/Shared/BrandImage.h"

#include "Common/Console.h"
#include "Model/_Poi.h"
#include "ViewControllers/Shared/BrandAddress.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/network/URLSession.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void fetchBrandImage(const std::string& brandText, const std::string& operatorSite,
                     const platform::ManagedObjectID& poi,
                     std::shared_ptr<platform::ManagedObjectContext> importContext,
                     std::function<void(platform::ui::ImageRef image)> show) {
    const auto address = brandImageAddress(brandText, operatorSite);
    if (!address) return;
    platform::URLRequest request(*address, platform::URLRequestCachePolicy::useProtocolCachePolicy,
                                 BrandImageLimits::kIdleTimeoutSeconds);
    request.totalTimeoutInterval = BrandImageLimits::kWholeExchangeSeconds;
    request.maximumBodyBytes = BrandImageLimits::kMaximumBytes;
    auto task = platform::URLSession::shared()->dataTask(
        std::move(request), [poi, importContext = std::move(importContext), show = std::move(show)](
                                std::optional<platform::Data> body, std::optional<platform::HTTPURLResponse> response,
                                std::optional<platform::Error> error) {
            if (error || !body || !response || response->statusCode != 200) return;
            auto image = platform::ui::Image::fromData(*body);
            if (!image) return;  // bytes that are no image are never kept
            // Queued apart from the save, so the image is shown even if storing it fails.
            platform::onMain([show, image] { show(image); });
            // The bytes are moved only now, after decoding has read them. The block holds the
            // context so that it outlives the save.
            importContext->perform([importContext, poi, bytes = std::move(*body)] {
                // The POI travels as an id and is looked up in this context, since managed objects
                // must not cross between contexts; one deleted during the download ends the work
                // here.
                const auto stored = std::dynamic_pointer_cast<_Poi>(importContext->existingObject(poi));
                if (!stored) return;
                stored->img = bytes;
                platform::Error saveError;
                if (!importContext->save(&saveError))
                    Console::write("brand image not stored: " + saveError.localizedDescription());
            });
        });
    task->resume();
}

}  // namespace palvexa
