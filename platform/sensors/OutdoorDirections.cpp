/*
 * Passes a directions request to the installed service, or to a fallback that answers with a
 * not-found error. Either way the completion is wrapped first, so both paths answer once and on
 * the main queue.
 */
#include "platform/sensors/OutdoorDirections.h"

#include <mutex>

#include "platform/sensors/internal/OnceOnMain.h"

namespace platform {

namespace {

std::mutex serviceMutex;
Directions::Service installedService;

void noRouter(const DirectionsRequest&, const Directions::Completion& answer) {
    answer(std::nullopt, Error(kDirectionsErrorDomain, DirectionsErrorCode::directionsNotFound,
                               {{kLocalizedDescriptionKey, Value("Directions are not available.")}}));
}

}  // namespace

Directions::Directions(DirectionsRequest request) : request_(std::move(request)) {}

void Directions::calculate(Completion completion) const {
    Service service;
    {
        // The service is copied under the lock and called after it is released, so a service may
        // itself call setService without deadlocking.
        std::lock_guard lock(serviceMutex);
        service = installedService;
    }
    const auto onMain =
        detail::onceOnMain<std::optional<DirectionsResponse>, std::optional<Error>>(std::move(completion));
    if (service)
        service(request_, onMain);
    else
        noRouter(request_, onMain);
}

void Directions::setService(Service service) {
    std::lock_guard lock(serviceMutex);
    installedService = std::move(service);
}

}  // namespace platform
