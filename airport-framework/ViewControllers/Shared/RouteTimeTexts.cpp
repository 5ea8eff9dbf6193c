/*
 * Formats minute counts, cuts seconds down to whole minutes and estimates the height of wrapped
 * text; the functions are independent and keep no state.
 */
#include "ViewControllers/Shared/RouteTimeTexts.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/foundation/MeasurementFormatter.h"
#include "platform/ui/TextPainter.h"

namespace palvexa {

std::string minutesTimeText(std::int64_t minutes) {
    platform::MeasurementFormatter formatter;
    formatter.unitStyle = platform::MeasurementFormatter::UnitStyle::longStyle;
    return formatter.string(static_cast<double>(minutes), platform::MeasureUnit::minutes);
}

std::optional<int> wholeMinutes(double seconds) {
    const double minutes = std::trunc(seconds / 60);
    // The range is tested on the double because casting an out-of-range double to int is
    // undefined. 150 s gives 2 and -90 s gives -1.
    if (!std::isfinite(minutes) || minutes < std::numeric_limits<int>::min() ||
        minutes > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(minutes);
}

double measuredTextHeight(const std::string& text, const platform::ui::Font& font, double width) {
    std::istringstream paragraphs(text);
    std::string paragraph;
    int lines = 0;
    while (std::getline(paragraphs, paragraph)) {
        const double advance =
            platform::ui::TextPainter::width(paragraph, font).value_or(font.estimatedWidth(paragraph));
        // Lines come from the total advance, not from word breaks: 250 points in a width of 100
        // count as 3. A blank paragraph still takes one line.
        lines += width > 0 ? std::max(1, static_cast<int>(std::ceil(advance / width))) : 1;
    }
    return std::max(lines, 1) * font.lineHeight();
}

}  // namespace palvexa
