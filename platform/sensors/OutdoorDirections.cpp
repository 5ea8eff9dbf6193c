#include "platform/sensors/OutdoorDirections.h"

#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"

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
        std::lock_guard lock(serviceMutex);
        service = installedService;
    }
    // A service that answers twice is heard once.
    auto once = std::make_shared<std::once_flag>();
    Completion onMain = [once, completion = std::move(completion)](std::optional<DirectionsResponse> response,
                                                                  std::optional<Error> error) {
        std::call_once(*once, [&] {
            DispatchQueue::main().async([completion, response = std::move(response), error = std::move(error)] {
                completion(response, error);
            });
        });
    };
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
