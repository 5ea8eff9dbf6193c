// Answers in the older building model, events, path graphs, other devices' positions, login and logout.
#include <nlohmann/json.hpp>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNEvent.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGraph.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOIBase.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRKeys.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNRepositoryErrors.h"
#include "Repository/OBNStoredAnswer.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Numbers.h"

namespace {

// Builds the cache key options shared by the per-building fetches here. Saving and reading must
// use the same identifier text, or an answer stored for a building would not be found again.
OBNOptions optionsWithIndoorBuilding(const OBNIndoorBuilding& building) {
    return {{kOBNCacheBuildingID, building.identifier.text()}};
}

// Unwraps a std::any without throwing. The pointer form of any_cast yields null for an empty value
// or another type, and the caller then gets a default T: an empty list, or a null shared_ptr. A
// list caller therefore cannot tell a wrong type from an empty answer, while
// fetchInfoOfIndoorBuilding tests the pointer for null.
template <class T>
T recordsOr(const std::any& records) {
    const T* value = std::any_cast<T>(&records);
    return value ? *value : T{};
}

// Sets each POI list of the older information's dictionary to carry its categories.
WKRMapping withCategories(WKRMapping information, const WKRList<OBNPOICategory>& categories) {
    for (const char* key : {"pois", "outdoorPois"}) {
        // An entry that is absent or holds another type gives a null pointer and is passed over.
        // The list is replaced inside the by-value copy, so the caller's own mapping stays as it
        // was.
        if (auto* pois = std::any_cast<WKRList<OBNPOI>>(&information[key])) {
            *pois = OBNCommunicationManager::completePOIs(*pois, categories);
        }
    }
    return information;
}

// Keeps the JSON number's kind: 3 becomes a long long and 3.5 a double. A null pointer, or a value
// that is not a JSON number, such as the string "12", gives an empty OBNNumber rather than zero.
OBNNumber numberOf(const nlohmann::json* value) {
    if (!value || !value->is_number()) return {};
    if (value->is_number_float()) return OBNNumber(value->get<double>());
    return OBNNumber(value->get<long long>());
}

// One device's entry of the realtime answer; positions count only as pairs.
std::shared_ptr<OBNRealTimeUserLocationAPIResponse> realtimeEntry(const nlohmann::json& feature) {
    // Built once and reused for each entry. The pattern demands milliseconds and a literal Z, and
    // the text is read as UTC whatever the device's own time zone.
    static const platform::dates::DateFormatter utcTime("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", platform::dates::kUtc);
    auto entry = std::make_shared<OBNRealTimeUserLocationAPIResponse>();
    // A feature that is not an object still gives an entry, with its fields left at their
    // defaults, so the result list stays as long as the feature array.
    if (!feature.is_object()) return entry;
    // Answers nullptr both for a missing key and for a parent that is not an object, so lookups
    // can be chained without checking the shape at each level.
    auto member = [](const nlohmann::json& object, const char* key) -> const nlohmann::json* {
        if (!object.is_object()) return nullptr;
        auto found = object.find(key);
        return found == object.end() ? nullptr : WKRParser::valueOrNil(&*found);
    };
    // Gives the properties reference below something lasting to bind to when the feature has none.
    // As it is not an object, member() then finds nothing in it and the property fields stay
    // empty.
    static const nlohmann::json null;
    // Requires exactly two elements and accepts a null pointer. A list of three, for instance one
    // with an altitude, is ignored as a whole instead of being cut to its first two.
    auto pair = [](const nlohmann::json* list) { return list && list->is_array() && list->size() == 2; };
    // A string is taken as it is, because dump() would put quotes around it; any other value
    // becomes its JSON text, so the number 17 gives "17".
    if (const auto* id = member(feature, kID)) entry->deviceId = id->is_string() ? id->get<std::string>() : id->dump();
    const nlohmann::json* geometry = member(feature, kGEOMETRY);
    const nlohmann::json* coordinates = geometry ? member(*geometry, kCOORDINATES) : nullptr;
    if (pair(coordinates)) {
        entry->latitude = numberOf(&(*coordinates)[0]);
        entry->longitude = numberOf(&(*coordinates)[1]);
    }
    const nlohmann::json* found = member(feature, kPROPERTIES);
    const nlohmann::json& properties = found ? *found : null;
    if (const auto* time = member(properties, kTIME); time && time->is_string()) {
        // Text that does not fit the pattern leaves the timestamp untouched; the rest of the entry
        // is still filled.
        if (auto seconds = utcTime.parse(time->get<std::string>()))
            entry->timestamp = OBNDateFromSecondsSince1970(*seconds);
    }
    entry->yaw = numberOf(member(properties, kYAW));
    // Follows the same rule as the device identifier: strings unquoted, other values as JSON text.
    if (const auto* floor = member(properties, kFLOOR_ID)) {
        entry->floorID = floor->is_string() ? floor->get<std::string>() : floor->dump();
    }
    entry->levelHeight = numberOf(member(properties, kLEVEL_HEIGHT));
    if (const auto* local = member(properties, kLOCAL_COORDINATES); pair(local)) {
        entry->x = numberOf(&(*local)[0]);
        entry->y = numberOf(&(*local)[1]);
    }
    return entry;
}

}  // namespace

