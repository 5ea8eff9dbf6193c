/*
 * Only length and character ranges are checked, with no list of airports: "LEMD" and "MAD" pass,
 * "lemd" and "LE-1" do not.
 */
#include "Common/IcaoCode.h"

namespace palvexa {

bool isIcaoCode(const std::string& text) {
    if (text.size() < 3 || text.size() > 4) return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace palvexa
