/*
 * Reads the cloud's date texts by trying three zone patterns in order, the first that fits
 * winning, and drops times the kit's date type cannot hold.
 */
#include "NetworkRest/WKRDates.h"

#include <chrono>
#include <cmath>

#include "platform/foundation/Dates.h"

std::optional<OBNDate> WKRDateFromCloudText(const std::string& text) {
    static const platform::dates::DateFormatter formatters[] = {
        platform::dates::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ"),
        platform::dates::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXXX"),
        platform::dates::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXX"),
    };
    for (const auto& formatter : formatters) {
        if (auto seconds = formatter.parse(text)) return WKRDateFromSeconds(*seconds);
    }
    return std::nullopt;
}

std::optional<OBNDate> WKRDateFromSeconds(double seconds) {
    static const double limit = std::chrono::duration<double>(OBNDate::duration::max()).count() - 1;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!(std::abs(seconds) < limit)) return std::nullopt;
    return OBNDateFromSecondsSince1970(seconds);
}
