#include "engine/model/Diagnostics.h"

#include <iostream>

void reportDiagnostic(std::initializer_list<std::string_view> pieces) noexcept {
    // Streamed piece by piece: joining them first could itself fail.
    std::cerr << "engine: ";
    for (const std::string_view piece : pieces) {
        std::cerr << piece;
    }
    std::cerr << '\n';
}
