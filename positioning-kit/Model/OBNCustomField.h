#pragma once
// One custom field in the cloud's list form, and the conversions to the key-value form.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OBNCustomField {
public:
    OBNCustomField() = default;
    OBNCustomField(std::optional<std::string> key, std::optional<std::string> value)
        : key(std::move(key)), value(std::move(value)) {}

    // Gives each resource a fresh copy of its custom-field dictionary; changes
    // the given objects in place and answers the same list.
    template <class Resource>
    static std::vector<std::shared_ptr<Resource>>& convertCustomFieldsFromPOIs(
        std::vector<std::shared_ptr<Resource>>& resources);
    // Builds each resource's dictionary from its list form; a later duplicate key wins.
    template <class Resource>
    static std::vector<std::shared_ptr<Resource>>& convertCustomFieldsFromArrayToDictInPois(
        std::vector<std::shared_ptr<Resource>>& resources);

    std::optional<std::string> key;
    std::optional<std::string> value;
};

template <class Resource>
std::vector<std::shared_ptr<Resource>>& OBNCustomField::convertCustomFieldsFromPOIs(
    std::vector<std::shared_ptr<Resource>>& resources) {
    for (auto& resource : resources) {
        if (!resource || !resource->customFields) continue;
        auto copy = *resource->customFields;
        resource->customFields = std::move(copy);
    }
    return resources;
}

template <class Resource>
std::vector<std::shared_ptr<Resource>>& OBNCustomField::convertCustomFieldsFromArrayToDictInPois(
    std::vector<std::shared_ptr<Resource>>& resources) {
    for (auto& resource : resources) {
        if (!resource) continue;
        typename decltype(resource->customFields)::value_type fields;
        if (resource->custom_fields) {
            for (const auto& field : *resource->custom_fields) {
                // A field without a key cannot be stored; a missing value reads as the empty text.
                if (!field || !field->key) continue;
                fields[*field->key] = field->value.value_or("");
            }
        }
        resource->customFields = std::move(fields);
    }
    return resources;
}
