#include "platform/foundation/RegularExpression.h"

#include <stdexcept>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "platform/foundation/Error.h"

namespace platform {

struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// The subject as UTF-16 plus, for every UTF-16 index, the byte offset in the UTF-8 original.
struct Utf16Subject {
    icu::UnicodeString text;
    std::vector<std::size_t> byteOffsets;

    explicit Utf16Subject(std::string_view utf8) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
        const auto length = static_cast<int32_t>(utf8.size());
        int32_t index = 0;
        while (index < length) {
            const int32_t start = index;
            UChar32 codePoint;
            U8_NEXT(bytes, index, length, codePoint);
            if (codePoint < 0) codePoint = 0xFFFD;  // invalid bytes read as the replacement character
            text.append(codePoint);
            while (byteOffsets.size() < static_cast<std::size_t>(text.length())) byteOffsets.push_back(start);
        }
        byteOffsets.push_back(utf8.size());
    }
};

uint32_t icuFlags(const RegularExpression::Options& options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.allowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options.anchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options.ignoreMetacharacters) flags |= UREGEX_LITERAL;
    return flags;
}

std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern, const RegularExpression::Options& options,
                                           std::string& failure) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        icuFlags(options), parseError, status));
    if (U_FAILURE(status)) {
        failure = "invalid regular expression \"" + std::string(pattern) + "\": " + u_errorName(status) +
                  " at offset " + std::to_string(parseError.offset);
        return nullptr;
    }
    return compiled;
}

RegularExpression::Match currentMatch(icu::RegexMatcher& matcher, const Utf16Subject& subject) {
    RegularExpression::Match match;
    for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        if (U_FAILURE(status) || start < 0) {
            match.ranges.emplace_back(std::nullopt);
            continue;
        }
        const std::size_t from = subject.byteOffsets[start];
        match.ranges.emplace_back(RegularExpression::Range{from, subject.byteOffsets[end] - from});
    }
    return match;
}

}  // namespace

std::optional<std::string> RegularExpression::Match::group(std::string_view subject, std::size_t index) const {
    if (index >= ranges.size() || !ranges[index]) return std::nullopt;
    return std::string(subject.substr(ranges[index]->location, ranges[index]->length));
}

std::optional<RegularExpression> RegularExpression::make(std::string_view pattern, Options options, Error* error) {
    try {
        return RegularExpression(pattern, options);
    } catch (const std::invalid_argument& failure) {
        if (error) *error = Error(kCocoaErrorDomain, 2048, {{kLocalizedDescriptionKey, Value(failure.what())}});
        return std::nullopt;
    }
}

RegularExpression::RegularExpression(std::string_view pattern, Options options)
    : pattern_(pattern), options_(options), compiled_(std::make_unique<Compiled>()) {
    std::string failure;
    compiled_->pattern = compile(pattern, options, failure);
    if (!compiled_->pattern) throw std::invalid_argument(failure);
}

RegularExpression::RegularExpression(const RegularExpression& other)
    : pattern_(other.pattern_), options_(other.options_), compiled_(std::make_unique<Compiled>()) {
    compiled_->pattern.reset(other.compiled_->pattern->clone());
}

RegularExpression& RegularExpression::operator=(const RegularExpression& other) {
    if (this != &other) *this = RegularExpression(other);
    return *this;
}

RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;
RegularExpression::~RegularExpression() = default;

std::size_t RegularExpression::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::vector<RegularExpression::Match> RegularExpression::matches(std::string_view subject) const {
    const Utf16Subject text(subject);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(text.text, status));
    std::vector<Match> found;
    while (U_SUCCESS(status) && matcher->find(status)) found.push_back(currentMatch(*matcher, text));
    return found;
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view subject) const {
    const Utf16Subject text(subject);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(text.text, status));
    if (U_SUCCESS(status) && matcher->find(status)) return currentMatch(*matcher, text);
    return std::nullopt;
}

std::size_t RegularExpression::numberOfMatches(std::string_view subject) const { return matches(subject).size(); }

bool RegularExpression::matchesEntirely(std::string_view subject) const {
    const Utf16Subject text(subject);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(text.text, status));
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::string RegularExpression::replacingMatches(std::string_view subject, std::string_view replacementTemplate) const {
    const Utf16Subject text(subject);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(text.text, status));
    const auto replacement = icu::UnicodeString::fromUTF8(
        icu::StringPiece(replacementTemplate.data(), static_cast<int32_t>(replacementTemplate.size())));
    icu::UnicodeString result = matcher->replaceAll(replacement, status);
    if (U_FAILURE(status)) throw std::invalid_argument("invalid replacement template: " + std::string(u_errorName(status)));
    std::string utf8;
    result.toUTF8String(utf8);
    return utf8;
}

}  // namespace platform
