/*
 * Turns a failure record into one line of text, choosing the wording by kind and adding the code
 * or detail where that kind carries one.
 */
#include "Network/ReadApiFailure.h"

namespace palvexa {

std::string ReadApiFailure::description() const {
    switch (kind) {
        case Kind::badAddress:
            return "the request's address cannot be built";
        case Kind::transport:
            return "no answer (URL error " + std::to_string(code) + (detail.empty() ? "" : ": " + detail) + ")";
        case Kind::status:
            return "the answer has status " + std::to_string(code);
        case Kind::decoding:
            return "the answer does not decode: " + detail;
    }
    // Reached only if kind holds a value outside its enumerators.
    return "unknown failure";
}

}  // namespace palvexa
