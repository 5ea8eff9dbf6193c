#pragma once
// One link of a building's path graph, with its accessibility and direction rule.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNNumber.h"

class OBNLink {
public:
    OBNLink() = default;
    OBNLink(std::string sourceStringID, std::string destinationNodeStringID, std::optional<std::string> origin)
        : sourceNodeStringID(std::move(sourceStringID)),
          destinationNodeStringID(std::move(destinationNodeStringID)),
          origin(std::move(origin)) {}

    // Sets the text keys from the number identifiers; a link without "accessible" becomes accessible.
    void prepareLink();
    bool isAccessible() const { return accessible.value_or(true); }
    std::string description() const;

    OBNNumber sourceNodeIdentifier;
    OBNNumber destinationNodeIdentifier;
    std::optional<bool> accessible;
    std::string sourceNodeStringID;
    std::string destinationNodeStringID;
    // "both" or absent: two-way; "source": source to destination; "target": destination to source.
    std::optional<std::string> origin;
};

using OBNLinkList = std::vector<std::shared_ptr<OBNLink>>;
