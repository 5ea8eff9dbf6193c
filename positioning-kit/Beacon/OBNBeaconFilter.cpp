/*
 * Normalises a proximity UUID when a filter is constructed, so that validation, comparison and
 * hashing can work on one stored form.
 */
#include "Beacon/OBNBeaconFilter.h"

#include <algorithm>
#include <functional>

#include "Model/Text.h"
#include "platform/foundation/RegularExpression.h"

OBNBeaconFilter::OBNBeaconFilter(const std::string& uuid, std::string identifier)
    : uuid(sanitizedUUID(uuid)), identifier(std::move(identifier)) {}

std::string OBNBeaconFilter::sanitizedUUID(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // A text of spaces only, or an empty one, becomes empty; without this test substr would throw
    // for a start of npos.
    std::string trimmed =
        first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::transform(trimmed.begin(), trimmed.end(), trimmed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only the length and the lack of dashes are checked, so 32 characters that are not hex get
    // dashes too and are left for isValid to reject.
    if (trimmed.size() != 32 || trimmed.find('-') != std::string::npos) return trimmed;
    return trimmed.substr(0, 8) + "-" + trimmed.substr(8, 4) + "-" + trimmed.substr(12, 4) + "-" +
           trimmed.substr(16, 4) + "-" + trimmed.substr(20, 12);
}

bool OBNBeaconFilter::isValid() const {
    static const platform::RegularExpression pattern(
        "\\A[A-F0-9]{8}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{12}\\Z",
        platform::RegularExpressionOptions{.caseInsensitive = true});
    // In common regular-expression syntax \Z also matches before a final line break, which the
    // length test rules out. The pattern is static, so it is built once.
    return uuid.size() == 36 && pattern.numberOfMatches(uuid) == 1;
}

// Hashes just the UUID, as operator== compares just that; adding the identifier would give equal
// filters different hashes.
std::size_t OBNBeaconFilter::hash() const { return std::hash<std::string>{}(uuid); }

std::string OBNBeaconFilter::description() const {
    return formatText("proximityUUID: %s with identifier: %s", uuid.c_str(), identifier.c_str());
}
