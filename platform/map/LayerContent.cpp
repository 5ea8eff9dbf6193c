/*
 * Works out which elements of the vector layers are shown at a camera and which give way to
 * others. For one layer, visible elements are collected in a single pass that also assigns markers
 * and texts to clusters, and a second pass swaps each group for a built element. Across layers,
 * markers and texts become screen boxes that are visited from the strongest claim to the weakest,
 * each tested against the boxes already taken. Results keep layer and element order, so callers
 * can walk them backwards to go from the top down.
 */
#include "platform/map/LayerContent.h"

#include <algorithm>
#include <cmath>

#include "platform/map/LayerContentGrids.h"
#include "platform/map/ScreenGeometry.h"

namespace platform {

namespace {
// Elements without a single position, such as lines and polygons, give nullopt and so bypass
// clustering.
std::optional<NTMapPos> pointOf(const NTVectorElement& element) {
    if (auto marker = dynamic_cast<const NTMarker*>(&element)) return marker->getPos();
    if (auto text = dynamic_cast<const NTText*>(&element)) return text->getPos();
    return std::nullopt;
}

// The median of the boxes' larger sides: the placed-box grid's cell.
double typicalBoxSize(std::vector<double> sizes) {
    // A cell of 0 turns gridding off in PlacedBoxGrid, which then scans its boxes.
    if (sizes.empty()) return 0;
    auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    // Only the middle element needs its sorted place, which takes linear time on average. For an
    // even count this is the upper median: 10, 20, 30, 40 gives 30. A few huge boxes therefore
    // barely move the cell size.
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
}
}  // namespace

std::vector<ShownElement> shownElements(const NTVectorLayer& layer, const MapCamera& camera, const NTProjection& base) {
    std::vector<ShownElement> shown;
    const auto& source = *layer.getDataSource();
    auto clustered = dynamic_cast<const NTClusteredVectorLayer*>(&layer);
    struct Cluster {
        double sumX = 0, sumY = 0;
        size_t index;  // into `shown`
    };
    std::vector<Cluster> clusters;
    // The distance is scaled to pixels because clusters are compared on screen. At 0 no point
    // joins another, so every point stays alone.
    const double reach = clustered ? clustered->getMinimumClusterDistance() * camera.scale : 0;
    ClusterGrid firsts(reach);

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
        if (const size_t found = firsts.joined(onScreen); found != ClusterGrid::none) {
            joined = &clusters[found];
        } else {
            // ClusterGrid numbers clusters in the order they are added, so this call and the push
            // to `clusters` must stay paired for `found` to index the right one.
            firsts.add(onScreen);
            clusters.push_back({0, 0, shown.size()});
            shown.push_back({element, {}});
            // This pointer is good only until `clusters` grows again, so it must not outlive the
            // current pass of the loop.
            joined = &clusters.back();
        }
        // The first member is summed here too, as its cluster starts from zero.
        joined->sumX += inBase.getX();
        joined->sumY += inBase.getY();
        shown[joined->index].members.push_back(element);
    }
    if (!clustered) return shown;

    // Indexed like `shown`. Entries that never joined a cluster stay empty here, and the member
    // count check below keeps them from being read.
    std::vector<std::optional<NTMapPos>> centres(shown.size());
    for (const auto& cluster : clusters) {
        double count = static_cast<double>(shown[cluster.index].members.size());
        centres[cluster.index] = NTMapPos(cluster.sumX / count, cluster.sumY / count);
    }
    auto builder = clustered->getClusterElementBuilder();
    std::vector<ShownElement> result;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto& entry = shown[i];
        // A cluster of one is shown as the element itself, with its member list dropped so that it
        // does not look like a cluster.
        if (entry.members.size() < 2) {
            result.push_back({entry.element, {}});
            continue;
        }
        // The mean is taken in the base projection, while the builder gets it in the data source's
        // own.
        NTMapPos centre = reproject(*centres[i], base, *source.getProjection());
        auto built = builder ? builder->buildClusterElement(centre, NTVectorElementVector(entry.members)) : nullptr;
        // If there is no builder, or it returns null, the whole group is left out. The builder
        // received a copy of the members, so they can be moved here.
        if (built) result.push_back({built, std::move(entry.members)});
    }
    return result;
}

