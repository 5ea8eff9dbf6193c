#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace platform::ui {

enum class UnderlineStyle { none, single, thick, doubleLine };

struct TextAttributes {
    std::optional<Font> font{};
    std::optional<Color> foregroundColor{};
    std::optional<std::string> link{};  // the address a tap on the run opens
    UnderlineStyle underline = UnderlineStyle::none;
    UnderlineStyle strikethrough = UnderlineStyle::none;  // a line through the middle of the text
    bool operator==(const TextAttributes&) const = default;
};

// Attributes of plain text in one font and colour.
inline TextAttributes plainTextAttributes(const Font& font, Color color) {
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    return attributes;
}

struct TextRun {
    std::string text;
    TextAttributes attributes;
    bool operator==(const TextRun&) const = default;
};

// Text in runs of equal attributes.
class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    void append(const AttributedString& other);
    void append(std::string text, TextAttributes attributes = {});
    std::string string() const;
    const std::vector<TextRun>& runs() const { return runs_; }
    bool empty() const { return runs_.empty(); }
    bool operator==(const AttributedString&) const = default;

private:
    std::vector<TextRun> runs_;
};

}  // namespace platform::ui
