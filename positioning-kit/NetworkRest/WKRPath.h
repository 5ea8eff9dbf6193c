#pragma once
// Building cloud addresses from outside values without letting them change the address's shape.
#include <string>
#include <vector>

// The parts joined with exactly one "/" between neighbours, whatever slashes they begin or end
// with, and none at the end.
std::string WKRJoinPath(const std::vector<std::string>& parts);

// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~"),
// so an identifier stays one path segment or one query value.
std::string WKRPercentEncode(const std::string& text);

// A path taken from a cloud link: each segment percent-encoded (existing "%XX" kept), the
// query after "?" kept with unsafe bytes encoded. Empty when the link is absolute, has a ".."
// segment or a control character.
std::string WKRSafeRelativePath(const std::string& link);

// Digits only, at least one.
bool WKRIsDigitsOnly(const std::string& text);

// One path component taken from outside (a cloud link's file name, a folder named in a
// downloaded file): letters, digits, ".", "-" and "_", not starting with ".".
bool WKRIsSafeFileName(const std::string& name);
