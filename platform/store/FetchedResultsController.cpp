/*
 * Turns a section key's value into the text that names its section; an absent value and an empty
 * text both give the empty name.
 */
#include "platform/store/FetchedResultsController.h"

#include "platform/foundation/Numbers.h"

namespace platform::detail {

std::string sectionName(const Value& value) {
    if (const auto* text = value.asString()) return *text;
    if (const auto* flag = value.asBool()) return *flag ? "1" : "0";
    if (const auto* integer = value.asInteger()) return std::to_string(*integer);
    if (const auto* real = value.asDouble()) return numbers::format(*real);
    return "";
}

}  // namespace platform::detail
