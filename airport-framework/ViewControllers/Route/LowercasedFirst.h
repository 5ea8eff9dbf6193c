#pragma once
#include <string>

namespace palvexa {

// The text with its first letter small, for an instruction that goes on a sentence ("After, go
// straight", "in 22 metres, you will reach your destination"): ASCII and the Latin-1 capitals (À to Þ
// but ×), which cover the instruction texts' languages.
std::string lowercasedFirst(std::string text);

}  // namespace palvexa
