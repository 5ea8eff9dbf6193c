#pragma once
// printf-style formatting for the kit's description and identifier texts.
#include <map>
#include <optional>
#include <string>

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "<ClassName: 0x...>": the default description of an object, which several
// descriptions start with.
std::string defaultDescription(const char* className, const void* object);

// "%@" of an optional text: the text, or "(null)" when absent.
std::string describe(const std::optional<std::string>& text);
// "%@" of a text dictionary: "{key = value; ...}", or "(null)" when absent.
std::string describe(const std::optional<std::map<std::string, std::string>>& dictionary);
