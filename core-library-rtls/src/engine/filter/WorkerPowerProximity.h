/*
 * Ties a beacon estimator to the worker interface: a set updates the estimator, whose state then
 * becomes one answer or none. Configuration messages and commands have no effect.
 */
#pragma once

#include <cstdint>

#include "engine/filter/PowerProximity.h"
#include "engine/filter/ResponseArena.h"
#include "engine/filter/WorkerInterface.h"

// The worker of a beacons-only building: reports the best-heard known beacon.
class WorkerPowerProximity : public WorkerInterface {
public:
    // The model must outlive the worker.
    WorkerPowerProximity(const PowerProximityModel* model, std::uint64_t buildingIdentifier);

    void processSet(const rtls::inputMessages::OrbenaMessage& envelope) override;
    void processConfig(const rtls::inputMessages::OrbenaMessage&) override {}
    void readInitialPose(const rtls::inputMessages::OrbenaMessage& envelope, InitialPose& pose) override;
    void runCommand(std::int32_t, InitialPose) override {}

private:
    void buildPowerProximityResponse(const rtls::inputMessages::OrbenaMessage& envelope);

    // Carries position and status from update to buildPowerProximityResponse, which takes no
    // reading itself.
    PowerProximityEstimator estimator_;
    // Copied into each positioning answer.
    std::uint64_t buildingIdentifier_;
    ResponseArena responses_;
};
