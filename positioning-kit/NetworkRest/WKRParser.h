#pragma once
// Turns the body of one kit-cloud answer into model objects. Reads members by fixed names,
// never fails hard on members of the wrong JSON kind (they read as absent), keeps no state.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/OBNDate.h"
#include "Model/OBNResource.h"
#include "NetworkRest/WKRTask.h"

class OBNEvent;
class OBNFloor;
class OBNGraph;
class OBNInternalBuilding;
class OBNInternalBuildingInfo;
class OBNInternalGeofence;
class OBNOrganizationTheme;
class OBNPOI;
class OBNPOICategory;
class OBNPoint;
class OBNRealTimeUserLocationAPIResponse;
class OBNToken;

template <class T>
using WKRList = std::vector<std::shared_ptr<T>>;
// Building identifier -> access-point identifiers.
using WKRBuildingsAps = std::map<std::string, std::vector<std::string>>;

class WKRParser {
public:
    // Decodes the bytes as a JSON object or list; a failure is logged and kept in `error`.
    explicit WKRParser(const std::optional<WKRData>& data);
    static WKRParser initWithJson(nlohmann::json json);
    // Empty bytes, which do not decode: such a parser holds an error.
    WKRParser();

    // Nothing when the body was not JSON.
    std::optional<WKRList<OBNInternalBuilding>> fromInternalBuildings() const;
    std::shared_ptr<OBNInternalBuildingInfo> fromInternalBuildingInfo() const;
    std::optional<WKRList<OBNFloor>> fromFloors() const;
    std::optional<WKRList<OBNPOI>> fromPois() const;
    std::shared_ptr<OBNGraph> fromGraph() const;
    std::optional<WKRList<OBNEvent>> fromEvents() const;
    std::optional<WKRList<OBNPOICategory>> fromPOICategories() const;
    // Empty or absent-valued results when the body was not JSON.
    WKRList<OBNRealTimeUserLocationAPIResponse> fromRealtime() const;
    WKRList<OBNInternalGeofence> fromGeofences() const;
    WKRBuildingsAps fromBuildingsAps() const;
    std::shared_ptr<OBNOrganizationTheme> fromOrganization() const;
    std::shared_ptr<OBNToken> fromToken() const;

    // The object operations, callable on any JSON value.
    static WKRList<OBNInternalBuilding> internalBuildingsFromObject(const nlohmann::json& object);
    static std::shared_ptr<OBNInternalBuilding> internalBuildingFromObject(const nlohmann::json& object);
    static std::shared_ptr<OBNInternalBuildingInfo> internalBuildingInfoFromObject(const nlohmann::json& object);
    static WKRList<OBNFloor> floorsFromObject(const nlohmann::json& object);
    static WKRList<OBNPOI> poisFromObject(const nlohmann::json& object);
    static std::shared_ptr<OBNGraph> graphFromObject(const nlohmann::json& object);
    static WKRList<OBNEvent> eventsFromObject(const nlohmann::json& object);
    static WKRList<OBNPOICategory> categoriesFromObject(const nlohmann::json& object);
    static WKRList<OBNRealTimeUserLocationAPIResponse> realtimeFromObject(const nlohmann::json& object);
    static WKRList<OBNInternalGeofence> geofencesArrayFromObject(const nlohmann::json& object);
    static std::shared_ptr<OBNInternalGeofence> geofenceFromObject(const nlohmann::json& object);
    static WKRBuildingsAps buildingsApsFromObject(const nlohmann::json& object);
    static std::shared_ptr<OBNOrganizationTheme> organizationFromJsonObject(const nlohmann::json& object);
    static std::shared_ptr<OBNToken> tokenFromObject(const nlohmann::json& object);

    // Shared with the rest of the kit.
    // The kit's lookup rule for one JSON value: nothing for JSON null (or no value), else the value.
    static const nlohmann::json* valueOrNil(const nlohmann::json* value);
    static std::optional<OBNDate> dateFromString(const std::optional<std::string>& text);
    static std::optional<std::string> stringFromOptionalString(const nlohmann::json& value);
    static OBNCustomFields customFieldsAtObject(const nlohmann::json& object);
    static std::shared_ptr<OBNPoint> pointFromPosition(const nlohmann::json& position,
                                                       const std::string& buildingIdentifier);

    const std::optional<nlohmann::json>& jsonObject() const { return jsonObject_; }
    const std::optional<platform::Error>& error() const { return error_; }
    const std::optional<WKRData>& data() const { return data_; }

private:
    // The decoded answer, or null when there is none; read in place, never copied.
    const nlohmann::json& body() const;

    std::optional<WKRData> data_;
    std::optional<nlohmann::json> jsonObject_;
    std::optional<platform::Error> error_;
};
