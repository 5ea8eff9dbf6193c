#pragma once
// PALVEXA_ASSERT_ON_MAIN(): a member whose contract is "main queue only" states it with this line
// at its top. Off the main queue it prints the member and aborts. Active in debug builds and
// wherever PALVEXA_THREAD_CHECKS is defined (the CMake option of that name, on by default, so every
// tree that builds the tests checks; a shipping build may turn it off).
#include "platform/foundation/DispatchQueue.h"

namespace platform::detail {
[[noreturn]] void failOffMainQueue(const char* member);
}  // namespace platform::detail

#if defined(PALVEXA_THREAD_CHECKS) || !defined(NDEBUG)
#define PALVEXA_ASSERT_ON_MAIN()                                                                 \
    do {                                                                                         \
        if (!::platform::DispatchQueue::main().isCurrent()) {                                    \
            ::platform::detail::failOffMainQueue(static_cast<const char*>(__PRETTY_FUNCTION__)); \
        }                                                                                        \
    } while (false)
#else
#define PALVEXA_ASSERT_ON_MAIN() static_cast<void>(0)
#endif
