#pragma once
// Wraps a completion so that a service may answer from any thread, and as often as it likes: the
// first answer reaches the completion, on the main queue; later ones are dropped.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"

namespace platform::detail {

template <typename... Args, typename Completion>
std::function<void(Args...)> onceOnMain(Completion completion) {
    auto once = std::make_shared<std::once_flag>();
    return [once, completion = std::move(completion)](Args... args) {
        std::call_once(*once, [&] {
            DispatchQueue::main().async([completion, ... args = std::move(args)] { completion(args...); });
        });
    };
}

}  // namespace platform::detail
