/*
 * Picks the position a point of interest reports, and builds texts for it and for its category. It
 * also keeps the category's per-language fields in step with the shared multilanguage name.
 */
#include "Model/OBNPOI.h"

#include "Model/OBNPOICategory.h"
#include "Model/Text.h"

std::shared_ptr<OBNPoint> OBNPOI::position() const {
    // Only an empty floor text rules the indoor point out; OBNPoint's default floor "-1" still
    // counts as indoor.
    bool indoor = indoorPosition && !indoorPosition->floorIdentifier.empty();
    const auto& chosen = indoor ? indoorPosition : outdoorPosition;
    // An absent identifier is held as the empty text.
    if (chosen && chosen->buildingIdentifier.empty() && buildingIdentifier)
        chosen->buildingIdentifier = *buildingIdentifier;
    // Hands out the stored object, not a copy, and null when the outdoor point is chosen but
    // unset.
    return chosen;
}

std::shared_ptr<OBNIndoorPoint> OBNPOI::indoorPoint() const {
    return std::make_shared<OBNIndoorPoint>(x, y, level_identifier);
}

std::string OBNPOI::description() const {
    auto point = position();
    return formatText("name: %s, position: %s,", describe(name).c_str(),
                      point ? point->description().c_str() : "(null)");
}

void OBNPOICategory::setName(std::optional<std::string>& slot, const std::optional<std::string>& text,
                             const char* locale) {
    // An absent text clears the slot, but the entry stored earlier in name remains.
    slot = text;
    if (!name) name = std::make_shared<OBNMultilanguageString>();
    if (text) name->setValue(text, std::string(locale));
}

std::string OBNPOICategory::description() const {
    return formatText("%s: identifier: %s, nameEn: %s, nameEs: %s ", OBNResource::description().c_str(),
                      describe(identifier).c_str(), describe(nameEn).c_str(), describe(nameEs).c_str());
}
