/*
 * Turns JSON values into the engine's number types and throws ModelLoadError for those that do not
 * fit. memberOrNull answers a missing member with null, which the number readers then reject under
 * the caller's context, so lookups and reads can be chained. The floor id readers narrow the
 * result of integerValue, while the float readers start from numberValue.
 */
#include "engine/model/JsonValues.h"

#include <cmath>

#include "engine/model/ModelLoadError.h"
#include "engine/model/NumericConversions.h"

using nlohmann::json;

namespace {
double numberValue(const json& value, const std::string& context) {
    if (!value.is_number()) {
        throw ModelLoadError(context + " must be a number, but is " + std::string(value.type_name()));
    }
    return value.get<double>();
}
}  // namespace

json memberOrNull(const json& object, const char* key, const std::string& context) {
    // Passing null through lets a lookup take the result of another lookup whose member was
    // absent.
    if (object.is_null()) {
        return nullptr;
    }
    if (!object.is_object()) {
        throw ModelLoadError(context + " must be an object, but is " + std::string(object.type_name()));
    }
    const auto found = object.find(key);
    return found == object.end() ? json() : *found;
}

FloorId floorIdValue(const json& value, const std::string& context) {
    // Floor ids match the ids of floorInfo.txt; 1.5 is no floor, not floor 1.
    if (value.is_number_float() && std::trunc(value.get<double>()) != value.get<double>()) {
        throw ModelLoadError(context + " " + value.dump() + " is not a whole number");
    }
    return truncatedFloorIdValue(value, context);
}

FloorId truncatedFloorIdValue(const json& value, const std::string& context) {
    const std::int64_t id = integerValue(value, context);
    // The range is tested on 64 bits because the cast would fold 4294967296 onto floor 0.
    if (id < INT32_MIN || id > INT32_MAX) {
        throw ModelLoadError(context + " " + value.dump() + " is out of range");
    }
    return FloorId{static_cast<std::int32_t>(id)};
}

std::int64_t integerValue(const json& value, const std::string& context) {
    // The library counts unsigned values as integers too, so this test must come first; above
    // INT64_MAX they would turn negative.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            throw ModelLoadError(context + " " + value.dump() + " is out of range");
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    const double number = std::trunc(numberValue(value, context));
    // INT64_MAX has no exact double and rounds up to 2^63, so that value is excluded explicitly.
    if (!fitsExactly<std::int64_t>(number) || number >= 9223372036854775808.0) {
        throw ModelLoadError(context + " " + value.dump() + " is out of range");
    }
    return static_cast<std::int64_t>(number);
}

float floatValue(const json& value, const std::string& context) {
    return static_cast<float>(numberValue(value, context));
}

float finiteFloatValue(const json& value, const std::string& context) {
    const double number = numberValue(value, context);
    if (!fitsFloat(number)) {
        throw ModelLoadError(context + " " + value.dump() + " is not a finite single-precision number");
    }
    return static_cast<float>(number);
}
