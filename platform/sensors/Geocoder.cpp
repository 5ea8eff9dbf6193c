#include "platform/sensors/Geocoder.h"

#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"

namespace platform {

namespace {
std::mutex serviceMutex;
Geocoder::Service installedService;
}  // namespace

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) const {
    Service service;
    {
        std::lock_guard lock(serviceMutex);
        service = installedService;
    }
    // A service that answers twice is heard once.
    auto once = std::make_shared<std::once_flag>();
    Completion onMain = [once, completion = std::move(completion)](std::vector<Placemark> places,
                                                                  std::optional<Error> error) {
        std::call_once(*once, [&] {
            DispatchQueue::main().async([completion, places = std::move(places), error = std::move(error)] {
                completion(places, error);
            });
        });
    };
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
