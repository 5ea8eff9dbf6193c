/*
 * Turns entry into a region of the saved outdoor transition into a local notification. The
 * region's suffix picks the text, sound, delay and the earlier notices to clear. Entering the
 * airport area leaves the other regions watched, so a later entry can still replace its notice;
 * the other notices end all monitoring.
 */
#include "Model/OutdoorRoute/OutdoorRegionEntry.h"

#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "platform/notifications/UserNotificationCenter.h"

namespace palvexa {

namespace {

using Transition = OutdoorTransitionManager;

struct EntryNotice {
    const char* body;
    bool sound;
    double delay;                       // seconds
    std::vector<const char*> siblings;  // suffixes of the notifications this entry makes moot
};

// The notice for one of the transition's own suffixes.
EntryNotice noticeFor(const std::string& suffix) {
    if (suffix == Transition::airportAreaSuffix) return {Transition::airportAreaText, false, 120, {}};
    if (suffix == Transition::entranceSuffix)
        return {Transition::entranceText, false, 2, {Transition::airportAreaSuffix, Transition::beaconsSuffix}};
    // Reached by every suffix other than the two above, so a newly added suffix would get this
    // notice unless it has its own case.
    return {Transition::entranceText, true, 5, {Transition::airportAreaSuffix, Transition::entranceSuffix}};
}

}  // namespace

void OutdoorRegionEntry::stopAllRegionMonitoring(platform::LocationManager& manager) {
    for (const auto& region : manager.monitoredCircularRegions()) manager.stopMonitoring(region);
    for (const auto& region : manager.monitoredRegions()) manager.stopMonitoring(region);
}

void OutdoorRegionEntry::didEnterRegion(platform::LocationManager& manager, const platform::CircularRegion& region) {
    const auto saved = Transition::currentSaved();
    // Only the saved transition's own regions are acted on.
    if (!saved || !saved->owns(region.identifier)) return;
    // The entered region is stopped whatever its suffix, so coming back does not repeat its
    // notice.
    manager.stopMonitoring(region);
    // The + 1 skips one separator: after an identifier of 4 characters the suffix starts at index
    // 5. The ownership test has to come first.
    const std::string suffix = region.identifier.substr(saved->identifier.size() + 1);
    const auto notice = noticeFor(suffix);

    auto& center = platform::UserNotificationCenter::current();
    if (!notice.siblings.empty()) {
        std::vector<std::string> siblings;
        for (const char* sibling : notice.siblings) siblings.push_back(saved->notificationIdentifier(sibling));
        // A sibling may still be waiting or already be shown, so both lists are cleared. An
        // entrance reached 60 seconds after the airport area cancels that notice before its 120
        // seconds are up.
        center.removePendingNotificationRequests(siblings);
        center.removeDeliveredNotifications(siblings);
        stopAllRegionMonitoring(manager);
    }
    center.add({region.identifier, saved->notificationContent(region.identifier, notice.body, notice.sound),
                platform::TimeIntervalTrigger{notice.delay, false}});
}

}  // namespace palvexa
