/*
 * Wraps a label's text word by word, the way a greedy line breaker does, and turns the line count
 * into a height.
 */
#include "ViewControllers/Shared/WrappedText.h"

#include <sstream>

#include "platform/ui/TextPainter.h"

namespace palvexa {

double wrappedTextHeight(const platform::ui::Label& label, double width) {
    const auto& font = label.font();
    const auto measure = [&](const std::string& text) {
        return platform::ui::TextPainter::width(text, font).value_or(font.estimatedWidth(text));
    };
    int lines = 0;
    std::istringstream paragraphs(label.text());
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        ++lines;
        std::istringstream words(paragraph);
        std::string line;
        for (std::string word; words >> word;) {
            const std::string longer = line.empty() ? word : line + " " + word;
            // A line's first word is accepted whatever its width, so a word wider than the label
            // is counted as one line.
            if (!line.empty() && measure(longer) > width) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
        }
    }
    // Empty text yields no paragraph but still gets the height of one line.
    return std::max(lines, 1) * font.lineHeight();
}

}  // namespace palvexa
