#pragma once

#include <optional>
#include <string>

namespace platform {

// `text` with the user information of its address ("user:password@") replaced by "<redacted>@",
// so credentials written into an address never reach a log. Other text is returned unchanged.
std::string redactedURLText(const std::string& text);

// An absolute http or https address. The text is kept exactly as given, so two URLs made from
// the same text compare equal character for character.
class URL {
public:
    // Nothing when the text is not a well-formed absolute address (spaces, no scheme, no host...).
    static std::optional<URL> fromString(const std::string& text);

    const std::string& absoluteString() const { return text_; }
    // The address for logs and errors: any user name and password replaced by a marker.
    std::string redactedString() const { return redactedURLText(text_); }
    // The last path segment, empty when the path ends in '/'.
    std::string lastPathComponent() const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    URL() = default;
    std::string text_;
    std::string path_;
};

}  // namespace platform
