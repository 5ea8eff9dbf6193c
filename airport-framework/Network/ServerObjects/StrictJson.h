#pragma once
// Strict reading of read-API answers into records: keys as on the wire, unknown keys ignored, and
// any missing key, unexpected null, value of another JSON type, or fractional or out-of-range
// integer throws DecodingError, which fails the whole answer. Whole floating-point numbers count as
// integers; booleans never count as numbers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace palvexa {

class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace strict {

using Json = nlohmann::json;

// The whole body as JSON; DecodingError when it is not JSON or holds a number beyond the double range.
Json parse(const std::string& body);

const Json& member(const Json& object, const char* key);  // present, any value (null too)
const Json& object(const Json& object, const char* key);
const Json& array(const Json& object, const char* key);
std::string string(const Json& object, const char* key);
std::int64_t integer(const Json& object, const char* key);
bool boolean(const Json& object, const char* key);
// The key must be present; null gives nothing.
std::optional<std::string> nullableString(const Json& object, const char* key);
// A missing key and null both give nothing.
std::optional<std::int64_t> optionalInteger(const Json& object, const char* key);

const Json& asObject(const Json& value, const std::string& what);
const Json& asArray(const Json& value, const std::string& what);
std::string asString(const Json& value, const std::string& what);
std::int64_t asInteger(const Json& value, const std::string& what);
double asNumber(const Json& value, const std::string& what);

}  // namespace strict
}  // namespace palvexa
