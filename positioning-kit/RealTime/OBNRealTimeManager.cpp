/*
 * Polls the cloud for the devices in one building and turns each answer into locations for the
 * delegate. A request first fetches the building's info, and only a successful answer starts the
 * repeating timer. Each poll then uses the stored request for the building identifier and the
 * stored info for the coordinate conversion. Results and errors both reach the delegate through
 * the main queue. The manager has to be owned by a shared_ptr, because its methods call
 * shared_from_this.
 */
#include "RealTime/OBNRealTimeManager.h"

#include <algorithm>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "Model/OBNCoordinateConverter.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNRepositoryErrors.h"

std::string OBNRealTimeData::description() const {
    std::string text = "locations: (";
    for (const auto& location : locations) text += "\n    " + location->description();
    return text + "\n)";
}

std::shared_ptr<OBNRealTimeManager> OBNRealTimeManager::sharedManager() {
    static const auto shared = std::make_shared<OBNRealTimeManager>(OBNCommunicationManager::sharedManager());
    return shared;
}

OBNRealTimeManager::OBNRealTimeManager(std::shared_ptr<OBNCommunicationManager> repository)
    : repository_(std::move(repository)) {}

// The error code tells the delegate what went wrong: 0 for a building identifier that is not a
// number, 1 when the building info could not be fetched or was missing from the answer. Errors of
// the later polls are passed on unchanged.
void OBNRealTimeManager::requestRealTimeUpdates(const OBNRealTimeRequest& request) {
    if (!OBNRepositoryErrors::isNumber(request.buildingIdentifier)) {
        notifyError(platform::Error(kOBNRealTimeErrorDomain, 0));
        return;
    }
    // Clamped to 3 to 20 seconds: 0 becomes 3, 10 stays 10 and 60 becomes 20.
    updateInterval_ = request.updateInterval > 20 ? 20 : (request.updateInterval >= 3 ? request.updateInterval : 3);
    request_ = request;
    auto self = shared_from_this();
    auto refused = repository_->fetchBuildingInfo(
        request.buildingIdentifier, {{OBNPreloadImagesKey, false}},
        [self](const WKRMapping& answer) {
            const auto* info = OBNMappingValue<std::shared_ptr<OBNBuildingInfo>>(answer);
            if (!info || !*info) return self->notifyError(platform::Error(kOBNRealTimeErrorDomain, 1));
            self->buildingInfo_ = *info;
            // Only one timer polls, however often updates are requested.
            if (self->timer_) self->timer_->invalidate();
            // The manager owns the timer, so a strong reference in the timer's handler would form
            // a cycle and keep both alive.
            std::weak_ptr<OBNRealTimeManager> weak = self;
            self->timer_ =
                platform::Timer::scheduled(static_cast<double>(self->updateInterval_), true, [weak](platform::Timer&) {
                    if (auto manager = weak.lock()) manager->queryRealTimeUsers();
                });
            self->running_ = true;
        },
        [self](const platform::Error&) { self->notifyError(platform::Error(kOBNRealTimeErrorDomain, 1)); });
    // A call refused at once is reported here, with the same code as a failed fetch.
    if (refused) notifyError(platform::Error(kOBNRealTimeErrorDomain, 1));
}

void OBNRealTimeManager::removeRealTimeUpdates() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    running_ = false;
}

// One poll builds a fresh list, so the delegate gets the whole set of devices in the answer and
// not the changes since the last one.
void OBNRealTimeManager::queryRealTimeUsers() {
    auto self = shared_from_this();
    repository_->fetchRealTimeUsersForBuilding(
        request_.buildingIdentifier, {},
        [self](const WKRMapping& answer) {
            OBNRealTimeData data;
            const auto building = self->buildingInfo_ ? self->buildingInfo_->building : nullptr;
            // Without a building the default converter stays in use and the bearings are still
            // computed.
            OBNCoordinateConverter converter;
            if (building)
                converter = OBNCoordinateConverter(building->dimensions(), building->center(), building->rotation);
            const auto* entries = OBNMappingValue<WKRList<OBNRealTimeUserLocationAPIResponse>>(answer);
            // Without entries in the answer the loop runs over an empty list, and the delegate
            // still gets an update with no locations.
            for (const auto& entry : entries ? *entries : WKRList<OBNRealTimeUserLocationAPIResponse>{}) {
                OBNCoordinate2D coordinate{entry->latitude.doubleValue(), entry->longitude.doubleValue()};
                std::shared_ptr<OBNPoint> position;
                // A floor makes the position an indoor one, with building, floor and x/y in the
                // building's frame; without one only latitude and longitude are kept.
                if (entry->floorID) {
                    position = std::make_shared<OBNPoint>(
                        coordinate, building ? building->identifier.value_or("") : std::string(), *entry->floorID,
                        OBNCartesianCoordinate::coordinateWithX(entry->x.doubleValue(), entry->y.doubleValue()));
                } else {
                    position = std::make_shared<OBNPoint>(coordinate);
                }
                auto location = std::make_shared<OBNLocation>();
                location->position = position;
                // An entry without a time gets 0, which reads as the start of 1970.
                location->timestamp = entry->timestamp ? OBNSecondsSince1970(*entry->timestamp) : 0.0;
                location->provider = "CLOUD";
                location->accuracy = 1.0f;
                location->quality = 1;
                location->cartesianBearing = OBNAngle::initWithRadians(entry->yaw.floatValue());
                // The yaw is an angle in the building's frame, so the converter set up with the
                // building's rotation has to turn it into the bearing.
                location->bearing = converter.toAngle(*location->cartesianBearing);
                location->deviceId = entry->deviceId;
                data.locations.push_back(location);
            }
            platform::onMain([self, data] {
                // The delegate is looked up when the block runs, so one released in the meantime
                // is skipped.
                if (auto receiver = self->delegate.lock()) receiver->realTimeManagerDidUpdateUserLocations(*self, data);
            });
        },
        [self](const platform::Error& error) { self->notifyError(error); });
}

void OBNRealTimeManager::notifyError(const platform::Error& error) {
    auto self = shared_from_this();
    platform::onMain([self, error] {
        if (auto receiver = self->delegate.lock()) receiver->realTimeManagerDidFailWithError(*self, error);
    });
}
