/*
 * Wraps an ICU pattern that is compiled once and then searched through a new matcher on each call,
 * so searches leave the object unchanged and start at the beginning of their subject. Each search
 * opens the subject as UTF-8 text, lets ICU find, and turns the matcher's position into byte
 * ranges. Those ranges hold no text, so the caller keeps the subject to read groups from them. A
 * bad pattern surfaces as an exception from the constructor, which make converts into an Error.
 */
#include "platform/foundation/RegularExpression.h"

#include <stdexcept>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "platform/foundation/Error.h"

namespace platform {

// Keeps the ICU types out of the header. The destructor and move operations are defaulted in this
// source file because unique_ptr needs the complete type to delete it.
struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using Utf8Text = std::unique_ptr<UText, decltype(&utext_close)>;

// A matcher that reads the UTF-8 subject in place: ICU then reports positions as byte offsets
// (invalid bytes read as the replacement character). The subject must outlive the matcher.
struct Utf8Search {
    // Declared before the matcher so that it is destroyed after it: members die in reverse order,
    // and the matcher reads this text.
    Utf8Text text;
    std::unique_ptr<icu::RegexMatcher> matcher;

    Utf8Search(const icu::RegexPattern& pattern, std::string_view subject) : text(nullptr, &utext_close) {
        UErrorCode status = U_ZERO_ERROR;
        text.reset(utext_openUTF8(nullptr, subject.data(), static_cast<int64_t>(subject.size()), &status));
        matcher.reset(pattern.matcher(status));
        // One check covers both calls above, since ICU functions do nothing when handed a status
        // that already failed. It must come before the matcher is used, which would be null after
        // a failure.
        if (U_FAILURE(status)) throw std::runtime_error("cannot search the text: " + std::string(u_errorName(status)));
        matcher->reset(text.get());
    }
};

uint32_t icuFlags(const RegularExpression::Options& options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.allowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options.anchorsMatchLines) flags |= UREGEX_MULTILINE;
    // The pattern is taken as plain text: "a.c" then finds "a.c" but not "abc".
    if (options.ignoreMetacharacters) flags |= UREGEX_LITERAL;
    return flags;
}

std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern, const RegularExpression::Options& options,
                                           std::string& failure) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status)) {
        // This text becomes the constructor's exception message and, through make, the error's
        // description.
        failure = "invalid regular expression \"" + std::string(pattern) + "\": " + u_errorName(status) +
                  " at offset " + std::to_string(parseError.offset);
        return nullptr;
    }
    return compiled;
}

// Call only after a successful find. Group 0 is the whole match, hence the `<=`: "(a)|(b)" on "b"
// gives three ranges, {0,1}, none and {0,1}.
RegularExpression::Match currentMatch(const icu::RegexMatcher& matcher) {
    RegularExpression::Match match;
    for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
        UErrorCode status = U_ZERO_ERROR;
        const int64_t start = matcher.start64(group, status);
        const int64_t end = matcher.end64(group, status);
        // ICU answers -1 as the start of a group that took no part. An empty range is still added,
        // so an index in `ranges` stays equal to the group number.
        if (U_FAILURE(status) || start < 0) {
            match.ranges.emplace_back(std::nullopt);
            continue;
        }
        match.ranges.emplace_back(
            RegularExpression::Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    }
    return match;
}

}  // namespace

std::optional<std::string> RegularExpression::Match::group(std::string_view subject, std::size_t index) const {
    // The subject must be the one that was searched, as the offsets mean nothing in another. A
    // group that matched nothing but took part answers "", not nullopt.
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
    // From here on the pattern is never null in a constructed object, which the copy constructor
    // and the searches rely on when they dereference it.
    if (!compiled_->pattern) throw std::invalid_argument(failure);
}

RegularExpression::RegularExpression(const RegularExpression& other)
    : pattern_(other.pattern_), options_(other.options_), compiled_(std::make_unique<Compiled>()) {
    // The copy gets an ICU pattern of its own, so neither object depends on the other's lifetime.
    compiled_->pattern.reset(other.compiled_->pattern->clone());
}

RegularExpression& RegularExpression::operator=(const RegularExpression& other) {
    // Copies into a temporary first and then moves it in, so a copy that throws leaves this object
    // as it was.
    if (this != &other) *this = RegularExpression(other);
    return *this;
}

// A moved-from object has lost compiled_; assign to it or destroy it, but do not search or copy
// it.
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;
RegularExpression::~RegularExpression() = default;

std::size_t RegularExpression::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

// Matches do not overlap, since each find goes on after the previous match: "aa" is found once in
// "aaa". An ICU error ends the loop and keeps what was found so far.
std::vector<RegularExpression::Match> RegularExpression::matches(std::string_view subject) const {
    Utf8Search search(*compiled_->pattern, subject);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<Match> found;
    while (search.matcher->find(status) && U_SUCCESS(status)) found.push_back(currentMatch(*search.matcher));
    return found;
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view subject) const {
    Utf8Search search(*compiled_->pattern, subject);
    UErrorCode status = U_ZERO_ERROR;
    if (search.matcher->find(status) && U_SUCCESS(status)) return currentMatch(*search.matcher);
    return std::nullopt;
}

// Same loop as matches, but without building the ranges.
std::size_t RegularExpression::numberOfMatches(std::string_view subject) const {
    Utf8Search search(*compiled_->pattern, subject);
    UErrorCode status = U_ZERO_ERROR;
    std::size_t count = 0;
    while (search.matcher->find(status) && U_SUCCESS(status)) ++count;
    return count;
}

bool RegularExpression::matchesEntirely(std::string_view subject) const {
    Utf8Search search(*compiled_->pattern, subject);
    UErrorCode status = U_ZERO_ERROR;
    // Unlike find, this makes ICU try other alternatives until the end is reached: "a|ab" matches
    // all of "ab", although firstMatch would answer just "a".
    return search.matcher->matches(status) && U_SUCCESS(status);
}

std::string RegularExpression::replacingMatches(std::string_view subject, std::string_view replacementTemplate) const {
    Utf8Search search(*compiled_->pattern, subject);
    UErrorCode status = U_ZERO_ERROR;
    const auto replacement = icu::UnicodeString::fromUTF8(replacementTemplate);
    // In the template '$' and '\' are special to ICU, so a literal dollar needs a backslash before
    // it. A group number the pattern lacks ends in the exception below.
    const icu::UnicodeString result = search.matcher->replaceAll(replacement, status);
    if (U_FAILURE(status))
        throw std::invalid_argument("invalid replacement template: " + std::string(u_errorName(status)));
    std::string utf8;
    result.toUTF8String(utf8);
    return utf8;
}

}  // namespace platform
