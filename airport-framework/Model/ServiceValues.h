#pragma once
// Lenient reading of the read API's airport and POI answers, key by key: a null, an absent key and a
// value of another JSON type all read as missing, so each importer decides what a missing key means.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace palvexa {

namespace service {

using Json = nlohmann::json;

std::optional<std::string> text(const Json& object, const char* key);
// A whole number in the signed 64-bit range; true and false read as 1 and 0.
std::optional<std::int64_t> integer(const Json& object, const char* key);
// Any number; true and false read as 1 and 0.
std::optional<double> number(const Json& object, const char* key);
// true or false; the numbers 1 and 0 read as true and false.
std::optional<bool> flag(const Json& object, const char* key);
// The member when it is a JSON object / array.
const Json* object(const Json& object, const char* key);
const Json* array(const Json& object, const char* key);
// Lists whose every element has the type; one other element makes the whole list missing.
std::optional<std::vector<std::int64_t>> integers(const Json& object, const char* key);
std::optional<std::vector<double>> numbers(const Json& object, const char* key);

std::optional<std::int64_t> asInteger(const Json& value);

// A text of decimal digits after an optional sign, in the signed 64-bit range.
std::optional<std::int64_t> decimalInteger(std::string_view text);
std::optional<double> asNumber(const Json& value);

}  // namespace service

// The console line of an answer that lacks a key the importers need.
struct ErrorFromServer {
    static void errorFromBodyService(const std::string& key);
};

}  // namespace palvexa
