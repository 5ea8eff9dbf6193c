/*
 * Turns CartoCSS text into a flat list of rules and works out from it the style of a single
 * feature. The constructor parses the text once; nested blocks are flattened, so a rule carries
 * its layer and the filters of the blocks around it. Values stay text in the rules, after a check
 * that known colours and numbers can be read. styleFor then goes through the rules in source order
 * and lets later declarations replace earlier ones, so order alone decides and a more exact
 * selector has no extra weight. Text that cannot be parsed ends in an NTException from the
 * constructor.
 */
#include "platform/map/NTCartoCSSStyleSet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>

#include "platform/map/NTExceptionWrapper.h"

namespace platform {

namespace {
using Rule = NTCartoCSSStyleSet::Rule;
using Filter = NTCartoCSSStyleSet::Filter;

// A text of blanks is emptied by the first erase, and the second then has nothing to do. The
// character is taken as unsigned because std::isspace is undefined for negative values.
std::string trimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c); };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

// The whole text must be the number: "12" gives 12, while "12px" and an empty text give nothing.
// from_chars also reads "inf" and "nan", which the finite test turns away.
std::optional<double> number(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Needs two characters, so a lone quote mark is not taken as both ends. Text whose ends differ is
// returned unchanged.
std::string unquoted(const std::string& text) {
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// Tries the names, then # notation, then rgb() and rgba(), and gives nothing for other text. Names
// match in lower case.
std::optional<NTColor> color(const std::string& text) {
    static const std::map<std::string, uint32_t> named = {
        {"black", 0xff000000},  {"white", 0xffffffff},      {"red", 0xffff0000},  {"green", 0xff008000},
        {"blue", 0xff0000ff},   {"gray", 0xff808080},       {"grey", 0xff808080}, {"yellow", 0xffffff00},
        {"orange", 0xffffa500}, {"transparent", 0x00000000}};
    if (auto found = named.find(text); found != named.end()) return NTColor(found->second);
    if (text.size() > 1 && text[0] == '#') {
        std::string hex = text.substr(1);
        // Three digits are doubled one by one: #1af becomes #11aaff.
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), ::isxdigit)) return std::nullopt;
        // The notation carries no alpha, so full alpha is added. The digits were checked above, so
        // stoul has valid input.
        return NTColor(0xff000000u | static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    bool alpha = text.rfind("rgba(", 0) == 0;
    if ((alpha || text.rfind("rgb(", 0) == 0) && text.back() == ')') {
        // Cuts off the opening word with its bracket and the closing bracket: "rgba(0, 0, 0, 0.5)"
        // has 18 characters, and the 12 from position 5 are "0, 0, 0, 0.5".
        std::string inside = text.substr(alpha ? 5 : 4, text.size() - (alpha ? 6 : 5));
        std::vector<double> parts;
        size_t start = 0;
        // Running up to and including the size lets an empty last piece be seen: in "1,2," the
        // piece after the last comma is empty, is no number, and the colour is refused.
        while (start <= inside.size()) {
            size_t comma = inside.find(',', start);
            auto part = number(trimmed(inside.substr(start, comma - start)));
            if (!part) return std::nullopt;
            parts.push_back(*part);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (parts.size() != (alpha ? 4u : 3u)) return std::nullopt;
        // Rounds and limits to a byte, so 300 becomes 255 and -5 becomes 0. Alpha is written from
        // 0 to 1, so 0.5 gives 127.5 and is rounded to 128.
        auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        return NTColor(channel(parts[0]), channel(parts[1]), channel(parts[2]),
                       alpha ? channel(parts[3] * 255) : uint8_t{255});
    }
    return std::nullopt;
}

// Two numbers compare by value, a wanted null tests for absence, and the rest compares as text,
// where just = and != can hold.
bool compare(const nlohmann::json& actual, const std::string& op, const nlohmann::json& wanted) {
    if (actual.is_number() && wanted.is_number()) {
        double a = actual.get<double>(), b = wanted.get<double>();
        if (op == "=") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        // This is >=, the one left of the six comparisons that Parser::filters lets through.
        return a >= b;
    }
    if (wanted.is_null()) {  // [name=null]: the feature lacks the value
        if (op == "=") return actual.is_null();
        if (op == "!=") return !actual.is_null();
        return false;
    }
    // Texts, and a number against a text ("12" against 12), compare by their text.
    auto text = [](const nlohmann::json& v) -> std::string {
        if (v.is_string()) return v.get<std::string>();
        // Filter numbers are stored as doubles, so a whole one is written without its fraction:
        // 12.0 becomes "12" and matches the text "12". The limit keeps the value well within long
        // long.
        if (v.is_number_float() && v.get<double>() == std::trunc(v.get<double>()) && std::abs(v.get<double>()) < 1e15)
            return std::to_string(static_cast<long long>(v.get<double>()));
        // Null reads as empty text, so [class!=park] holds for a feature whose class is null.
        return v.is_null() ? "" : v.dump();
    };
    if (op == "=") return text(actual) == text(wanted);
    if (op == "!=") return text(actual) != text(wanted);
    return false;
}

// Reads the text from front to back with one position, calling itself for nested blocks. It refers
// to the text without copying it, so the text must outlive the parser.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    std::vector<Rule> rules() {
        // Blanks and comments are skipped before each test for the end, so trailing ones do not
        // start a block. A top-level block begins from a rule for every layer without filters,
        // which its selectors narrow.
        while (skipBlanks(), pos_ < text_.size()) {
            if (text_[pos_] == '@')
                variable();
            else
                block({Rule{"*", {}, {}}}, true);
        }
        // Moves the list out, so a parser serves for one call.
        return std::move(rules_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // Counts the line breaks before the current position. Values are checked after their block
        // is read, so their errors give the line of the closing brace.
        int line = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + std::min(pos_, text_.size()), '\n'));
        throw NTException("CartoCSS line " + std::to_string(line) + ": " + what);
    }

    void skipBlanks() {
        while (pos_ < text_.size()) {
            if (std::isspace(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            else if (text_.compare(pos_, 2, "/*") == 0) {
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string::npos) fail("comment without end");
                pos_ = end + 2;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                // Stops at the line break itself, which the next round skips as a blank.
                pos_ = text_.find('\n', pos_);
                if (pos_ == std::string::npos) pos_ = text_.size();
            } else
                break;
        }
    }

    // Text up to (not including) the first of `stops` outside quotes and brackets.
    std::string until(const std::string& stops) {
        size_t start = pos_;
        char quote = 0;
        int depth = 0;
        for (; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            // Inside quotes just the same mark has a meaning, so the semicolon in 'a;b' does not
            // end a value.
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"')
                quote = c;
            else if (c == '(' || c == '[')
                ++depth;
            else if (c == ')' || c == ']')
                --depth;
            else if (depth == 0 && stops.find(c) != std::string::npos)
                break;
        }
        // Reaching the end is an error, so after a return the position is on one of the stops and
        // callers can step over it.
        if (pos_ >= text_.size()) fail("unexpected end of the style");
        return text_.substr(start, pos_ - start);
    }

    // Replaces a value that is wholly a variable, not one inside a longer expression. The variable
    // must have been defined earlier in the text.
    std::string substituted(const std::string& value) const {
        std::string text = trimmed(value);
        if (!text.empty() && text[0] == '@') {
            auto found = variables_.find(text.substr(1));
            if (found == variables_.end()) fail("unknown variable " + text);
            return found->second;
        }
        return text;
    }

    // Starts on the @ and steps over it, the colon and the semicolon. The value is substituted
    // before it is stored, so with "@b: @a;" a later change of @a leaves @b as it was.
    void variable() {
        ++pos_;
        std::string name = trimmed(until(":"));
        ++pos_;
        std::string value = substituted(until(";"));
        ++pos_;
        variables_[name] = value;
    }

    // Reads the filters that follow each other from the given position and leaves it after the
    // last one and its blanks, so the caller can see what remains.
    std::vector<Filter> filters(const std::string& text, size_t& at) {
        std::vector<Filter> list;
        while (at < text.size() && text[at] == '[') {
            size_t end = text.find(']', at);
            if (end == std::string::npos) fail("filter without ]");
            std::string inside = text.substr(at + 1, end - at - 1);
            size_t opAt = inside.find_first_of("=!<>");
            if (opAt == std::string::npos || opAt == 0) fail("filter without comparison: [" + inside + "]");
            // In "zoom>=12" the comparison starts at 4 and ends at 6, giving the key "zoom", the
            // comparison ">=" and the value "12".
            size_t opEnd = inside.find_first_not_of("=!<>", opAt);
            Filter filter{trimmed(inside.substr(0, opAt)), inside.substr(opAt, opEnd - opAt), {}};
            static const std::vector<std::string> ops = {"=", "!=", "<", "<=", ">", ">="};
            if (std::find(ops.begin(), ops.end(), filter.op) == ops.end()) fail("unknown comparison " + filter.op);
            std::string value = substituted(inside.substr(opEnd));
            // The order decides the type: a bare 12 is a number and a bare null is null, while
            // '12' and 'null' in quotes stay text because their quotes are removed last.
            if (auto n = number(value))
                filter.value = *n;
            else if (value == "null")
                filter.value = nullptr;
            else
                filter.value = unquoted(value);
            list.push_back(std::move(filter));
            at = end + 1;
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        }
        return list;
    }

    // One selector, combined with the enclosing one.
    Rule selector(const std::string& text, const Rule& outer, bool topLevel) {
        // Starts with the enclosing layer and filters, so [zoom>12] inside #roads keeps the layer
        // and adds its filter to those that must hold. Declarations are not taken over; they reach
        // a feature through the enclosing rule itself.
        Rule rule{outer.layer, outer.filters, {}};
        size_t at = 0;
        if (text.rfind("Map", 0) == 0 && topLevel) {
            rule.layer = "Map";
            at = 3;
        } else if (text[0] == '#') {
            size_t end = text.find_first_of("[:{ \t\r\n", 1);
            // In "#roads[zoom>5]" the name ends at position 6, so five characters from position 1
            // give "roads" and the filters are read from the bracket.
            rule.layer = text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
            at = end == std::string::npos ? text.size() : end;
        } else if (text[0] == '*') {
            // The layer of the enclosing rule stays, so inside #roads a * still means roads.
            at = 1;
        } else if (text.compare(0, 2, "::") == 0) {
            at = text.size();  // an attachment of the enclosing selector draws alike
        } else if (text[0] != '[') {
            fail("unknown selector " + text);
        }
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        for (auto& filter : filters(text, at)) rule.filters.push_back(std::move(filter));
        if (at < text.size() && text.compare(at, 2, "::") == 0) at = text.size();  // attachments draw alike
        // Whatever is left could not be understood, such as a second name in "#a #b".
        if (at != text.size()) fail("cannot read selector " + text);
        return rule;
    }

    // A block: its selectors, then declarations and nested blocks up to its closing brace.
    void block(const std::vector<Rule>& outers, bool topLevel) {
        std::string selectorText = until("{");
        ++pos_;
        std::vector<Rule> own;
        size_t start = 0;
        while (start <= selectorText.size()) {
            size_t comma = selectorText.find(',', start);
            std::string one = trimmed(selectorText.substr(start, comma - start));
            if (one.empty()) fail("empty selector");
            // Each selector is combined with each enclosing rule: two selectors inside a block
            // that has two itself make four rules.
            for (const Rule& outer : outers) own.push_back(selector(one, outer, topLevel));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Nested blocks append to the same list and may move it in memory, so the block's rules
        // are found by index and not by reference. They are added before the body is read, which
        // puts them ahead of nested rules and lets the nested ones win.
        size_t first = rules_.size();
        for (const Rule& rule : own) rules_.push_back(rule);
        while (skipBlanks(), pos_ < text_.size() && text_[pos_] != '}') {
            char c = text_[pos_];
            // These characters open a nested block; other text is read as a declaration.
            if (c == '#' || c == '[' || c == '*' || c == ':') {
                block(own, false);
                continue;
            }
            std::string name = trimmed(until(":"));
            ++pos_;
            std::string value = substituted(until(";}"));
            // The last declaration may end at the closing brace without a semicolon; the brace is
            // then left for the loop to see.
            if (text_[pos_] == ';') ++pos_;
            // A declaration that follows a nested block still goes into the outer rule, so the
            // nested one keeps the last word. A name repeated in one block takes its last value.
            for (size_t r = first; r < first + own.size(); ++r) rules_[r].declarations[name] = value;
        }
        // The loop also ends when the text does, so the brace has to be confirmed before stepping
        // over it.
        if (pos_ >= text_.size()) fail("block without }");
        ++pos_;
        // Values are checked once the whole block is read.
        for (size_t r = first; r < first + own.size(); ++r) checkValues(rules_[r]);
    }

    // Names outside these two lists pass unchecked and stay in the rule.
    void checkValues(const Rule& rule) const {
        for (const auto& [name, value] : rule.declarations) {
            bool isColor = name == "background-color" || name == "polygon-fill" || name == "line-color" ||
                           name == "marker-fill" || name == "text-fill" || name == "text-halo-fill";
            bool isNumber = name == "polygon-opacity" || name == "line-width" || name == "line-opacity" ||
                            name == "marker-width" || name == "text-size" || name == "text-halo-radius";
            if (isColor && !color(value)) fail("\"" + value + "\" is not a colour");
            if (isNumber && !number(value)) fail("\"" + value + "\" is not a number");
        }
    }

    const std::string& text_;
    size_t pos_ = 0;
    std::map<std::string, std::string> variables_;
    std::vector<Rule> rules_;
};

// Multiplies the colour's own alpha, so both count: alpha 128 with opacity 0.5 gives 64. An
// opacity outside 0 to 1 is limited first.
NTColor withOpacity(NTColor color, double opacity) {
    return {color.getR(), color.getG(), color.getB(),
            static_cast<uint8_t>(std::lround(color.getA() * std::clamp(opacity, 0.0, 1.0)))};
}

// Puts the feature's values in place of [name] parts; a missing or null value adds nothing.
// "[name] ([ele])" with the name Peak and no ele gives "Peak ()". A bracket that is not closed is
// copied as it stands.
std::string expanded(const std::string& expression, const NTVariant& properties) {
    std::string text = unquoted(expression), out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t end = text[i] == '[' ? text.find(']', i) : std::string::npos;
        if (end == std::string::npos) {
            out += text[i];
            continue;
        }
        NTVariant value = properties.getObjectElement(text.substr(i + 1, end - i - 1));
        if (!value.isAbsent() && value.getType() != NTVariantType::null) out += value.getString();
        // Continues after the closing bracket, so text taken from a property is not searched for
        // brackets again.
        i = end;
    }
    return out;
}
}  // namespace

