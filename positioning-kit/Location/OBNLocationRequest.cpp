/*
 * Normalises the options of a positioning request and decides when two requests count as the same.
 * The constructors pass intervals and the dead reckoning flag through the setters instead of
 * writing the fields, so the limits apply there too. The setters are coupled: dead reckoning can
 * be switched on only at the shortest interval with no minimum displacement, and raising either
 * one switches it off. Equality and hash read the same fields, except the building detector, which
 * only equality compares.
 */
#include "Location/OBNLocationRequest.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

constexpr std::int32_t kShortestInterval = 1000;

template <typename T>
std::size_t hashOf(const T& value) {
    return std::hash<T>{}(value);
}

std::size_t hashOf(const std::optional<platform::Value::Dictionary>& options) {
    // Dictionaries hash by size, so equal dictionaries hash alike.
    return options ? hashOf(options->size()) : 0;
}

// Order counts: filters hashing to 3 and 5 give 2 * 31 + 3 = 65, then 65 * 31 + 5 = 2020, while
// the reverse order gives 2080. An absent list and an empty one both hash to 0, though equality
// tells them apart.
std::size_t hashOf(const std::optional<std::vector<OBNBeaconFilter>>& filters) {
    if (!filters) return 0;
    std::size_t combined = filters->size();
    for (const auto& filter : *filters) combined = combined * 31 + filter.hash();
    return combined;
}

}  // namespace

OBNLocationRequest::OBNLocationRequest(std::int32_t priority, std::int32_t, std::int64_t updateInterval,
                                       const std::string& buildingID,
                                       std::optional<platform::DispatchQueue> operationQueue,
                                       std::optional<platform::Value::Dictionary> options)
    : priority(priority),
      buildingID(buildingID),
      operationQueue(operationQueue.value_or(platform::DispatchQueue::main())),
      options(std::move(options)) {
    setUpdateInterval(updateInterval);
}

OBNLocationRequest::OBNLocationRequest(std::int32_t priority, std::int32_t provider, std::int64_t updateInterval,
                                       const std::string& buildingID,
                                       std::optional<platform::DispatchQueue> operationQueue, bool useDeadReckoning,
                                       std::optional<platform::Value::Dictionary> options)
    : OBNLocationRequest(priority, provider, updateInterval, buildingID, std::move(operationQueue),
                         std::move(options)) {
    setUseDeadReckoning(useDeadReckoning);
}

OBNLocationRequest::OBNLocationRequest(const OBNLocationRequest& other) : OBNLocationRequest(other.buildingID) {
    operationQueue = other.operationQueue;
    // Set while the new object still has its starting interval and displacement; the setters below
    // clear it again if the copied values rule it out.
    setUseDeadReckoning(other.useDeadReckoning_);
    useGps = other.useGps;
    useBarometer = other.useBarometer;
    options = other.options;
    provider = other.provider;
    priority = other.priority;
    useGlobalLocation = other.useGlobalLocation;
    setInterval(other.interval_);
    setSmallestDisplacement(other.smallestDisplacement_);
    beaconFilters = other.beaconFilters;
    setRealtimeUpdateInterval(other.realtimeUpdateInterval_);
    // The copy gets its own options object, so later changes to one request's outdoor options do
    // not reach the other.
    outdoorLocationOptions = other.outdoorLocationOptions
                                 ? std::make_shared<OBNOutdoorLocationOptions>(*other.outdoorLocationOptions)
                                 : nullptr;
    preloadInfo = other.preloadInfo;
}

OBNLocationRequest& OBNLocationRequest::operator=(const OBNLocationRequest& other) {
    if (this != &other) *this = OBNLocationRequest(other);
    return *this;
}

// Ignored unless interval and displacement are both at their minimum, so a caller must reset those
// first.
void OBNLocationRequest::setUseDeadReckoning(bool use) {
    if (interval_ == kShortestInterval && smallestDisplacement_ == 0.0f) useDeadReckoning_ = use;
}

// 3000 is kept and clears dead reckoning; 400 is raised to 1000 and leaves the flag alone. Going
// back to 1000 later does not switch it on again.
void OBNLocationRequest::setInterval(std::int32_t milliseconds) {
    if (milliseconds > kShortestInterval) useDeadReckoning_ = false;
    interval_ = milliseconds <= kShortestInterval ? kShortestInterval : milliseconds;
}

void OBNLocationRequest::setSmallestDisplacement(float metres) {
    if (metres > 0.0f) useDeadReckoning_ = false;
    smallestDisplacement_ = metres <= 0.0f ? 0.0f : metres;
}

// Only the listed values are accepted; others, such as 10 or -1, fall back to 1.
void OBNLocationRequest::setRealtimeUpdateInterval(std::int64_t seconds) {
    switch (seconds) {
        case 0:
        case 1:
        case 5:
        case 15:
        case 25:
        case 1800:
            realtimeUpdateInterval_ = seconds;
            break;
        default:
            realtimeUpdateInterval_ = 1;
    }
}

// Clamps to the range 1 to 1800 and keeps what lies between: 0 gives 1, 10 stays 10, 4000 gives
// 1800.
void OBNLocationRequest::setUpdateInterval(std::int64_t seconds) {
    realtimeUpdateInterval_ = seconds < 2 ? 1 : (seconds >= 1800 ? 1800 : seconds);
}

bool OBNLocationRequest::isValid() const {
    // Signs and decimal points would pass a number check but name no building.
    return !buildingID.empty() && std::all_of(buildingID.begin(), buildingID.end(), [](char character) {
        // The cast matters: isdigit is undefined for negative values, which bytes above 127 can be
        // as plain char.
        return std::isdigit(static_cast<unsigned char>(character)) != 0;
    });
}

// Priority and provider are not compared, and of the outdoor options only the building detector
// is.
bool OBNLocationRequest::isEqualToLocationRequest(const OBNLocationRequest* other) const {
    if (!other) return false;
    // The optional keeps a request without outdoor options different from one whose detector is 0.
    const auto detectorOf = [](const OBNLocationRequest& request) {
        return request.outdoorLocationOptions ? std::optional(request.outdoorLocationOptions->buildingDetector)
                                              : std::nullopt;
    };
    return realtimeUpdateInterval_ == other->realtimeUpdateInterval_ && useDeadReckoning_ == other->useDeadReckoning_ &&
           useGps == other->useGps && buildingID == other->buildingID && operationQueue == other->operationQueue &&
           options == other->options && beaconFilters == other->beaconFilters && interval_ == other->interval_ &&
           smallestDisplacement_ == other->smallestDisplacement_ && useBarometer == other->useBarometer &&
           useGlobalLocation == other->useGlobalLocation && detectorOf(*this) == detectorOf(*other) &&
           preloadInfo == other->preloadInfo;
}

// Equal requests must hash alike, so a field added here has to be compared in
// isEqualToLocationRequest too. Two flags that are both set cancel out under XOR, which is a mere
// collision.
std::size_t OBNLocationRequest::hash() const {
    return hashOf(realtimeUpdateInterval_) ^ hashOf(useDeadReckoning_) ^ hashOf(useGps) ^ hashOf(buildingID) ^
           hashOf(operationQueue.name()) ^ hashOf(options) ^ hashOf(beaconFilters) ^ hashOf(interval_) ^
           hashOf(smallestDisplacement_) ^ hashOf(useBarometer) ^ hashOf(useGlobalLocation) ^ hashOf(preloadInfo);
}
