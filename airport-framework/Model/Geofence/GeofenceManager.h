#pragma once
// The geofence session of one airport and one day: which geofences are still live, the test of
// each position against them, the delivery of their messages and the saved form that lets a
// session survive the app going to background.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/ModuleHostTypes.h"
#include "Model/Geofence/Geofence.h"

namespace platform {
class ManagedObjectContext;
class PersistentContainer;
}  // namespace platform

namespace palvexa {

// A position as the check reads it: WGS84 degrees and the level id of its floor, if any.
struct GeofencePosition {
    double longitude = 0.0;
    double latitude = 0.0;
    std::optional<std::int64_t> floorLevel;
};

// Who shows a reached geofence: the map screen's banner while the shared map controller exists,
// else the host's enterInGeofenceAction.
class GeofenceAudience {
public:
    virtual ~GeofenceAudience() = default;
    virtual bool hasMapController() const = 0;
    // A map screen that shows reached geofences in its banner is on screen.
    virtual bool isMapScreenVisible() const = 0;
    // True when the host showed the message; false when it did not or set no closure.
    virtual bool enterInGeofenceAction(const GeofenceNew& message) = 0;
};

// Whoever holds the position pipeline's geofence session, told when the open airport changes.
class GeofenceSessionHolder {
public:
    virtual ~GeofenceSessionHolder() = default;
    // Drops a held session of an airport other than `icao`; with no code, any held session.
    virtual void dropGeofenceSessionNotOf(const std::optional<std::string>& icao) = 0;
};

// What a session uses of the data store and the screens.
struct GeofenceServices {
    using Rows = std::vector<std::shared_ptr<_CDGeofence>>;
    // The data manager's loader, run on the import context: the airport's rows (with live ids,
    // those and the "always" ones from storage alone); completes on the import context's queue.
    using CatchOrUpdate = std::function<void(const std::string& icao, std::optional<std::vector<std::int64_t>> live,
                                             std::function<void(bool success, std::optional<Rows> rows)> completion)>;

    std::shared_ptr<platform::PersistentContainer> container;  // for marking rows never to show again
    std::shared_ptr<platform::ManagedObjectContext> importContext;
    CatchOrUpdate catchOrUpdateGeofences;
    std::shared_ptr<GeofenceAudience> audience;
};

class GeofenceManager {
public:
    static constexpr const char* savedKey = "geofenceSessionIdentifier";
    // True while a session is being built.
    static inline std::atomic<bool> evaluating{false};

    std::string session;                      // the day identifier
    std::vector<std::int64_t> liveGeofences;  // filled only in the saved form
    std::string icao;
    std::optional<std::vector<Geofence>> _geofences;  // absent when loading failed
    bool evaluatingPosition = false;

    // Builds the airport's session, restoring today's saved one of the same airport. The completion
    // runs on the import context's queue; not at all while another session is being built.
    static void currentGeofence(const std::string& icao, std::shared_ptr<const GeofenceServices> services,
                                std::function<void(GeofenceManager)> completion);

    // Tests the position against the live geofences of its floor and delivers their messages.
    void checkNewLocation(const GeofencePosition& position);
    // Whether the current UTC time of day lies in the geofence's daily window.
    bool evaluateGeofence(const Geofence& geofence) const;
    // Applies the repetition rule of a delivered geofence.
    void geofenceWasLaunched(const Geofence& geofence);
    // Writes the saved form, replacing the saved session; throws when it cannot be encoded.
    void save() const;
    // The saved session, without geofences; nothing when none is stored or it does not decode.
    static std::optional<GeofenceManager> saved();

private:
    void deliver(const Geofence& geofence);
    void markNeverAgain(const Geofence& geofence) const;

    std::shared_ptr<const GeofenceServices> services_;
};

// The day identifier of a time (seconds since 1970): its short date in UTC, such as "12/17/26".
std::string todayShortString(double secondsSince1970);

}  // namespace palvexa