// Tries the disk first and falls back to the network. The result is true once the cache has taken
// the request, otherwise whatever the network call returns. Callers supply the two parts that
// differ by record type: the request itself, and the conversion of stored records into the list
// for completion.
template <class T>
bool OBNCommunicationManager::fetchOlder(
    const OBNIndoorBuilding& building, const OBNOptions& options, int resource, OBNRecordsCompletion<T> completion,
    std::function<bool(const OBNIndoorBuilding&, OBNTripleCompletion<WKRList<T>>)> network,
    std::function<WKRList<T>(const std::any&)> stored) {
    const OBNStoredAnswer answer(fileManager_, resource, optionsWithIndoorBuilding(building));
    // Captures copies, the building included, because this can run from the cache's callback after
    // fetchOlder has returned, when references to its parameters would dangle.
    auto fromNetwork = [answer, building, completion, network] {
        return network(building, [answer, completion](const std::optional<WKRData>& data, const WKRList<T>& records,
                                                      const std::optional<platform::Error>& error) {
            // The raw answer is stored before completion runs, and only on success, so a failed
            // request does not replace what is on disk.
            if (!error) answer.save(data);
            completion(records, error);
        });
    };
    if (answer.read(options, [completion, fromNetwork, stored](const std::any& records,
                                                               const std::optional<platform::Error>& error) {
            // A stored answer that cannot be read is treated as a miss: the network is asked, and
            // completion is not told of the read error.
            if (error) {
                fromNetwork();
                return;
            }
            completion(stored(records), std::nullopt);
        })) {
        return true;
    }
    return fromNetwork();
}

// Unlike fetchOlder, this reads the disk before returning, so completion has already run when a
// stored list is used. If that list cannot be restored, completion receives the error, the result
// is false and the network is not asked.
bool OBNCommunicationManager::fetchIndoorBuildingsWithOptions(const OBNOptions& options,
                                                              OBNRecordsCompletion<OBNIndoorBuilding> completion) {
    if (!completion) return false;
    const OBNStoredAnswer stored(fileManager_, kOBNResourceBuildings);
    if (stored.answers(options)) {
        platform::Error error;
        std::any records = stored.restore(&error);
        // restore() reports trouble by filling in the error; an empty domain means the
        // default-constructed error was left alone and the read succeeded.
        const bool failed = !error.domain.empty();
        completion(
            OBNInternalBuilding::indoorBuildingsFromInternalBuildings(recordsOr<WKRList<OBNInternalBuilding>>(records)),
            failed ? std::optional<platform::Error>(error) : std::nullopt);
        return !failed;
    }
    return networkManager_->fetchIndoorBuildingsWithCompletion(
        [stored, completion](const std::optional<WKRData>& data, const WKRList<OBNIndoorBuilding>& buildings,
                             const std::optional<platform::Error>& error) {
            if (!error) stored.save(data);
            completion(buildings, error);
        });
}

