#pragma once
// A JSON value of the map kit (metadata, routing graphs and their edge tags). An absent value
// (a missing object member, a default variant) is kept apart from a JSON null.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

enum class NTVariantType { absent, null, string, boolean, integer, number, array, object };

class NTVariant {
public:
    NTVariant() = default;  // absent
    NTVariant(std::nullptr_t);
    NTVariant(const char* text);
    NTVariant(std::string text);
    NTVariant(bool value);
    NTVariant(long long value);
    NTVariant(int value) : NTVariant(static_cast<long long>(value)) {}
    NTVariant(double value);
    NTVariant(std::vector<NTVariant> items);
    NTVariant(std::map<std::string, NTVariant> members);
    explicit NTVariant(nlohmann::json json);

    // The parsed text; nothing when it is not valid JSON.
    static std::optional<NTVariant> fromString(const std::string& text);

    NTVariantType getType() const;
    bool isAbsent() const { return !json_; }

    // The text of a string; other values give their JSON text ("null" for null), absent gives "".
    std::string getString() const;
    // Numbers and booleans as numbers (fractions cut toward zero); anything else 0.
    long long getLong() const;
    double getDouble() const;
    bool getBool() const;

    size_t getArraySize() const;
    NTVariant getArrayElement(size_t index) const;  // absent outside the array
    bool containsObjectKey(const std::string& key) const;
    std::vector<std::string> getObjectKeys() const;
    NTVariant getObjectElement(const std::string& key) const;  // absent when missing

    // JSON text; absent gives "".
    std::string toString() const;
    // The value itself; an absent variant reads as null. Inline: routes read every edge tag's.
    const nlohmann::json& json() const { return json_ ? *json_ : absentJson(); }

    bool operator==(const NTVariant& other) const;

private:
    static const nlohmann::json& absentJson();

    std::shared_ptr<const nlohmann::json> json_;  // shared: variants are copied freely, never changed
};

}  // namespace platform
