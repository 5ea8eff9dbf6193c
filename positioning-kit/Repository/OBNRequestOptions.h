#pragma once
// The options dictionary a caller hands to the repository, and the disk cache's options: keys to
// values of any kind, as the platform's dictionaries hold them. An empty value or a null pointer
// counts as absent.
#include <any>
#include <map>
#include <optional>
#include <string>

using OBNOptions = std::map<std::string, std::any>;

inline constexpr const char* OBNForceRequestKey = "forceRequest";
inline constexpr const char* OBNPreloadImagesKey = "preloadImages";
inline constexpr const char* OBNCustomFiltersKey = "filterBy";
inline constexpr const char* OBNCompleteInformationKey = "CompleteInformation";

// The value under the key, or nothing when absent or null.
const std::any* OBNOptionValue(const OBNOptions& options, const std::string& key);
// A boolean or a number (nonzero is true); nothing for other kinds.
std::optional<bool> OBNOptionBool(const OBNOptions& options, const std::string& key);
// A text, or a number printed as text; nothing for other kinds.
std::optional<std::string> OBNOptionText(const OBNOptions& options, const std::string& key);
// YES when "forceRequest" holds a true value.
bool OBNIsForcingRequest(const std::optional<OBNOptions>& options);
