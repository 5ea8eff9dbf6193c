/*
 * Works out which elements a camera shows by direct comparison: markers against every cluster,
 * boxes against every box already placed. Each vector layer shown at the zoom is first clustered
 * on its own, then all layers compete together for screen space. Distances and overlaps are
 * measured on screen, while cluster centres are averaged in the base projection. A seeded
 * generator supplies marker layers to run it on.
 */
#include "platform/map/testing/PlainMarkerPlacement.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "platform/map/ScreenGeometry.h"

namespace platform {

namespace {

// Elements other than markers and texts give no point, which keeps them out of clustering.
std::optional<NTMapPos> pointOf(const NTVectorElement& element) {
    if (auto marker = dynamic_cast<const NTMarker*>(&element)) return marker->getPos();
    if (auto text = dynamic_cast<const NTText*>(&element)) return text->getPos();
    return std::nullopt;
}

// Builds a cluster marker that names its member count.
class CountingClusterBuilder : public NTClusterElementBuilder {
public:
    std::shared_ptr<NTVectorElement> buildClusterElement(const NTMapPos& pos,
                                                         const NTVectorElementVector& elements) override {
        NTMarkerStyleBuilder style;
        style.setSize(28);
        style.setPlacementPriority(2);
        auto marker = std::make_shared<NTMarker>(pos, style.buildStyle());
        marker->setMetaDataElement("name", NTVariant("cluster of " + std::to_string(elements.size())));
        return marker;
    }
};

}  // namespace

std::vector<ShownElement> plainShownElements(const NTVectorLayer& layer, const MapCamera& camera,
                                             const NTProjection& base) {
    std::vector<ShownElement> shown;
    const auto& source = *layer.getDataSource();
    auto clustered = dynamic_cast<const NTClusteredVectorLayer*>(&layer);
    // The first member's screen position stays the reference for joining, so a cluster does not
    // drift as it grows. The sums are in base projection units, and index is the cluster's entry
    // in shown.
    struct Cluster {
        NTScreenPos first;
        double sumX = 0, sumY = 0;
        size_t index;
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
        // The first cluster in order of creation wins, not the nearest. With reach 40 and clusters
        // begun at x 0 and 60, a point at 35 joins the one at 0 although the other is only 25
        // away. The outcome therefore depends on the source's order.
        Cluster* joined = nullptr;
        for (auto& cluster : clusters)
            if (std::hypot(cluster.first.getX() - onScreen.getX(), cluster.first.getY() - onScreen.getY()) < reach) {
                joined = &cluster;
                break;
            }
        if (!joined) {
            // The index is read before the push below, so it names the entry about to be added.
            // The pointer into clusters is used only within this pass, as a later push may move
            // the storage.
            clusters.push_back({onScreen, 0, 0, shown.size()});
            shown.push_back({element, {}});
            joined = &clusters.back();
        }
        joined->sumX += inBase.getX();
        joined->sumY += inBase.getY();
        // The element that began the cluster is counted too, so a lone marker has one member here.
        shown[joined->index].members.push_back(element);
    }
    if (!clustered) return shown;
    // Entries that never joined a cluster keep an empty centre; they have no members either, so
    // the loop below passes them on before reading it.
    std::vector<std::optional<NTMapPos>> centres(shown.size());
    for (const auto& cluster : clusters) {
        double count = static_cast<double>(shown[cluster.index].members.size());
        centres[cluster.index] = NTMapPos(cluster.sumX / count, cluster.sumY / count);
    }
    auto builder = clustered->getClusterElementBuilder();
    std::vector<ShownElement> result;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto& entry = shown[i];
        // A group of one is shown as the original element with an empty member list, so a filled
        // list always means a cluster of at least two.
        if (entry.members.size() < 2) {
            result.push_back({entry.element, {}});
            continue;
        }
        // The built element belongs to this layer, whose positions are read in the source's
        // projection, so the centre is converted back from the base. When there is no builder, or
        // it returns null, the whole group is left out.
        NTMapPos centre = reproject(*centres[i], base, *source.getProjection());
        auto built = builder ? builder->buildClusterElement(centre, NTVectorElementVector(entry.members)) : nullptr;
        if (built) result.push_back({built, std::move(entry.members)});
    }
    return result;
}

