// The data manager's waiting-time refresh, re-armed every 315 s while the airport stays current.
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Network/ServerObjects/StrictJson.h"
#include "Model/_Airport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void DataManager::updateAirportControls(const std::string& icao) {
    const std::weak_ptr<DataManager> weak = weak_from_this();
    getAirportControls(icao, [weak, icao](bool success, std::optional<platform::Data> bytes, auto) {
        auto self = weak.lock();
        if (!self || !success || !bytes) return;
        self->backMOC_->perform([self, icao, bytes = platform::Value::Data(bytes->begin(), bytes->end())] {
            auto airport = self->storedAirport(icao);
            if (!airport) return;
            // The bytes are stored as received, before decoding, for whichever airport was asked
            // for, so it need not be the open one.
            airport->controls = bytes;
            (void)self->backMOC_->save();
            // Passes code and bytes to the main queue, not the airport, which belongs to the
            // import context.
            platform::onMain([self, icao, bytes] { self->controlsArrived(icao, bytes); });
        });
    });
}

void DataManager::controlsArrived(const std::string& icao, const platform::Value::Data& bytes) {
    PALVEXA_ASSERT_ON_MAIN();
    const std::string current = crtAirport_ ? crtAirport_->icao().value_or("") : "";
    // Ends the cycle for an airport that is no longer open: its times are stored, but nothing is
    // shown and no timer is armed.
    if (current != icao) return;
    try {
        crtAirportControls_ = AirportControls::decode(bytes);
    } catch (const DecodingError& error) {
        Console::write(std::string("Waiting times do not decode: ") + error.what());
        // Drops the earlier times, so outdated ones are not shown as current. The notification
        // below still goes out, and listeners then find no value.
        crtAirportControls_.reset();
    }
    platform::NotificationCenter::defaultCenter().post(AirportControlsChanges);
    // Opening an airport and refreshing it can each start a request. Without this, every answer
    // would add its own chain of timers.
    if (controlsRefreshTimer_) controlsRefreshTimer_->invalidate();
    const std::weak_ptr<DataManager> weak = weak_from_this();
    // Fires once; the next arrival arms the next one, so the 315 seconds count from an arrival and
    // not from a request.
    controlsRefreshTimer_ = platform::Timer::scheduled(kControlsRefreshSeconds, false, [weak, icao](platform::Timer&) {
        if (auto self = weak.lock()) self->updateAirportControls(icao);
    });
}

}  // namespace palvexa
