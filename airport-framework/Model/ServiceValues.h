#pragma once
// Lenient reading of the read API's airport and POI answers, key by key: a null, an absent key and a
// value of another JSON type all read as missing, so each importer decides what a missing key means.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

// The console line of an answer that lacks a key the importers need.
struct ErrorFromServer {
    static void errorFromBodyService(const std::string& key);
};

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

// Writes a required value into its attribute; when it is missing, writes the console line naming
// `key` instead and answers false, so the importer stops there.
template <typename T, typename V>
bool copyRequired(platform::Attribute<T>& attribute, const std::optional<V>& value, const char* key) {
    if (!value) {
        ErrorFromServer::errorFromBodyService(key);
        return false;
    }
    attribute = T(*value);
    return true;
}

// Imports each object of an answer list into the member with the same "id" (`find`), or into a new
// one (`insert`), then deletes the members of `current` that the list no longer names. Answers false
// at the first object without an id, having deleted nothing.
template <typename Member, typename Find, typename Insert>
bool importMembersById(const Json& list, std::vector<std::shared_ptr<Member>> current, Find find, Insert insert,
                       platform::ManagedObjectContext& context) {
    for (const auto& object : list) {
        const auto id = integer(object, "id");
        if (!id) return false;
        auto member = find(*id);
        if (member) {
            std::erase(current, member);
        } else {
            member = insert();
        }
        member->saveOrUpdateFromService(object);
    }
    for (const auto& gone : current) context.deleteObject(gone);
    return true;
}

}  // namespace service

}  // namespace palvexa
