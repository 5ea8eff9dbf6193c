/*
 * Lowers a text's first letter by editing its UTF-8 bytes in place, so the length never changes.
 */
#include "ViewControllers/Route/LowercasedFirst.h"

namespace palvexa {

std::string lowercasedFirst(std::string text) {
    if (text.empty()) return text;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first >= 'A' && first <= 'Z') {
        text[0] = static_cast<char>(first - 'A' + 'a');
    } else if (first == 0xC3 && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        // É, bytes C3 89, becomes C3 A9; 0x97 is ×, no letter.
        if (second >= 0x80 && second <= 0x9E && second != 0x97) text[1] = static_cast<char>(second + 0x20);
    }
    return text;
}

}  // namespace palvexa
