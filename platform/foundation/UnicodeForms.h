#pragma once

#include <string>
#include <string_view>

// Unicode forms of UTF-8 texts, on ICU. Bytes that are not UTF-8 read as U+FFFD.
namespace platform {

// The text with case and diacritics folded away, for matching search words: "Café", "CAFE" and
// "café" all give "cafe". Two texts match ignoring case and accents when their folded forms match.
std::string foldedForSearch(std::string_view text);
// The same, appended to `out`: for loops that fold many texts into one buffer.
void appendFoldedForSearch(std::string_view text, std::string& out);

// The text in canonical composed form (NFC), so canonically equal texts have equal bytes.
std::string canonicallyComposed(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view bytes);

// The text in capitals ("café" gives "CAFÉ"), by the root locale's rules.
std::string uppercased(std::string_view text);
// Each word with a capital first letter and the rest in small letters ("IBERIA express" gives
// "Iberia Express"), by the root locale's rules.
std::string capitalized(std::string_view text);

}  // namespace platform
