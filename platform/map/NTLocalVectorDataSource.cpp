#include "platform/map/NTLocalVectorDataSource.h"

#include <algorithm>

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
    for (const auto& element : elements) addLocked(element);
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
    bool all = true;
    for (const auto& element : elements) {
        auto found = std::find(elements_.begin(), elements_.end(), element);
        if (found == elements_.end())
            all = false;
        else
            elements_.erase(found);
    }
    return all;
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
