/*
 * Folds the statements of one fence into a running result: each stated flag or weight factor
 * replaces the accumulated one, so where several state the same thing the last merged wins.
 */
#include "engine/model/TrainerMetadata.h"

namespace {
void overlay(TriState& accumulated, TriState stated) {
    if (stated != TriState::Unset) {
        accumulated = stated;
    }
}
}  // namespace

void mergeTrainerMetadata(TrainerMetadata& accumulated, const TrainerMetadata& metadata) {
    overlay(accumulated.passable, metadata.passable);
    overlay(accumulated.useRfWifi, metadata.useRfWifi);
    overlay(accumulated.useRfBle, metadata.useRfBle);
    overlay(accumulated.useGps, metadata.useGps);
    if (hasWeightFactor(metadata)) {
        accumulated.weightFactorState = 0;
        accumulated.weightFactor = metadata.weightFactor;
    }
}
