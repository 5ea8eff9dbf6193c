/*
 * Decides by scheme whether an address may be opened, then either starts xdg-open with it or just
 * records it. Both open() methods ask their own canOpen() first, and both of those compare the
 * lower-case result of urlScheme(), so "HTTPS:" and "https:" are treated alike.
 */
#include "platform/foundation/URLOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

extern char** environ;

namespace platform {

std::string urlScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

bool DesktopURLOpener::canOpen(const std::string& url) const {
    const std::string scheme = urlScheme(url);
    // The explicit length 3 keeps the NUL in the set; without it the string would end there and
    // match nothing. A NUL inside the address would cut the argument short for the child.
    const bool printable = url.find_first_of(std::string("\0\n\r", 3)) == std::string::npos;
    return printable && (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel");
}

bool DesktopURLOpener::open(const std::string& url) {
    if (!canOpen(url)) return false;
    std::string program = "xdg-open";
    std::string argument = url;  // starts with a scheme letter, so it is never read as an option
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // Waiting also reaps the child, so the call blocks until xdg-open ends. Death by a signal or a
    // non-zero exit status counts as not opened.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RecordingURLOpener::RecordingURLOpener(std::set<std::string> schemes) : schemes_(std::move(schemes)) {}

bool RecordingURLOpener::canOpen(const std::string& url) const { return schemes_.contains(urlScheme(url)); }

bool RecordingURLOpener::open(const std::string& url) {
    if (!canOpen(url)) return false;
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    return true;
}

std::vector<std::string> RecordingURLOpener::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

}  // namespace platform