// Obtains the building information from disk or network, then the categories, and joins the two
// before answering. An empty completion or an identifier of zero or below returns false without
// any callback.
bool OBNCommunicationManager::fetchInfoOfIndoorBuilding(
    const OBNIndoorBuilding& building, const OBNOptions& options,
    std::function<void(const std::optional<WKRMapping>&, const std::optional<platform::Error>&)> completion) {
    if (!completion || building.identifier.longLongValue() <= 0) return false;
    // Keeps the repository alive until the callbacks have run. It requires the object to be owned
    // by a shared_ptr, as shared_from_this throws otherwise.
    auto self = shared_from_this();
    const OBNStoredAnswer stored(fileManager_, kOBNResourceBuildingInfo, optionsWithIndoorBuilding(building));
    if (stored.read(options, [self, completion](const std::any& records, const std::optional<platform::Error>& error) {
            auto info = recordsOr<std::shared_ptr<OBNInternalBuildingInfo>>(records);
            // The null test covers a read that reports no error but yields no usable record.
            // Neither case falls back to the network here, so the caller has to force a request to
            // get past a bad stored answer.
            if (error || !info) {
                OBNConsole::write(
                    "Orbena >> Internal Error parsing stored information. Hint: Force request to network.");
                completion(std::nullopt,
                           error ? *error : OBNRepositoryErrors::repositoryError(kOBNRepositoryErrorInvalidStoredInfo));
                return;
            }
            // Empty options force nothing, so building information read from disk can be completed
            // with categories that are also on disk.
            self->fetchCategoriesWithOptions({}, [info, completion](const WKRList<OBNPOICategory>& categories,
                                                                    const std::optional<platform::Error>& failure) {
                // On the disk path a category failure withholds the information altogether; the
                // network path below hands it on together with the error.
                if (failure) return completion(std::nullopt, failure);
                completion(
                    withCategories(OBNNetworkManager::indoorInformationFromInternalBuildingInfo(*info), categories),
                    std::nullopt);
            });
        })) {
        return true;
    }
    return networkManager_->fetchInfoOfIndoorBuilding(
        building, [self, stored, completion](const std::optional<WKRData>& data, const WKRMapping& information,
                                             const std::optional<platform::Error>& error) {
            if (error) return completion(std::nullopt, error);
            // Stored before the categories are requested, so a failure there does not cost the
            // building information just received.
            stored.save(data, "Orbena >> Failure saving information to file system");
            self->fetchCategoriesWithCompletion(
                [information, completion](const WKRList<OBNPOICategory>& categories,
                                          const std::optional<platform::Error>& failure) {
                    // The information is still delivered, its POIs without categories, so
                    // completion can receive a value and an error at once.
                    if (failure) return completion(information, failure);
                    completion(withCategories(information, categories), std::nullopt);
                });
        });
}

bool OBNCommunicationManager::fetchIndoorLevelsFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions&,
                                                                  OBNRecordsCompletion<OBNIndoorLevel> completion) {
    if (!completion) return false;
    // Stored level answers cannot be read back into levels with their images, so levels always
    // come from the network (whose floor plans are themselves kept on disk).
    const OBNStoredAnswer stored(fileManager_, kOBNResourceLevel, optionsWithIndoorBuilding(building));
    return networkManager_->fetchIndoorLevelsFromIndoorBuilding(
        building, [stored, completion](const std::optional<WKRData>& data, const WKRList<OBNIndoorLevel>& levels,
                                       const std::optional<platform::Error>& error) {
            if (!error) stored.save(data);
            completion(levels, error);
        });
}

bool OBNCommunicationManager::fetchGraphFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                                           OBNRecordsCompletion<OBNGraph> completion) {
    if (!completion || building.identifier.longLongValue() <= 0) return false;
    // The lambda holds the network layer itself, which keeps it alive for a late fallback without
    // capturing this.
    auto network = networkManager_;
    return fetchOlder<OBNGraph>(
        building, options, kOBNResourceGraph, completion,
        [network](const OBNIndoorBuilding& b, OBNTripleCompletion<WKRList<OBNGraph>> done) {
            return network->fetchGraphFromIndoorBuilding(b, std::move(done));
        },
        [](const std::any& records) {
            WKRList<OBNGraph> graphs;
            // The disk holds a single graph while completion expects a list, so it is wrapped as
            // one element after being prepared. A null or mistyped record gives an empty list, not
            // an error.
            if (auto graph = recordsOr<std::shared_ptr<OBNGraph>>(records)) {
                graph->prepareGraph();
                graphs.push_back(graph);
            }
            return graphs;
        });
}

bool OBNCommunicationManager::fetchEventsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                                            const OBNOptions& options,
                                                            OBNRecordsCompletion<OBNEvent> completion) {
    if (!completion || building.identifier.longLongValue() <= 0) return false;
    auto network = networkManager_;
    // Stored events already have the list type completion wants, so recordsOr serves directly as
    // the conversion.
    return fetchOlder<OBNEvent>(
        building, options, kOBNResourceEvent, completion,
        [network](const OBNIndoorBuilding& b, OBNTripleCompletion<WKRList<OBNEvent>> done) {
            return network->fetchEventsFromIndoorBuilding(b, std::move(done));
        },
        recordsOr<WKRList<OBNEvent>>);
}

