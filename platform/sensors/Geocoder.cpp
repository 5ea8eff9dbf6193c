/*
 * Sends a position to the installed service, or answers with no places and no error when there is
 * none; both answers go through the same once-on-main wrapper.
 */
#include "platform/sensors/Geocoder.h"

#include <mutex>

#include "platform/sensors/internal/OnceOnMain.h"

namespace platform {

namespace {
std::mutex serviceMutex;
Geocoder::Service installedService;
}  // namespace

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) const {
    Service service;
    {
        std::lock_guard lock(serviceMutex);
        // The copy lets the service run without the lock, so it may call setService() itself.
        service = installedService;
    }
    const auto onMain = detail::onceOnMain<std::vector<Placemark>, std::optional<Error>>(std::move(completion));
    if (service)
        service(location, onMain);
    else
        onMain({}, std::nullopt);
}

void Geocoder::setService(Service service) {
    std::lock_guard lock(serviceMutex);
    installedService = std::move(service);
}

}  // namespace platform
