#pragma once
// A layer of vector tiles: tiles from an MBTiles source, decoded by the decoder and drawn with
// its style set. Decoded tiles are kept for reuse (the most recent 256). The online base-map
// layer is accepted in the layer list and draws nothing.
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "platform/map/NTEventListeners.h"
#include "platform/map/NTLayers.h"
#include "platform/map/NTMBTilesTileDataSource.h"
#include "platform/map/NTMBVectorTileDecoder.h"

namespace platform {

class NTVectorTileLayer : public NTLayer {
public:
    NTVectorTileLayer(std::shared_ptr<NTMBTilesTileDataSource> dataSource,
                      std::shared_ptr<NTMBVectorTileDecoder> decoder)
        : dataSource_(std::move(dataSource)), decoder_(std::move(decoder)) {}

    const std::shared_ptr<NTMBTilesTileDataSource>& getDataSource() const { return dataSource_; }
    const std::shared_ptr<NTMBVectorTileDecoder>& getTileDecoder() const { return decoder_; }
    void setVectorTileEventListener(std::shared_ptr<NTVectorTileEventListener> listener);
    std::shared_ptr<NTVectorTileEventListener> getVectorTileEventListener() const;

    // The source's zoom nearest to the view's.
    int tileZoomFor(double viewZoom) const;
    // The decoded tile; nothing when the source lacks it or its bytes do not decode.
    std::shared_ptr<const DecodedTile> tile(const NTMapTile& tile) const;

private:
    std::shared_ptr<NTMBTilesTileDataSource> dataSource_;
    std::shared_ptr<NTMBVectorTileDecoder> decoder_;
    mutable std::mutex mutex_;
    std::shared_ptr<NTVectorTileEventListener> listener_;
    mutable std::map<NTMapTile, std::shared_ptr<const DecodedTile>> cache_;
    mutable std::list<NTMapTile> recent_;  // most recent first
};

class NTCartoOnlineVectorTileLayer : public NTLayer {
public:
    explicit NTCartoOnlineVectorTileLayer(int style) : style_(style) {}
    int getStyle() const { return style_; }

private:
    int style_;
};

}  // namespace platform
