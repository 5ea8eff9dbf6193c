/*
 * Carries a node's numbers as delivered, plus a text key that prepareNode derives from them. It
 * must run after identifier is set, and again if that changes, because the key is a stored copy.
 */
#pragma once
// One node of a building's path graph.
#include <memory>
#include <string>
#include <vector>

#include "Model/OBNIndoorPoint.h"
#include "Model/OBNNumber.h"

class OBNNode {
public:
    OBNNode() = default;
    // Takes the text key directly and leaves identifier absent, so calling prepareNode afterwards
    // would replace the key with "(null)".
    OBNNode(OBNNumber indoorLevelIdentifier, OBNNumber x, OBNNumber y, std::string stringID)
        : indoorLevelIdentifier(indoorLevelIdentifier), x(x), y(y), stringID(std::move(stringID)) {}

    // Sets the text key of the node from its number identifier.
    void prepareNode() { stringID = identifier.text(); }
    const std::string& stringIdentifier() const { return stringID; }
    std::shared_ptr<OBNIndoorPoint> indoorPoint() const;
    float distanceToNode(const OBNNode& other) const;
    float distanceToIndoorLocationWithXCoordinate(const OBNNumber& xCoordinate, const OBNNumber& yCoordinate) const;
    std::string description() const;

    OBNNumber identifier;
    OBNNumber indoorLevelIdentifier;
    OBNNumber x;
    OBNNumber y;
    std::string stringID;
};

using OBNNodeList = std::vector<std::shared_ptr<OBNNode>>;
