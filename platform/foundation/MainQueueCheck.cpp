/*
 * Ends the process after naming the member on stderr, flushed first because abort() need not
 * flush.
 */
#include "platform/foundation/MainQueueCheck.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void failOffMainQueue(const char* member) {
    std::fprintf(stderr, "main queue only, called off it: %s\n", member);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform::detail