std::vector<PlacedLayer> placedElements(const std::vector<std::shared_ptr<NTLayer>>& layers, const MapCamera& camera,
                                        const NTProjection& base) {
    std::vector<PlacedLayer> placed;
    for (const auto& layer : layers)
        if (auto vectors = std::dynamic_pointer_cast<NTVectorLayer>(layer);
            vectors && layer->isShownAtZoom(camera.zoom))
            placed.push_back({vectors, shownElements(*vectors, camera, base)});

    struct Billboard {
        int priority;
        size_t layer, index;
        ScreenBox box;
        bool hides, causes;
    };
    std::vector<Billboard> billboards;
    for (size_t l = 0; l < placed.size(); ++l) {
        const NTProjection& source = *placed[l].layer->getDataSource()->getProjection();
        for (size_t i = 0; i < placed[l].elements.size(); ++i) {
            const NTVectorElement& element = *placed[l].elements[i].element;
            // A marker or text without a style gets no box: it is neither hidden nor able to hide
            // others.
            if (auto marker = dynamic_cast<const NTMarker*>(&element); marker && marker->getStyle()) {
                const NTMarkerStyle& style = *marker->getStyle();
                NTScreenPos at = camera.toScreen(reproject(marker->getPos(), source, base));
                billboards.push_back({style.placementPriority, l, i, markerBox(style, at, camera.scale),
                                      style.hideIfOverlapped, style.causesOverlap});
            } else if (auto text = dynamic_cast<const NTText*>(&element); text && text->getStyle()) {
                NTScreenPos at = camera.toScreen(reproject(text->getPos(), source, base));
                billboards.push_back({text->getStyle()->placementPriority, l, i, textBox(*text, at, camera.scale),
                                      text->getStyle()->hideIfOverlapped, text->getStyle()->causesOverlap});
            }
        }
    }
    // Priority outranks layer order: priority 5 in layer 0 goes before priority 1 in layer 2. On a
    // tie the later layer goes first, then the later element.
    std::stable_sort(billboards.begin(), billboards.end(), [](const Billboard& a, const Billboard& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.layer != b.layer ? a.layer > b.layer : a.index > b.index;
    });
    std::vector<double> sizes;
    sizes.reserve(billboards.size());
    for (const Billboard& billboard : billboards) {
        const double size = std::max(std::abs(billboard.box.width), std::abs(billboard.box.height));
        // A NaN would break the ordering that the median search relies on.
        if (std::isfinite(size)) sizes.push_back(size);
    }
    PlacedBoxGrid taken(typicalBoxSize(std::move(sizes)));
    // Hiding is only flagged for now, because the billboards refer to elements by index and
    // erasing would shift them.
    std::vector<std::vector<bool>> hidden(placed.size());
    for (size_t l = 0; l < placed.size(); ++l) hidden[l].resize(placed[l].elements.size());
    for (const Billboard& billboard : billboards) {
        // A hidden box is not added, so it blocks nothing. If A meets B and B meets C, but A does
        // not meet C, hiding B leaves C shown, provided all three hide and cause overlap.
        if (billboard.hides && taken.overlapsAny(billboard.box))
            hidden[billboard.layer][billboard.index] = true;
        else if (billboard.causes)
            taken.add(billboard.box);
    }
    for (size_t l = 0; l < placed.size(); ++l) {
        auto& elements = placed[l].elements;
        std::vector<ShownElement> kept;
        for (size_t i = 0; i < elements.size(); ++i)
            if (!hidden[l][i]) kept.push_back(std::move(elements[i]));
        // A layer that loses all its elements stays in the list, with none.
        elements = std::move(kept);
    }
    return placed;
}

}  // namespace platform
