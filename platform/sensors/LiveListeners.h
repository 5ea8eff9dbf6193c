#pragma once

#include <memory>
#include <vector>

namespace platform::detail {

// The managers a hardware source feeds that still exist, in the order they were attached; the
// ones gone are forgotten. Call it with the source's lock held.
template <typename Listener>
std::vector<std::shared_ptr<Listener>> liveListeners(std::vector<std::weak_ptr<Listener>>& listeners) {
    std::erase_if(listeners, [](const auto& weak) { return weak.expired(); });
    std::vector<std::shared_ptr<Listener>> live;
    for (const auto& weak : listeners) {
        if (auto listener = weak.lock()) live.push_back(std::move(listener));
    }
    return live;
}

}  // namespace platform::detail
