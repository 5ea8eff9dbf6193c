#pragma once

#include <initializer_list>
#include <string_view>

// Writes one line to standard error about input the engine refused or could only partly
// use: "engine: " and the pieces. Never throws.
void reportDiagnostic(std::initializer_list<std::string_view> pieces) noexcept;
