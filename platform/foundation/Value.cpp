/*
 * Converts a variant-based value to plain numbers and to and from JSON. The number accessors try
 * the exact-type getters in turn and give nothing for non-numbers. toJson() and fromJson() call
 * themselves on the items of arrays and dictionaries, so nested values convert to their full
 * depth, with recursion as deep as the nesting.
 */
#include "platform/foundation/Value.h"

namespace platform {

std::optional<double> Value::numberAsDouble() const {
    if (const auto* b = asBool()) return *b ? 1.0 : 0.0;
    if (const auto* i = asInteger()) return static_cast<double>(*i);
    if (const auto* d = asDouble()) return *d;
    return std::nullopt;
}

std::optional<std::int64_t> Value::numberAsInteger() const {
    if (const auto* b = asBool()) return *b ? 1 : 0;
    if (const auto* i = asInteger()) return *i;
    if (const auto* d = asDouble()) {
        // Out-of-range doubles would be undefined to convert; they saturate instead.
        if (!(*d == *d)) return 0;
        // INT64_MAX has no exact double; this literal rounds to 2^63, the first double past the
        // range, hence >= rather than >.
        if (*d >= 9.2233720368547758e18) return INT64_MAX;
        if (*d <= -9.2233720368547758e18) return INT64_MIN;
        // Cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
        return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

// The result points into this value's own dictionary, so it must not be used after that entry is
// removed or the value is destroyed.
const Value* Value::find(const std::string& key) const {
    const auto* dictionary = asDictionary();
    if (!dictionary) return nullptr;
    const auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

nlohmann::json Value::toJson() const {
    using nlohmann::json;
    return std::visit(
        [](const auto& held) -> json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, Data>) {
                return json::binary(held);
            } else if constexpr (std::is_same_v<T, Array>) {
                json array = json::array();
                for (const auto& item : held) array.push_back(item.toJson());
                return array;
            } else if constexpr (std::is_same_v<T, Dictionary>) {
                json object = json::object();
                for (const auto& [key, item] : held) object[key] = item.toJson();
                return object;
            } else {
                // Bools, integers, doubles and strings are left here, and the JSON type takes them
                // directly.
                return held;
            }
        },
        storage_);
}

Value Value::fromJson(const nlohmann::json& json) {
    using Type = nlohmann::json::value_t;
    switch (json.type()) {
        case Type::boolean:
            return Value(json.get<bool>());
        case Type::number_integer:
            return Value(json.get<std::int64_t>());
        // The JSON library reads non-negative integers as unsigned, so a stored 5 arrives here and
        // must return to int64 for isInteger() to hold. A number above INT64_MAX, such as 2^63,
        // becomes a double, which may lose low digits but does not wrap negative.
        case Type::number_unsigned: {
            const auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(value));
            return Value(static_cast<std::int64_t>(value));
        }
        case Type::number_float:
            return Value(json.get<double>());
        case Type::string:
            return Value(json.get<std::string>());
        case Type::binary:
            // Only the bytes are kept; a subtype attached to the binary value is dropped.
            return Value(Data(json.get_binary().begin(), json.get_binary().end()));
        case Type::array: {
            Array array;
            array.reserve(json.size());
            for (const auto& item : json) array.push_back(fromJson(item));
            return Value(std::move(array));
        }
        case Type::object: {
            Dictionary dictionary;
            for (const auto& [key, item] : json.items()) dictionary.emplace(key, fromJson(item));
            return Value(std::move(dictionary));
        }
        default:
            // JSON null ends up here and becomes the null Value.
            return Value();
    }
}

}  // namespace platform
