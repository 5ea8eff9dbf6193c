/*
 * Turns plain values into stored geofence rows and answers geofence loads from them, so that
 * session code can run against a real context without the data manager. Rows are inserted but not
 * saved here; callers that need them saved do so themselves. A load fetches one airport's rows,
 * filters them and calls its completion before it returns. The closure handed to the session and
 * the test share the call count and the last live ids through shared pointers.
 */
#pragma once
// Stored geofence rows for the tests, and a stand-in for the data manager's loader over them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Geofence/GeofenceManager.h"
#include "Model/_CDGeofence.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa::testing {

// The three trailing values are optional, so a braced row can stop after the geometry. To give
// only a later one, the ones before it are passed as nullopt.
struct GeofenceRow {
    GeofenceRow(std::int64_t id, std::string name, std::int64_t level, std::string category, std::string frecuency,
                std::string geometry, std::optional<std::string> startTime = {},
                std::optional<std::string> endTime = {}, std::optional<std::string> poiId = {})
        : id(id),
          name(std::move(name)),
          level(level),
          category(std::move(category)),
          frecuency(std::move(frecuency)),
          geometry(std::move(geometry)),
          startTime(std::move(startTime)),
          endTime(std::move(endTime)),
          poiId(std::move(poiId)) {}

    std::int64_t id = 0;
    std::string name;
    std::int64_t level = 0;
    std::string category;
    std::string frecuency;
    std::string geometry;  // GeoJSON
    std::optional<std::string> startTime;
    std::optional<std::string> endTime;
    std::optional<std::string> poiId;
};

inline void insertGeofenceRow(platform::ManagedObjectContext& context, const std::string& icao,
                              const GeofenceRow& row) {
    auto stored = _CDGeofence::insertInto(context);
    stored->icao = icao;
    stored->idGeo = row.id;
    stored->name = row.name;
    stored->message = "Message of " + row.name;
    stored->level = row.level;
    stored->category = row.category;
    stored->frecuency = row.frecuency;
    // The geometry is stored as raw bytes, which lets a test store text that is not valid UTF-8 or
    // JSON.
    stored->geometry = platform::Value::Data(row.geometry.begin(), row.geometry.end());
    stored->startTime = row.startTime;
    stored->endTime = row.endTime;
    stored->poi_id = row.poiId;
}

// Answers from storage as the data manager does: the airport's rows not marked never to show
// again; with live ids, only those and the "always" ones. Counts its calls.
struct StoredGeofenceLoader {
    std::shared_ptr<platform::ManagedObjectContext> context;
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    // The two kinds of empty differ: nullopt means that no live ids were given, an empty list that
    // none is live any more.
    std::shared_ptr<std::optional<std::vector<std::int64_t>>> lastLive =
        std::make_shared<std::optional<std::vector<std::int64_t>>>();

    GeofenceServices::CatchOrUpdate loader() const {
        // The shared pointers are captured by value, so the closure may outlive this object and
        // still update the counters the test reads.
        return [context = context, calls = calls, lastLive = lastLive](
                   const std::string& icao, std::optional<std::vector<std::int64_t>> live, auto completion) {
            ++*calls;
            *lastLive = live;
            // Sorting by idGeo gives the rows a fixed order, which the tests rely on when they
            // compare lists of delivered names.
            const auto rows = context->fetch(platform::FetchRequest<_CDGeofence>{
                _CDGeofence::entityName,
                platform::Predicate::comparison("icao", platform::ComparisonOperator::equal, platform::Value(icao)),
                {{"idGeo", true}}});
            // A failed fetch passes no list at all, whereas a fetch that leaves no rows passes
            // false with an empty one.
            if (!rows) return completion(false, std::nullopt);
            GeofenceServices::Rows kept;
            for (const auto& row : *rows) {
                if (row->noShowAgain()) continue;
                // With live ids {2}, row 2 and the "always" rows stay; with an empty list only the
                // "always" rows do; with nullopt every row not yet skipped does.
                const bool listed = !live || std::find(live->begin(), live->end(), row->idGeo()) != live->end() ||
                                    row->frecuency() == "always";
                if (listed) kept.push_back(row);
            }
            completion(!kept.empty(), kept);
        };
    }
};

}  // namespace palvexa::testing
