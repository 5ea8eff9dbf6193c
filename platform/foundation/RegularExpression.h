#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Error;

struct RegularExpressionOptions {
    bool caseInsensitive = false;
    bool allowCommentsAndWhitespace = false;
    bool dotMatchesLineSeparators = false;
    bool anchorsMatchLines = false;
    bool ignoreMetacharacters = false;
};

// A compiled ICU regular expression over UTF-8 text. Offsets and lengths are in bytes of the
// UTF-8 subject, so results can be used with std::string directly.
class RegularExpression {
public:
    using Options = RegularExpressionOptions;

    struct Range {
        std::size_t location = 0;
        std::size_t length = 0;
    };

    // One match: range 0 is the whole match, then one per capture group (absent when the group
    // did not take part).
    struct Match {
        std::vector<std::optional<Range>> ranges;
        Range range() const { return *ranges.front(); }
        std::optional<std::string> group(std::string_view subject, std::size_t index) const;
    };

    // Compiles the pattern; on a bad pattern answers nothing and fills `error` when given.
    static std::optional<RegularExpression> make(std::string_view pattern, Options options = {},
                                                 Error* error = nullptr);
    // Compiles the pattern or throws std::invalid_argument with ICU's reason.
    explicit RegularExpression(std::string_view pattern, Options options = {});

    RegularExpression(const RegularExpression& other);
    RegularExpression& operator=(const RegularExpression& other);
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;
    ~RegularExpression();

    const std::string& pattern() const { return pattern_; }
    std::size_t numberOfCaptureGroups() const;

    std::optional<Match> firstMatch(std::string_view subject) const;
    std::vector<Match> matches(std::string_view subject) const;
    std::size_t numberOfMatches(std::string_view subject) const;
    // True when the pattern matches somewhere in the subject.
    bool hasMatch(std::string_view subject) const { return firstMatch(subject).has_value(); }
    // True when the pattern matches the whole subject.
    bool matchesEntirely(std::string_view subject) const;
    // Replaces every match with the template, where $0..$9 name groups.
    std::string replacingMatches(std::string_view subject, std::string_view replacementTemplate) const;

private:
    struct Compiled;
    std::string pattern_;
    Options options_;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace platform