NTCartoCSSStyleSet::NTCartoCSSStyleSet(std::string cartoCSS) : text_(std::move(cartoCSS)) {
    // Parses the member, not the argument, which was moved from and no longer holds the text.
    rules_ = Parser(text_).rules();
    for (const Rule& rule : rules_)
        if (rule.layer == "Map")
            if (auto found = rule.declarations.find("background-color"); found != rule.declarations.end())
                background_ = color(found->second);
}

FeatureStyle NTCartoCSSStyleSet::styleFor(const std::string& layer, const NTVariant& properties, double zoom) const {
    // Collects the winning text per property. With line-color and line-width on #roads and a
    // second line-width under #roads[zoom>=14], zoom 15 takes the second width and keeps the
    // colour.
    std::map<std::string, std::string> chosen;
    for (const Rule& rule : rules_) {
        if (rule.layer != "*" && rule.layer != layer) continue;
        // A rule without filters always holds. The key zoom means the zoom passed in, even when
        // the feature has a property of that name, and may be a fraction: 14.5 satisfies zoom>14.
        bool holds = std::all_of(rule.filters.begin(), rule.filters.end(), [&](const Filter& filter) {
            nlohmann::json actual =
                filter.key == "zoom" ? nlohmann::json(zoom) : properties.getObjectElement(filter.key).json();
            return compare(actual, filter.op, filter.value);
        });
        if (!holds) continue;
        for (const auto& [name, value] : rule.declarations) chosen[name] = value;
    }
    auto numberOf = [&](const char* name, double fallback) {
        auto found = chosen.find(name);
        return found == chosen.end() ? fallback : number(found->second).value_or(fallback);
    };
    // An undeclared colour stays empty, which tells the painter to leave that part out. The
    // opacity property is optional and counts as 1 when not declared.
    auto colorOf = [&](const char* name, const char* opacity) -> std::optional<NTColor> {
        auto found = chosen.find(name);
        if (found == chosen.end()) return std::nullopt;
        auto value = color(found->second);
        if (value && opacity) value = withOpacity(*value, numberOf(opacity, 1));
        return value;
    };
    // The fresh style's own values serve as fallbacks below, so a property that no rule declares
    // keeps its default.
    FeatureStyle style;
    style.polygonFill = colorOf("polygon-fill", "polygon-opacity");
    style.lineColor = colorOf("line-color", "line-opacity");
    style.lineWidth = numberOf("line-width", style.lineWidth);
    style.markerFill = colorOf("marker-fill", nullptr);
    style.markerWidth = numberOf("marker-width", style.markerWidth);
    if (auto name = chosen.find("text-name"); name != chosen.end()) style.textName = expanded(name->second, properties);
    style.textFill = colorOf("text-fill", nullptr).value_or(style.textFill);
    style.textSize = numberOf("text-size", style.textSize);
    style.textHaloFill = colorOf("text-halo-fill", nullptr);
    style.textHaloRadius = numberOf("text-halo-radius", style.textHaloRadius);
    return style;
}

}  // namespace platform
