/*
 * Guards each metadata access with the element's mutex for the whole map operation; reads return a
 * copy, so nothing refers into the map once the lock is released.
 */
#include "platform/map/NTVectorElements.h"

namespace platform {

void NTVectorElement::setMetaDataElement(const std::string& key, const NTVariant& element) {
    std::lock_guard lock(mutex_);
    metaData_[key] = element;
}

NTVariant NTVectorElement::getMetaDataElement(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = metaData_.find(key);
    return found == metaData_.end() ? NTVariant() : found->second;
}

bool NTVectorElement::containsMetaDataKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return metaData_.count(key) > 0;
}

}  // namespace platform
