#pragma once
// Reading the texts of settings files and variables.
#include <string>
#include <vector>

namespace palvexa {

// The text without leading and trailing blanks (spaces, tabs, line ends).
std::string trimmed(const std::string& text);
// The items of a comma-separated list, trimmed; empty items are dropped.
std::vector<std::string> commaSeparated(const std::string& text);

}  // namespace palvexa
