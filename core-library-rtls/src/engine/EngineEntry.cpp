#include "engine/EngineEntry.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include <google/protobuf/arena.h>

#include "Messages.pb.h"
#include "Responses.pb.h"
#include "engine/model/BuildingConfig.h"
#include "engine/model/BuildingModel.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/model/Diagnostics.h"
#include "engine/filter/InfoThread.h"
#include "engine/filter/PowerProximity.h"
#include "engine/filter/ResponseArena.h"
#include "engine/filter/WorkerParticleFilter.h"
#include "engine/filter/WorkerPowerProximity.h"

using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;

namespace {

// Messages are parsed into a block that is reused from message to message.
constexpr std::size_t kParseBlockSize = 256 * 1024;

struct EngineState {
    EngineState() : parseBlock(std::make_unique<std::array<char, kParseBlockSize>>()), parseArena(parseOptions()) {
        answerBuffer.reserve(256);
    }

    google::protobuf::ArenaOptions parseOptions() {
        google::protobuf::ArenaOptions options;
        options.initial_block = parseBlock->data();
        options.initial_block_size = parseBlock->size();
        return options;
    }

    std::function<void(std::uint8_t*, std::int32_t)> responseCallback;
    std::unique_ptr<WorkerInterface> currentWorker;
    std::unique_ptr<BuildingModel> currentBuildingModel;
    std::unique_ptr<PowerProximityModel> currentPowerProximityModel;
    std::unique_ptr<std::array<char, kParseBlockSize>> parseBlock;
    google::protobuf::Arena parseArena;
    ResponseArena initAnswers;
    std::vector<std::uint8_t> answerBuffer;  // reused; an answer is valid only during the callback
};

EngineState& state() {
    static EngineState engine;
    return engine;
}

void sendResponse(Response& response) {
    EngineState& engine = state();
    const auto size = static_cast<std::int32_t>(response.ByteSizeLong());
    engine.answerBuffer.resize(static_cast<std::size_t>(size));
    response.SerializeWithCachedSizesToArray(engine.answerBuffer.data());
    if (!engine.responseCallback) {
        throw std::bad_function_call();
    }
    engine.responseCallback(engine.answerBuffer.data(), size);
}

// Drops what a load installed. The worker goes first: it points into the models.
void releaseLoaded() {
    EngineState& engine = state();
    engine.currentWorker.reset();
    clearInfoThreads();
    engine.currentBuildingModel.reset();
    engine.currentPowerProximityModel.reset();
}

// A load builds the new building and its worker first; only then does it release the old
// ones (the old worker points into the old models) and install the new, so a load that
// fails leaves the loaded building in place.
void install(std::unique_ptr<WorkerInterface> worker, std::unique_ptr<BuildingModel> buildingModel,
             std::unique_ptr<PowerProximityModel> powerProximityModel) {
    worker->responseSender = sendResponse;
    releaseLoaded();
    EngineState& engine = state();
    engine.currentBuildingModel = std::move(buildingModel);
    engine.currentPowerProximityModel = std::move(powerProximityModel);
    engine.currentWorker = std::move(worker);
}

void loadParticleFilterModel(const std::string& modelPath, std::vector<std::string> floorPaths) {
    BuildingConfig config(modelPath, std::move(floorPaths), 0);
    std::unique_ptr<BuildingModel> model = assembleBuildingModel(std::move(config));
    auto worker = std::make_unique<WorkerParticleFilter>(model.get(), 0);
    // Tables sized for another building must not serve this one.
    std::map<std::uint64_t, BuildingInfo> sizes{{0, buildingInfoOf(*model)}};
    install(std::move(worker), std::move(model), nullptr);
    buildingsInfo().swap(sizes);
}

void loadPowerProximityModel(const std::string& path) {
    auto model = std::make_unique<PowerProximityModel>(path);
    auto worker = std::make_unique<WorkerPowerProximity>(model.get(), 0);
    install(std::move(worker), nullptr, std::move(model));
}

// The answer to an initial pose: where the filter starts, not yet converged.
void answerInitialPose(const OrbenaMessage& envelope, const InitialPose& pose) {
    Response& response = state().initAnswers.fresh();
    response.set_mac(envelope.mac());
    response.set_timestamp(envelope.timestamp());
    auto& positioning = *response.mutable_positioning();
    positioning.mutable_pose()->set_x(pose.x);
    positioning.mutable_pose()->set_y(pose.y);
    positioning.mutable_pose()->set_yaw(pose.yaw);
    // Zero-extended, as the answers to sets give their level.
    positioning.set_level(static_cast<std::uint32_t>(envelope.init().floor()));
    positioning.set_converged(false);
    sendResponse(response);
}

void dispatchMessage(const OrbenaMessage& envelope) {
    WorkerInterface* worker = state().currentWorker.get();
    switch (envelope.submessage_case()) {
        case OrbenaMessage::kConfig:
            if (worker != nullptr) {
                worker->processConfig(envelope);
            }
            break;
        case OrbenaMessage::kInit:
            if (worker != nullptr) {
                InitialPose pose;
                worker->readInitialPose(envelope, pose);
                worker->runCommand(kCommandStartAtPose, pose);
                answerInitialPose(envelope, pose);
            }
            break;
        case OrbenaMessage::kSet:
            if (worker != nullptr) {
                worker->processSet(envelope);
            }
            break;
        default:
            break;
    }
}

// Runs the body of an entry call. Whatever it throws ends here as one diagnostic line,
// "<refusal><subject>: <reason>", so no host ever sees an exception from the engine.
// False when the body threw.
template <typename Body>
bool guarded(std::string_view refusal, std::string_view subject, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        reportDiagnostic({refusal, subject, ": ", error.what()});
    } catch (...) {
        reportDiagnostic({refusal, subject, ": unknown error"});
    }
    return false;
}

}  // namespace

void ios_set_callback(EngineResponseCallback callback) {
    guarded("could not register the callback", "", [&] {
        std::function<void(std::uint8_t*, std::int32_t)> replacement;
        if (callback != nullptr) {
            replacement = callback;
        }
        state().responseCallback.swap(replacement);
    });
}

bool ios_loadModel(std::string modelPath, std::vector<std::string> floorPaths, std::int32_t mode) {
    return guarded("kept the building loaded before; could not load ", modelPath, [&] {
        if (mode != 0) {
            loadPowerProximityModel(modelPath);
        } else {
            loadParticleFilterModel(modelPath, std::move(floorPaths));
        }
    });
}

void ios_sendMessage(const std::uint8_t* bytes, std::int32_t length) {
    guarded("dropped a message", "", [&] {
        if (bytes == nullptr || length < 0) {
            return;
        }
        EngineState& engine = state();
        engine.parseArena.Reset();
        auto* envelope = google::protobuf::Arena::CreateMessage<OrbenaMessage>(&engine.parseArena);
        if (!envelope->ParseFromArray(bytes, length)) {
            return;
        }
        dispatchMessage(*envelope);
    });
}

void stop() { guarded("could not stop cleanly", "", releaseLoaded); }
