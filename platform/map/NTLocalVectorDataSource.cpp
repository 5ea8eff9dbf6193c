#include "platform/map/NTLocalVectorDataSource.h"

#include <algorithm>
#include <unordered_set>

namespace platform {

bool NTLocalVectorDataSource::addLocked(const std::shared_ptr<NTVectorElement>& element) {
    if (!element || std::find(elements_.begin(), elements_.end(), element) != elements_.end()) return false;
    elements_.push_back(element);
    return true;
}

void NTLocalVectorDataSource::add(const std::shared_ptr<NTVectorElement>& element) {
    std::lock_guard lock(mutex_);
    addLocked(element);
}

void NTLocalVectorDataSource::addAll(const NTVectorElementVector& elements) {
    std::lock_guard lock(mutex_);
    // One look-up table for the whole batch: a layer of thousands of markers is added at once.
    std::unordered_set<const NTVectorElement*> held;
    for (const auto& element : elements_) held.insert(element.get());
    for (const auto& element : elements) {
        if (element && held.insert(element.get()).second) elements_.push_back(element);
    }
}

bool NTLocalVectorDataSource::remove(const std::shared_ptr<NTVectorElement>& element) {
    std::lock_guard lock(mutex_);
    auto found = std::find(elements_.begin(), elements_.end(), element);
    if (found == elements_.end()) return false;
    elements_.erase(found);
    return true;
}

bool NTLocalVectorDataSource::removeAll(const NTVectorElementVector& elements) {
    std::lock_guard lock(mutex_);
    // One pass over the held elements, whatever the batch's size; an element named twice is not
    // held the second time.
    std::unordered_set<const NTVectorElement*> wanted;
    bool all = true;
    for (const auto& element : elements) all = wanted.insert(element.get()).second && all;
    const auto removed = std::erase_if(elements_, [&](const auto& element) { return wanted.count(element.get()) > 0; });
    return all && removed == wanted.size();
}

void NTLocalVectorDataSource::clear() {
    std::lock_guard lock(mutex_);
    elements_.clear();
}

NTVectorElementVector NTLocalVectorDataSource::getAll() const {
    std::lock_guard lock(mutex_);
    return NTVectorElementVector(elements_);
}

}  // namespace platform