std::vector<PlacedLayer> plainPlacedElements(const std::vector<std::shared_ptr<NTLayer>>& layers,
                                             const MapCamera& camera, const NTProjection& base) {
    std::vector<PlacedLayer> placed;
    // Other layer types and those not shown at this zoom are skipped, so the layer numbers used
    // below count entries of placed, not of layers.
    for (const auto& layer : layers)
        if (auto vectors = std::dynamic_pointer_cast<NTVectorLayer>(layer);
            vectors && layer->isShownAtZoom(camera.zoom))
            placed.push_back({vectors, plainShownElements(*vectors, camera, base)});
    // Layer and index locate the element in placed. The flag hides means it gives way when
    // overlapped; causes means its box blocks those considered after it.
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
            // Only markers and texts with a style get a box. Everything else neither blocks nor
            // can be hidden, and stays in the result.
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
    // Higher priority goes first; at equal priority the later layer, then the later element within
    // it. The order decides who keeps the space, since an earlier box is never removed for a later
    // one.
    std::stable_sort(billboards.begin(), billboards.end(), [](const Billboard& a, const Billboard& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.layer != b.layer ? a.layer > b.layer : a.index > b.index;
    });
    // The comparison is strict, so boxes that merely touch do not overlap: two boxes 20 wide need
    // centres less than 20 apart in x.
    auto overlap = [](const ScreenBox& a, const ScreenBox& b) {
        return std::abs(a.centreX - b.centreX) < (a.width + b.width) / 2 &&
               std::abs(a.centreY - b.centreY) < (a.height + b.height) / 2;
    };
    std::vector<ScreenBox> taken;
    std::set<std::pair<size_t, size_t>> hidden;
    // A hidden element takes no space, so it cannot hide others in turn. One that does not give
    // way is shown even over taken boxes, and still blocks later ones if it causes overlap.
    for (const Billboard& billboard : billboards) {
        bool blocked = billboard.hides && std::any_of(taken.begin(), taken.end(), [&](const ScreenBox& box) {
                           return overlap(box, billboard.box);
                       });
        if (blocked)
            hidden.insert({billboard.layer, billboard.index});
        else if (billboard.causes)
            taken.push_back(billboard.box);
    }
    // Removal waits until every decision is made, because hidden refers to positions in the
    // unfiltered lists.
    for (size_t l = 0; l < placed.size(); ++l) {
        auto& elements = placed[l].elements;
        std::vector<ShownElement> kept;
        for (size_t i = 0; i < elements.size(); ++i)
            if (!hidden.count({l, i})) kept.push_back(std::move(elements[i]));
        elements = std::move(kept);
    }
    return placed;
}

// One random engine feeds every choice, so equal arguments repeat the same layers within one
// build, and adding or reordering a draw changes everything generated after it.
std::vector<std::shared_ptr<NTLayer>> generatedMarkerLayers(std::size_t count, const NTMapPos& centre, double side,
                                                            std::shared_ptr<NTProjection> projection, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> across(-side / 2, side / 2);
    std::normal_distribution<double> aroundClump(0, side / 200);
    std::uniform_int_distribution<int> sizes(8, 44);
    std::uniform_int_distribution<int> priorities(0, 3);
    std::uniform_int_distribution<int> percent(0, 99);
    auto clustered = std::make_shared<NTLocalVectorDataSource>(projection);
    auto plain = std::make_shared<NTLocalVectorDataSource>(projection);
    std::vector<NTMapPos> clumps;
    // One clump per 40 markers, at least one: 120 markers give 3. The minimum also keeps the upper
    // bound of whichClump from wrapping below zero.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, count / 40); ++i)
        clumps.emplace_back(centre.getX() + across(random), centre.getY() + across(random));
    std::uniform_int_distribution<std::size_t> whichClump(0, clumps.size() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        NTMapPos at(centre.getX() + across(random), centre.getY() + across(random));
        // About 70 in 100 markers move from their even spread to a clump, with a standard
        // deviation of side / 200, or 6 for a side of 1200. This crowding makes clusters and
        // overlaps likely.
        if (percent(random) < 70) {
            const NTMapPos& clump = clumps[whichClump(random)];
            at = NTMapPos(clump.getX() + aroundClump(random), clump.getY() + aroundClump(random));
        }
        NTMarkerStyleBuilder style;
        style.setSize(static_cast<float>(sizes(random)));
        style.setPlacementPriority(priorities(random));
        // About 85 in 100 markers give way when overlapped and 90 in 100 block others, so the mix
        // also holds markers that do only one or neither.
        style.setHideIfOverlapped(percent(random) >= 15);
        style.setCausesOverlap(percent(random) >= 10);
        if (percent(random) < 30) style.setAnchorPoint(0, 1);
        auto marker = std::make_shared<NTMarker>(at, style.buildStyle());
        marker->setMetaDataElement("name", NTVariant("poi " + std::to_string(i)));
        (i % 3 == 0 ? plain : clustered)->add(marker);
        // Every tenth marker gets a text at its own position, so the two compete for the same
        // space. Font sizes run from 10 to 16.
        if (i % 10 == 0) {
            NTTextStyleBuilder textStyle;
            textStyle.setFontSize(static_cast<float>(10 + i % 7));
            textStyle.setPlacementPriority(priorities(random));
            textStyle.setHideIfOverlapped(percent(random) >= 20);
            plain->add(std::make_shared<NTText>(at, textStyle.buildStyle(), "label " + std::to_string(i)));
        }
    }
    auto clusteredLayer =
        std::make_shared<NTClusteredVectorLayer>(clustered, std::make_shared<CountingClusterBuilder>());
    clusteredLayer->setMinimumClusterDistance(40);
    // With the plain layer second, its elements go before the clustered ones at equal priority.
    return {clusteredLayer, std::make_shared<NTVectorLayer>(plain)};
}

}  // namespace platform
