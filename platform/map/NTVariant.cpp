/*
 * Implements an immutable JSON value on top of nlohmann::json. The constructors funnel into the
 * one that takes a json and puts it in shared storage; a default variant has no storage, and that
 * alone marks it as absent. The getters do not fail on a wrong type but fall back to 0, false, an
 * empty result or an absent variant, so lookups can be chained without checking each step.
 */
#include "platform/map/NTVariant.h"

namespace platform {

namespace {
// Absent members are left out: a = 1 with b absent gives {"a":1}. Starting from object() makes an
// empty map {} and not null.
nlohmann::json toJsonMembers(const std::map<std::string, NTVariant>& members) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : members)
        if (!value.isAbsent()) object[key] = value.json();
    return object;
}

// An absent item is written as null, since dropping it would shift the indexes after it: 1,
// absent, 2 gives [1,null,2].
nlohmann::json toJsonArray(const std::vector<NTVariant>& items) {
    auto array = nlohmann::json::array();
    for (const auto& item : items) array.push_back(item.json());
    return array;
}
}  // namespace

// Storage is made even for a JSON null, which is what keeps null apart from absent.
NTVariant::NTVariant(nlohmann::json json) : json_(std::make_shared<const nlohmann::json>(std::move(json))) {}
NTVariant::NTVariant(std::nullptr_t) : NTVariant(nlohmann::json(nullptr)) {}
// Without this overload a string literal would convert to bool. The text must not be a null
// pointer.
NTVariant::NTVariant(const char* text) : NTVariant(nlohmann::json(std::string(text))) {}
NTVariant::NTVariant(std::string text) : NTVariant(nlohmann::json(std::move(text))) {}
NTVariant::NTVariant(bool value) : NTVariant(nlohmann::json(value)) {}
NTVariant::NTVariant(long long value) : NTVariant(nlohmann::json(static_cast<std::int64_t>(value))) {}
NTVariant::NTVariant(double value) : NTVariant(nlohmann::json(value)) {}
NTVariant::NTVariant(std::vector<NTVariant> items) : NTVariant(toJsonArray(items)) {}
NTVariant::NTVariant(std::map<std::string, NTVariant> members) : NTVariant(toJsonMembers(members)) {}

std::optional<NTVariant> NTVariant::fromString(const std::string& text) {
    // The false turns exceptions off; bad text then comes back as a discarded value, tested below.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return NTVariant(std::move(parsed));
}

NTVariantType NTVariant::getType() const {
    if (!json_) return NTVariantType::absent;
    switch (json_->type()) {
        case nlohmann::json::value_t::string:
            return NTVariantType::string;
        case nlohmann::json::value_t::boolean:
            return NTVariantType::boolean;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return NTVariantType::integer;
        case nlohmann::json::value_t::number_float:
            return NTVariantType::number;
        case nlohmann::json::value_t::array:
            return NTVariantType::array;
        case nlohmann::json::value_t::object:
            return NTVariantType::object;
        default:
            return NTVariantType::null;
    }
}

// Strings come back without quotes, whereas toString gives them quoted and escaped.
std::string NTVariant::getString() const {
    if (!json_) return "";
    if (json_->is_string()) return json_->get<std::string>();
    return json_->dump();
}

long long NTVariant::getLong() const {
    if (!json_) return 0;
    if (json_->is_boolean()) return json_->get<bool>() ? 1 : 0;
    if (json_->is_number_integer()) return json_->get<long long>();
    if (json_->is_number_unsigned()) return static_cast<long long>(json_->get<unsigned long long>());
    if (json_->is_number_float()) {
        double value = json_->get<double>();
        // Out-of-range and NaN values have no integer: they read as 0 instead of undefined behaviour.
        if (!(value > -9.2e18 && value < 9.2e18)) return 0;
        // The fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<long long>(value);
    }
    return 0;
}

double NTVariant::getDouble() const {
    if (!json_) return 0;
    if (json_->is_boolean()) return json_->get<bool>() ? 1 : 0;
    if (json_->is_number()) return json_->get<double>();
    return 0;
}

// Strings are not interpreted, so the text "true" reads as false.
bool NTVariant::getBool() const {
    if (!json_) return false;
    if (json_->is_boolean()) return json_->get<bool>();
    if (json_->is_number()) return json_->get<double>() != 0;
    return false;
}

size_t NTVariant::getArraySize() const { return json_ && json_->is_array() ? json_->size() : 0; }

NTVariant NTVariant::getArrayElement(size_t index) const {
    if (!json_ || !json_->is_array() || index >= json_->size()) return {};
    return NTVariant((*json_)[index]);
}

// A member whose value is null counts as present.
bool NTVariant::containsObjectKey(const std::string& key) const {
    return json_ && json_->is_object() && json_->contains(key);
}

// nlohmann::json keeps object members sorted by key, so this is not the order of the parsed text.
std::vector<std::string> NTVariant::getObjectKeys() const {
    std::vector<std::string> keys;
    if (json_ && json_->is_object())
        for (const auto& item : json_->items()) keys.push_back(item.key());
    return keys;
}

// Uses find because operator[] on a const json must not be given a missing key.
NTVariant NTVariant::getObjectElement(const std::string& key) const {
    if (!json_ || !json_->is_object()) return {};
    auto found = json_->find(key);
    if (found == json_->end()) return {};
    return NTVariant(*found);
}

std::string NTVariant::toString() const { return json_ ? json_->dump() : ""; }

const nlohmann::json& NTVariant::absentJson() {
    // One null for the whole program, so the reference json() hands out for an absent variant
    // stays valid.
    static const nlohmann::json null;
    return null;
}

// Two absent variants are equal, but absent and null are not. Values are compared by content, and
// numbers across types, so 1 equals 1.0.
bool NTVariant::operator==(const NTVariant& other) const {
    if (!json_ || !other.json_) return !json_ && !other.json_;
    return *json_ == *other.json_;
}

}  // namespace platform
