#include "platform/map/LayerContent.h"

#include <cmath>

namespace platform {

namespace {
std::optional<NTMapPos> pointOf(const NTVectorElement& element) {
    if (auto marker = dynamic_cast<const NTMarker*>(&element)) return marker->getPos();
    if (auto text = dynamic_cast<const NTText*>(&element)) return text->getPos();
    return std::nullopt;
}
}  // namespace

std::vector<ShownElement> shownElements(const NTVectorLayer& layer, const MapCamera& camera, const NTProjection& base) {
    std::vector<ShownElement> shown;
    const auto& source = *layer.getDataSource();
    auto clustered = dynamic_cast<const NTClusteredVectorLayer*>(&layer);
    struct Cluster {
        NTScreenPos first;
        double sumX = 0, sumY = 0;
        size_t index;  // into `shown`
    };
    std::vector<Cluster> clusters;
    const double reach = clustered ? clustered->getMinimumClusterDistance() * camera.scale : 0;

    for (const auto& element : source.getAll()) {
        if (!element->isVisible()) continue;
        auto point = pointOf(*element);
        if (!clustered || !point) {
            shown.push_back({element, {}});
            continue;
        }
        NTMapPos inBase = reproject(*point, *source.getProjection(), base);
        NTScreenPos onScreen = camera.toScreen(inBase);
        Cluster* joined = nullptr;
        for (auto& cluster : clusters)
            if (std::hypot(cluster.first.getX() - onScreen.getX(), cluster.first.getY() - onScreen.getY()) < reach) {
                joined = &cluster;
                break;
            }
        if (!joined) {
            clusters.push_back({onScreen, 0, 0, shown.size()});
            shown.push_back({element, {}});
            joined = &clusters.back();
        }
        joined->sumX += inBase.getX();
        joined->sumY += inBase.getY();
        shown[joined->index].members.push_back(element);
    }
    if (!clustered) return shown;

    std::vector<std::optional<NTMapPos>> centres(shown.size());
    for (const auto& cluster : clusters) {
        double count = static_cast<double>(shown[cluster.index].members.size());
        centres[cluster.index] = NTMapPos(cluster.sumX / count, cluster.sumY / count);
    }
    auto builder = clustered->getClusterElementBuilder();
    std::vector<ShownElement> result;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto& entry = shown[i];
        if (entry.members.size() < 2) {
            result.push_back({entry.element, {}});
            continue;
        }
        NTMapPos centre = reproject(*centres[i], base, *source.getProjection());
        auto built = builder ? builder->buildClusterElement(centre, NTVectorElementVector(entry.members)) : nullptr;
        if (built) result.push_back({built, std::move(entry.members)});
    }
    return result;
}

}  // namespace platform
