/*
 * Prefers the text in the user info and builds a generic sentence when the key is absent or its
 * value isn't a string.
 */
#include "platform/foundation/Error.h"

namespace platform {

std::string Error::localizedDescription() const {
    const auto found = userInfo.find(kLocalizedDescriptionKey);
    if (found != userInfo.end()) {
        if (const auto* text = found->second.asString()) return *text;
    }
    return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

}  // namespace platform
