#pragma once
// Texts from the read API as the detail page shows them: plain text, markup tags taken out and
// nothing in them interpreted.
#include <string>

namespace palvexa {

// Every "<...>" tag replaced by `replacement`.
std::string withoutTags(const std::string& text, const std::string& replacement);

}  // namespace palvexa
