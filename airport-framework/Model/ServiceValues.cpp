/*
 * Reads typed values out of JSON by key. The keyed readers go through member(), which makes a
 * missing key, a null and a parent that is not an object look the same, and a value of the wrong
 * type also ends as nullopt or nullptr. Single values and lists share asInteger() and asNumber(),
 * so both accept the same forms.
 */
#include "Model/ServiceValues.h"

#include <cmath>

#include "Common/Console.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {
namespace service {
namespace {

const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

template <typename Element, typename Read>
std::optional<std::vector<Element>> listOf(const Json& object, const char* key, Read read) {
    const Json* list = array(object, key);
    if (!list) return std::nullopt;
    std::vector<Element> elements;
    elements.reserve(list->size());
    for (const auto& element : *list) {
        auto value = read(element);
        // One unreadable element rejects the whole list: as integers, [1, 2.0, true] gives 1, 2,
        // 1, but [1, "2"] gives nullopt. An empty array gives an empty vector, not nullopt.
        if (!value) return std::nullopt;
        elements.push_back(*value);
    }
    return elements;
}

}  // namespace

// Accepts 7, 7.0 and true (as 1), and refuses 7.5 and the string "7".
std::optional<std::int64_t> asInteger(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        // Without this test an unsigned value above the signed range would turn negative in the
        // conversion.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return std::nullopt;
        return value.get<std::int64_t>();
    }
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(number) || number != std::trunc(number) || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

std::optional<double> asNumber(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::string_view digits = text;
    // The sign is removed for the digit check only; the parser gets the full text. "-12" passes,
    // while "", "-", "+-1", " 5" and "1.5" are refused.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return platform::numbers::parseInteger(text);
}

std::optional<std::string> text(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::int64_t> integer(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? asInteger(*value) : std::nullopt;
}

std::optional<double> number(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? asNumber(*value) : std::nullopt;
}

std::optional<bool> flag(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    // 1 and 1.0 count as true and 0 as false; 2 or the string "true" gives nullopt, not a guess.
    const auto whole = value->is_number() ? asInteger(*value) : std::nullopt;
    if (whole == 1) return true;
    if (whole == 0) return false;
    return std::nullopt;
}

// The pointer refers into the caller's JSON and lasts only as long as that value stays alive and
// unchanged; the same goes for array().
const Json* object(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const Json* array(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

std::optional<std::vector<std::int64_t>> integers(const Json& object, const char* key) {
    return listOf<std::int64_t>(object, key, asInteger);
}

std::optional<std::vector<double>> numbers(const Json& object, const char* key) {
    return listOf<double>(object, key, asNumber);
}

}  // namespace service

void ErrorFromServer::errorFromBodyService(const std::string& key) {
    Console::write("The key '" + key + "' is required, and Backend guys must have forgotten.");
}

}  // namespace palvexa
