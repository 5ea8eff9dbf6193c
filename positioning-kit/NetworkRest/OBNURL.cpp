/*
 * Sorts addresses into absolute and relative by their first character; an empty text counts as
 * absolute.
 */
#include "NetworkRest/OBNURL.h"

#include "Model/Text.h"

OBNURL::OBNURL(std::string direction) : direction(std::move(direction)) {
    // The qualifier is needed: the parameter of the same name has already been moved from.
    isAbsolute = !(this->direction.size() > 0 && this->direction.front() == '/');
}

std::string OBNURL::description() const {
    return formatText("isAbsolute: %d, direction: %s", isAbsolute ? 1 : 0, direction.c_str());
}
