/*
 * Shortens a list of indications by folding neighbours together. The pipeline passes the list from
 * one process to the next. Both processes share the same walk and differ only in the pair test
 * that decides whether an indication joins the last kept one.
 */
#include "Directions/OBNIndicationsPostprocess.h"

namespace {

constexpr float kShortFloorChangeMetres = 5.0f;

bool isFloorChange(const OBNIndication& indication) { return indication.action == OBNIndicationActionChangeFloor; }

}  // namespace

OBNIndicationList OBNIndicationsMergeProcess::applyTo(const OBNIndicationList& indications) const {
    if (indications.size() <= 1) return indications;
    OBNIndicationList result{indications.front()};
    for (size_t i = 1; i < indications.size(); ++i) {
        // The test sees the merged result so far, not the original neighbour, so a whole run can
        // collapse into one entry.
        if (shouldMerge(result.back(), indications[i])) {
            result.back() = result.back().chuckWithIndication(indications[i]);
        } else {
            result.push_back(indications[i]);
        }
    }
    return result;
}

bool OBNIndicationsMinimization::shouldBeMinimizedIndication(const OBNIndication& first, const OBNIndication& second) {
    const bool secondGoesAhead = second.action == OBNIndicationActionGoAhead;
    if (!secondGoesAhead) return false;
    if (first.action == OBNIndicationActionGoAhead || first.action == OBNIndicationActionTurn) return true;
    // The limit is inclusive: 2 m + 3 m merges, 2 m + 3.5 m stays as two.
    return isFloorChange(first) && first.horizontalDistance + second.horizontalDistance <= kShortFloorChangeMetres;
}

bool OBNIndicationsFloorChangeMerge::shouldBeMergedIndication(const OBNIndication& first, const OBNIndication& second) {
    if (!isFloorChange(first) || !isFloorChange(second)) return false;
    // A vertical distance of 0 opposes neither direction.
    const bool opposite = (first.verticalDistance > 0.0f && second.verticalDistance < 0.0f) ||
                          (first.verticalDistance < 0.0f && second.verticalDistance > 0.0f);
    return !opposite;
}

OBNPostProcessingPipeline OBNPostProcessingPipeline::create() {
    // Order matters: absorbing a short go-ahead between two floor changes can leave them adjacent
    // for the second process.
    return OBNPostProcessingPipeline(
        {std::make_shared<OBNIndicationsMinimization>(), std::make_shared<OBNIndicationsFloorChangeMerge>()});
}

OBNIndicationList OBNPostProcessingPipeline::applyTo(const OBNIndicationList& indications) const {
    OBNIndicationList result = indications;
    for (const auto& process : processes) result = process->applyTo(result);
    return result;
}
