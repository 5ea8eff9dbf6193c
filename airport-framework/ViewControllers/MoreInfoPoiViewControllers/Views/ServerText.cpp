/*
 * Strips tags with one shared pattern: "a<br>b" with a blank gives "a b"; an empty "<>" stays.
 */
#include "ViewControllers/MoreInfoPoiViewControllers/Views/ServerText.h"

#include "platform/foundation/RegularExpression.h"

namespace palvexa {

std::string withoutTags(const std::string& text, const std::string& replacement) {
    static const auto tags = platform::RegularExpression::make("<[^>]+>");
    return tags->replacingMatches(text, replacement);
}

}  // namespace palvexa
