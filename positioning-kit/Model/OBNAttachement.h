/*
 * Holds an attached file in two layers, an outer record pointing to a content object, so copies of
 * the outer record share the same content.
 */
#pragma once
// A file attached to a record: its content, media type and name.
#include <memory>
#include <optional>
#include <string>

class OBNAttachementContent {
public:
    OBNAttachementContent() = default;
    OBNAttachementContent(std::optional<std::string> file_data, std::optional<std::string> content_type,
                          std::optional<std::string> filename)
        : file_data(std::move(file_data)), content_type(std::move(content_type)), filename(std::move(filename)) {}

    // An absent value stays distinct from an empty string.
    std::optional<std::string> file_data;
    std::optional<std::string> content_type;
    std::optional<std::string> filename;
};

class OBNAttachement {
public:
    OBNAttachement() = default;
    explicit OBNAttachement(std::shared_ptr<OBNAttachementContent> attachment) : attachment(std::move(attachment)) {}

    // Null after default construction, so check it before reading the content.
    std::shared_ptr<OBNAttachementContent> attachment;
};
