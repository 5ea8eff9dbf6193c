// The data manager's geofences for a position session, and the main-thread POI lookup.
#include <algorithm>

#include "Model/DataManager.h"
#include "Model/_CDGeofence.h"
#include "Model/_Poi.h"
#include "Network/IndoorReachability.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

using Rows = std::vector<std::shared_ptr<_CDGeofence>>;

// Copies only the shared pointers, in order, so the result still refers to the same stored rows.
Rows withoutHidden(const Rows& rows) {
    Rows shown;
    std::ranges::copy_if(rows, std::back_inserter(shown), [](const auto& row) { return !row->noShowAgain(); });
    return shown;
}

}  // namespace

// Picks one of three sources: stored rows narrowed by the caller's live ids, stored rows alone
// when offline, or a server answer merged into them by storeGeofences. The first two call the
// completion before this method returns, the third after the request.
void DataManager::catchOrUpdateGeofences(const std::string& icao,
                                         std::optional<std::vector<std::int64_t>> liveGeofences,
                                         GeofencesCompletion completionBlock) {
    auto request = _CDGeofence::fetchRequest();
    request.predicate = platform::KeyPath("icao") == icao;
    const auto stored = backMOC_->fetch(request);
    // A live list, even an empty one, rules out a request. With ids 1 ("always"), 2 and 3 stored
    // and {3} live, rows 1 and 3 are passed on and 2 is dropped.
    if (liveGeofences && stored) {
        Rows live;
        for (const auto& row : *stored) {
            const bool listed = std::ranges::find(*liveGeofences, row->idGeo()) != liveGeofences->end();
            if ((listed || row->frecuency() == "always") && !row->noShowAgain()) live.push_back(row);
        }
        return completionBlock(true, live);
    }
    // A failed fetch counts as no stored rows from here on.
    Rows kept = stored.value_or(Rows{});
    if (!IndoorReachability().isReachable()) {
        if (kept.empty()) return completionBlock(false, std::nullopt);
        return completionBlock(true, kept);
    }
    std::optional<std::string> lang;
    {
        // The lock covers only the copy of the language, so it is not held during the request.
        std::lock_guard lock(mutex_);
        lang = currentLang_;
    }
    // A pending request must not keep the manager alive; if it is gone, the answer is dropped.
    const std::weak_ptr<DataManager> weak = weak_from_this();
    getAirportGeofence(icao, lang,
                       [weak, icao, kept, completionBlock](bool success, std::optional<ServerGeofence> answer, auto) {
                           auto self = weak.lock();
                           if (!self) return;
                           // Inserting and saving use backMOC_, so the work moves to that context.
                           // The captured self keeps the manager alive until it has run.
                           self->backMOC_->perform([self, icao, kept, completionBlock, success, answer] {
                               self->storeGeofences(icao, kept, success, answer, completionBlock);
                           });
                       });
}

// Merges by id: stored ids 1 and 2 with an answer of 2 and 3 give 1, 2 and 3, since a row absent
// from the answer is kept.
void DataManager::storeGeofences(const std::string& icao, Rows kept, bool success, std::optional<ServerGeofence> answer,
                                 const GeofencesCompletion& completion) {
    // A failed or empty answer still reports true with the stored rows, even if there are none.
    if (!success || !answer || answer->features.empty()) return completion(true, kept);
    for (const auto& feature : answer->features) {
        // The search also covers rows added earlier in this loop, because each insert is appended
        // to kept.
        const auto match = std::ranges::find_if(kept, [&](const auto& row) { return row->idGeo() == feature.id; });
        if (match != kept.end()) {
            // What the user asked never to see again stays exactly as it was.
            if (!(*match)->noShowAgain()) (*match)->saveOrUpdateFrom(icao, feature);
            continue;
        }
        auto row = _CDGeofence::insertInto(*backMOC_);
        row->saveOrUpdateFrom(icao, feature);
        kept.push_back(row);
    }
    (void)backMOC_->save();
    // The completion does not depend on the save's result.
    completion(true, withoutHidden(kept));
}

// Reads through the view context, hence the main-queue check, which throws instead of returning
// null.
std::shared_ptr<_Poi> DataManager::poiFromID(std::int64_t idPoi) {
    if (!platform::DispatchQueue::main().isCurrent()) throw FetchError::outOfMainThread;
    auto request = _Poi::fetchRequest();
    request.predicate = platform::KeyPath("idPoi") == idPoi;
    const auto found = container_->viewContext()->fetch(request);
    // Null stands both for a failed fetch and for an unknown id.
    return found && !found->empty() ? found->front() : nullptr;
}

}  // namespace palvexa
