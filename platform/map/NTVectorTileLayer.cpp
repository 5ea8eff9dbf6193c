/*
 * Serves decoded tiles from a cache of recently used ones in front of the tile source. One mutex
 * guards the listener, the cache and the recency list; it is released while a tile is loaded and
 * decoded, so slow work does not hold up other callers. The cache and the list must hold the same
 * tiles, so they change together.
 */
#include "platform/map/NTVectorTileLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/map/NTExceptionWrapper.h"

namespace platform {

namespace {
constexpr size_t kKeptTiles = 256;
}

void NTVectorTileLayer::setVectorTileEventListener(std::shared_ptr<NTVectorTileEventListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::shared_ptr<NTVectorTileEventListener> NTVectorTileLayer::getVectorTileEventListener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

int NTVectorTileLayer::tileZoomFor(double viewZoom) const {
    return std::clamp(static_cast<int>(std::lround(viewZoom)), dataSource_->getMinZoom(), dataSource_->getMaxZoom());
}

std::shared_ptr<const DecodedTile> NTVectorTileLayer::tile(const NTMapTile& tile) const {
    {
        std::lock_guard lock(mutex_);
        if (auto found = cache_.find(tile); found != cache_.end()) {
            recent_.remove(tile);
            recent_.push_front(tile);
            return found->second;
        }
    }
    std::shared_ptr<const DecodedTile> decoded;
    if (auto bytes = dataSource_->loadTile(tile)) {
        try {
            decoded = std::make_shared<const DecodedTile>(NTMBVectorTileDecoder::decodeTile(*bytes));
        } catch (const NTException&) {
            // A broken tile draws as a missing one; the rest of the map still draws.
        }
    }
    // Another thread may have stored this tile meanwhile: the later result replaces it and the
    // tile stays listed once. An empty result is kept too, which spares a repeated load until it
    // is evicted.
    std::lock_guard lock(mutex_);
    cache_[tile] = decoded;
    recent_.remove(tile);
    recent_.push_front(tile);
    if (recent_.size() > kKeptTiles) {
        cache_.erase(recent_.back());
        recent_.pop_back();
    }
    return decoded;
}

}  // namespace platform
