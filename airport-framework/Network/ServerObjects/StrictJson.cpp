/*
 * Wraps the JSON library so that each mismatch ends in a DecodingError naming the key or part
 * concerned. The as-functions check one value, member looks up a key, and the short named readers
 * combine the two. Null is rejected first, through a shared helper, which gives it its own
 * message. The object and array readers return references into the caller's document, so the
 * parsed Json must outlive them.
 */
#include "Network/ServerObjects/StrictJson.h"

#include <cmath>
#include <limits>

namespace palvexa {

namespace strict {

namespace {

[[noreturn]] void fail(const std::string& what, const char* problem) { throw DecodingError(what + ": " + problem); }

// Returns its argument so that callers can chain the type test onto the null test.
const Json& present(const Json& value, const std::string& what) {
    if (value.is_null()) fail(what, "null where a value is required");
    return value;
}

}  // namespace

Json parse(const std::string& body) {
    try {
        return Json::parse(body);
    } catch (const Json::exception& error) {
        // Not only syntax: a number beyond the double range is the library's range error.
        throw DecodingError(std::string("not JSON: ") + error.what());
    }
}

const Json& member(const Json& object, const char* key) {
    // The library's find also returns end for a value that is not an object, so such a parent is
    // reported as a missing key.
    const auto found = object.find(key);
    if (found == object.end()) fail(key, "missing key");
    return *found;
}

const Json& asObject(const Json& value, const std::string& what) {
    if (!present(value, what).is_object()) fail(what, "not an object");
    return value;
}

const Json& asArray(const Json& value, const std::string& what) {
    if (!present(value, what).is_array()) fail(what, "not an array");
    return value;
}

std::string asString(const Json& value, const std::string& what) {
    if (!present(value, what).is_string()) fail(what, "not a string");
    return value.get<std::string>();
}

std::int64_t asInteger(const Json& value, const std::string& what) {
    present(value, what);
    // The library counts unsigned values as integers too, and its parser stores non-negative whole
    // numbers as unsigned. This branch therefore takes the negative ones from a parsed body, which
    // always fit.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // 9223372036854775807 passes and 9223372036854775808 throws; without the test the cast
        // would turn it negative.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) fail(what, "out of range");
        return static_cast<std::int64_t>(number);
    }
    // Numbers written with a fraction or exponent arrive here: 3.0 gives 3 and 1e3 gives 1000,
    // while 3.5 throws. The range test has to precede the cast, because converting a double that
    // does not fit is undefined behaviour.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself does not fit; every whole double below it does.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0) {
            fail(what, "not a whole number in range");
        }
        return static_cast<std::int64_t>(number);
    }
    fail(what, "not a number");
}

double asNumber(const Json& value, const std::string& what) {
    // Integers pass as well and are converted to double; above 2^53 the conversion may round.
    if (!present(value, what).is_number()) fail(what, "not a number");
    return value.get<double>();
}

const Json& object(const Json& parent, const char* key) { return asObject(member(parent, key), key); }
const Json& array(const Json& parent, const char* key) { return asArray(member(parent, key), key); }
std::string string(const Json& parent, const char* key) { return asString(member(parent, key), key); }
std::int64_t integer(const Json& parent, const char* key) { return asInteger(member(parent, key), key); }

bool boolean(const Json& parent, const char* key) {
    const Json& value = member(parent, key);
    if (!present(value, key).is_boolean()) fail(key, "not a boolean");
    return value.get<bool>();
}

std::optional<std::string> nullableString(const Json& parent, const char* key) {
    const Json& value = member(parent, key);
    if (value.is_null()) return std::nullopt;
    return asString(value, key);
}

std::optional<std::int64_t> optionalInteger(const Json& parent, const char* key) {
    // Only absence and null are forgiven; a value of the wrong type still throws.
    const auto found = parent.find(key);
    if (found == parent.end() || found->is_null()) return std::nullopt;
    return asInteger(*found, key);
}

}  // namespace strict
}  // namespace palvexa
