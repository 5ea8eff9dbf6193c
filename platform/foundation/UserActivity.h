#pragma once
// What the system hands an app it continues an activity in, such as a web address opened in it.
#include <optional>
#include <string>

namespace platform {

// The activity type of a web page address handed to the app.
inline constexpr const char* kUserActivityTypeBrowsingWeb = "browsing-web";

struct UserActivity {
    std::string activityType;
    std::optional<std::string> webpageURL;
};

}  // namespace platform