bool OBNCommunicationManager::fetchEventsFromBuilding(const OBNBuilding& building, const OBNOptions& options,
                                                      OBNRecordsCompletion<OBNEvent> completion) {
    // Carries only the identifier over to the older type, for example "42" as the number 42; other
    // fields keep their defaults. If the text does not convert to a positive number, the call
    // below returns false and completion is not called.
    OBNIndoorBuilding older;
    older.identifier =
        OBNNumber(static_cast<long long>(platform::numbers::integerValue(building.identifier.value_or(""))));
    return fetchEventsFromIndoorBuilding(older, options, std::move(completion));
}

bool OBNCommunicationManager::fetchPOIsFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                                          OBNRecordsCompletion<OBNPOI> completion) {
    if (!completion || building.identifier.longLongValue() <= 0) return false;
    // Turns the newer interface into the older one: an error returned at once becomes the result
    // false and its details are dropped, while later errors reach completion with an empty list.
    auto refused = fetchPoisOfBuilding(
        building.identifier.text(), options,
        [completion](const WKRMapping& answer) {
            // An answer without a POI list counts as an empty building and is reported without an
            // error.
            const auto* pois = OBNMappingValue<WKRList<OBNPOI>>(answer);
            completion(OBNPOI::indoorPoisFromPois(pois ? *pois : WKRList<OBNPOI>{}), std::nullopt);
        },
        [completion](const platform::Error& error) { completion({}, error); });
    return !refused;
}

bool OBNCommunicationManager::fetchOutdoorPOIsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                                                 const OBNOptions& options,
                                                                 OBNRecordsCompletion<OBNPOIExterior> completion) {
    if (!completion || building.identifier.longLongValue() <= 0) return false;
    // Works like the indoor variant above, over the outdoor list and with the records converted to
    // OBNPOIExterior.
    auto refused = fetchOutdoorPoisOfBuilding(
        building.identifier.text(), options,
        [completion](const WKRMapping& answer) {
            const auto* pois = OBNMappingValue<WKRList<OBNPOI>>(answer);
            completion(OBNPOI::exteriorPoisFromPois(pois ? *pois : WKRList<OBNPOI>{}), std::nullopt);
        },
        [completion](const platform::Error& error) { completion({}, error); });
    return !refused;
}

bool OBNCommunicationManager::fetchMapFromFloor(const OBNFloor& floor, OBNImageCompletion completion) {
    return networkManager_->fetchMapFromFloor(floor, std::move(completion));
}

bool OBNCommunicationManager::fetchIndoorLevelMapFromIndoorLevel(const OBNIndoorLevel& level,
                                                                 OBNImageCompletion completion) {
    return networkManager_->fetchIndoorLevelMapFromIndoorLevel(level, std::move(completion));
}

// Positions go stale quickly, so the options are ignored and nothing is read from or saved to the
// disk cache here.
void OBNCommunicationManager::fetchRealTimeUsersForBuilding(const std::string& buildingIdentifier, const OBNOptions&,
                                                            OBNResultHandler success, OBNFailureHandler failure) {
    networkManager_->fetchRealTimeUsersForBuilding(
        buildingIdentifier,
        [success](const WKRData& data, const WKRMapping&) {
            WKRList<OBNRealTimeUserLocationAPIResponse> entries;
            // The last argument turns exceptions off: malformed JSON comes back as a discarded
            // value, which is tested next.
            nlohmann::json answer = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
            if (answer.is_discarded()) {
                OBNConsole::write("Error parsing Real time JSON.");
            } else if (answer.is_object()) {
                auto features = answer.find(kFEATURES);
                if (features != answer.end() && features->is_array()) {
                    for (const auto& feature : *features) entries.push_back(realtimeEntry(feature));
                }
            }
            // Reached for unreadable answers too. They are logged and reported as success with an
            // empty list, so failure is left to the network layer's own errors.
            success({{"results", entries}});
        },
        failure);
}

bool OBNCommunicationManager::loginWithUser(const std::optional<std::string>& user,
                                            const std::optional<std::string>& password, OBNErrorCompletion completion) {
    // Credentials that OBNServices refuses end the call here: no request is sent and completion is
    // not called.
    if (!OBNServices::provideUser(user, password)) return false;
    return networkManager_->loginWithUser(user, password, std::move(completion));
}

bool OBNCommunicationManager::logoutWithCompletion(std::function<void()> completion) {
    // Runs before the completion is queued, so the data has been cleared by the time the caller
    // hears of the logout. No request is sent by this method.
    OBNServices::clearAllData();
    platform::onMain([completion] {
        if (completion) completion();
    });
    return true;
}
