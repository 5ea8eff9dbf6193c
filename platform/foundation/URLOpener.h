#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// The address of the app's own page in the system settings.
inline constexpr const char* kApplicationOpenSettingsURLString = "app-settings:";

// Hands addresses to whatever the system opens them with. Installed on the Application.
class URLOpener {
public:
    virtual ~URLOpener() = default;
    virtual bool canOpen(const std::string& url) const = 0;
    // Answers whether the address was handed over.
    virtual bool open(const std::string& url) = 0;
};

// The desktop's handler: runs xdg-open with the address as its one argument, started directly
// (never through a shell), for http, https, mailto and tel addresses only.
class DesktopURLOpener final : public URLOpener {
public:
    bool canOpen(const std::string& url) const override;
    bool open(const std::string& url) override;
};

// For tests and demos: accepts the addresses of the given schemes and records what it opened.
class RecordingURLOpener final : public URLOpener {
public:
    explicit RecordingURLOpener(std::set<std::string> schemes = {"http", "https", "mailto", "tel"});
    bool canOpen(const std::string& url) const override;
    bool open(const std::string& url) override;
    std::vector<std::string> opened() const;

private:
    const std::set<std::string> schemes_;
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
};

// The scheme of an address in lower case ("" when it has none): letters, digits, "+", "-" and "."
// after a leading letter, followed by ":".
std::string urlScheme(const std::string& url);

}  // namespace platform
