#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// The target-action pairs of a control or gesture recognizer. Targets are held weakly: a pair whose
// target is gone is skipped. Adding the same target and action again changes nothing but the events.
template <class Sender>
class TargetActions {
public:
    template <class T>
    void add(T* target, void (T::*action)(), std::uint32_t events) {
        addEntry(target, key(action), events, target->lifetime(), [target, action](Sender&) { (target->*action)(); });
    }

    // The action receives the sender as its own type; senders of another type are skipped.
    template <class T, class S>
    void add(T* target, void (T::*action)(S&), std::uint32_t events) {
        addEntry(target, key(action), events, target->lifetime(), [target, action](Sender& sender) {
            if (auto* typed = dynamic_cast<S*>(&sender)) (target->*action)(*typed);
        });
    }

    void add(std::function<void(Sender&)> action, std::uint32_t events) {
        entries_.push_back({nullptr, "", events, {}, false, std::move(action)});
    }

    // Every pair of the target; nullptr removes every pair.
    void remove(const void* target) {
        std::erase_if(entries_, [target](const Entry& e) { return target == nullptr || e.target == target; });
    }

    void send(Sender& sender, std::uint32_t events) const {
        const auto entries = entries_;  // actions may add or remove pairs
        for (const auto& entry : entries) {
            if ((entry.events & events) == 0 || (entry.weak && entry.alive.expired())) continue;
            entry.call(sender);
        }
    }

    size_t count(std::uint32_t events) const {
        size_t n = 0;
        for (const auto& entry : entries_) n += (entry.events & events) != 0 && !(entry.weak && entry.alive.expired());
        return n;
    }

private:
    struct Entry {
        const void* target;
        std::string action;
        std::uint32_t events;
        std::weak_ptr<void> alive;
        bool weak;
        std::function<void(Sender&)> call;
    };

    template <class Pointer>
    static std::string key(Pointer action) {
        std::string bytes(sizeof(action), '\0');
        std::memcpy(bytes.data(), &action, sizeof(action));
        return bytes;
    }

    void addEntry(const void* target, std::string action, std::uint32_t events, std::weak_ptr<void> alive,
                  std::function<void(Sender&)> call) {
        for (auto& entry : entries_) {
            if (entry.target == target && entry.action == action) {
                entry.events |= events;
                return;
            }
        }
        entries_.push_back({target, std::move(action), events, std::move(alive), true, std::move(call)});
    }

    std::vector<Entry> entries_;
};

}  // namespace platform::ui
