#pragma once
#include <string>

namespace palvexa {

// An airport code as the read API knows it: three or four capital letters or digits.
bool isIcaoCode(const std::string& text);

}  // namespace palvexa
