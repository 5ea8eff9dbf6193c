#pragma once

#include <cstdint>

#include "engine/filter/ParticleFilter.h"
#include "engine/filter/PositioningStatus.h"
#include "engine/filter/ResponseArena.h"
#include "engine/filter/WorkerInterface.h"

struct BuildingModel;

// The timestamps the freshness test compares each set's readings with.
struct FreshnessState {
    std::uint64_t wifi = 0;
    std::uint64_t ble = 0;
    std::uint64_t visualOdometry = 0;
    std::uint64_t path = 0;
    std::uint64_t gnss = 0;
};

// The worker of a particle-filter building: one set or command at a time, under its mutex.
class WorkerParticleFilter : public WorkerInterface {
public:
    // The model must outlive the worker.
    WorkerParticleFilter(const BuildingModel* model, std::uint64_t buildingIdentifier);
    ~WorkerParticleFilter() override;

    void processSet(const rtls::inputMessages::OrbenaMessage& envelope) override;
    void processConfig(const rtls::inputMessages::OrbenaMessage& envelope) override;
    void readInitialPose(const rtls::inputMessages::OrbenaMessage& envelope, InitialPose& pose) override;
    void runCommand(std::int32_t command, InitialPose pose) override;

    const ParticleFilter& filter() const { return engine_; }
    bool reinitialisationPending() const { return reinitPending_; }

private:
    void remapWifiIdentifiers();
    void mapPathFloors();
    void markNewReadings(const rtls::inputMessages::OrbenaMessage& envelope);
    void buildParticleFilterResponse(const rtls::inputMessages::OrbenaMessage& envelope);
    FloorIndex floorIndexOf(std::uint64_t floorId) const;

    const BuildingModel* model_;
    bool reinitPending_ = true;
    std::uint64_t buildingIdentifier_;
    FreshnessState last_;
    ParticleFilter engine_;
    PositioningStatus status_;
    ResponseArena responses_;
};
