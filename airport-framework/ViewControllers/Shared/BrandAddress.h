#pragma once
// The addresses of a POI's brand page and brand image. A text that begins with "http" is an
// address of its own; any other text is a path on the operator's web site, joined to the site's
// address piece by piece so it can never change the host.
#include <optional>
#include <string>

#include "platform/network/URL.h"

namespace palvexa {

// The brand page: http or https addresses that parse; nothing otherwise.
std::optional<platform::URL> brandAddress(const std::string& text, const std::string& operatorSite);
// The brand image: as above, but https only.
std::optional<platform::URL> brandImageAddress(const std::string& text, const std::string& operatorSite);

}  // namespace palvexa
