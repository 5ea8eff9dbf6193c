#include "Model/Route/StepBridge.h"

#include <cstdio>
#include <unordered_map>

#include "Model/Route/RoutingInstructionTags.h"

namespace palvexa {

namespace {

// What a bridge reads of an edge's tag.
struct ReadTag {
    platform::NTVariant tag;  // held, so that no other tag can take its address while it is known
    int buildingID = -1;
    StepBridge::Type type = StepBridge::Type::corridor;
    std::optional<std::string> controlID;
};

// The router hands out the graph's own tag objects, one per distinct set of edge properties, so every
// leg over the same graph meets the same few objects again: each is read once and known by its address.
const ReadTag& readTag(const platform::NTRoutingInstruction& instruction) {
    constexpr size_t kMostKnown = 4096;  // a bound for a process that opens many graphs
    thread_local std::unordered_map<const nlohmann::json*, ReadTag> known;
    const auto& tag = instruction.getGeometryTag();
    const auto* address = &tag.json();
    if (const auto found = known.find(address); found != known.end()) return found->second;
    if (known.size() >= kMostKnown) known.clear();
    const auto tags = instructionTags::edgeTags(instruction);
    const auto knownType = tags.type ? GraphProperties::typeFloor(*tags.type) : std::nullopt;
    const auto type = knownType                         ? *knownType
                      : tags.type == "rolling_corridor" ? StepBridge::Type::ramp
                                                        : StepBridge::Type::corridor;
    const auto controlID =
        type == StepBridge::Type::controlLink ? instructionTags::controlID(instruction) : std::nullopt;
    return known.emplace(address, ReadTag{tag, tags.buildingID, type, controlID}).first->second;
}

}  // namespace

StepBridge::StepBridge(const platform::NTRoutingInstruction& instruction, int order)
    : action(static_cast<int>(instruction.getAction())),
      distance(instruction.getDistance()),
      time(instruction.getTime()),
      azimut(instruction.getAzimuth()),
      turnAngle(instruction.getTurnAngle()),
      pointIndex(instruction.getPointIndex()),
      index(order),
      totalDist(distance),
      totalTime(time) {
    const auto& tag = readTag(instruction);
    buildingID = tag.buildingID;
    type = tag.type;
    if (type == Type::controlLink) controlID = tag.controlID;
}

bool StepBridge::isWait() const { return action == static_cast<int>(platform::NTRoutingAction::wait); }

bool StepBridge::isSpecial() const {
    switch (type) {
        case Type::bus:
        case Type::train:
        case Type::passportControl:
        case Type::securityControl:
        case Type::stairs:
        case Type::escalator:
        case Type::elevator:
        case Type::ramp:
            return true;
        default:
            return false;
    }
}

StepBridge::List StepBridge::joinWithSameSpType(const List& bridges, size_t position) {
    List joined;
    // The arrival stays a bridge of its own: the last bridge starts no step, so time folded into it is lost.
    const auto joins = [&](const StepBridge& other) {
        return other.type == type && other.action != static_cast<int>(platform::NTRoutingAction::finish);
    };
    for (size_t j = position + 1; j < bridges.size() && joins(*bridges[j]); ++j) {
        const auto& other = *bridges[j];
        totalTime += other.time;
        totalDist += other.distance;
        waitEnter += other.waitEnter;
        waitExit += other.waitExit;
        if (other.controlID) controlID = other.controlID;
        joined.push_back(bridges[j]);
    }
    return joined;
}

StepBridge::List StepBridge::joinLinkOfType(const List& bridges, size_t position, Type linkType) {
    List joined;
    for (size_t j = position + 1; j < bridges.size() && bridges[j]->type == linkType; ++j) {
        const auto& other = *bridges[j];
        totalTime += other.time;
        totalDist += other.distance;
        linkDistance += other.distance;
        linkTime += other.time;
        joined.push_back(bridges[j]);
    }
    return joined;
}

std::string StepBridge::description() const {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%.2f Time:%.2f, Distance:%.2f", linkDistance, totalTime, totalDist);
    return "OrigIndex: " + std::to_string(index) + " Type: " + std::string(GraphProperties::rawValue(type)) +
           ", Action:" + std::to_string(action) + ", buildingID: " + std::to_string(buildingID) +
           ",  Waits: " + std::to_string(waitEnter) + " - " + std::to_string(waitExit) + ", linkDistance: " + numbers +
           "\n\n";
}

}  // namespace palvexa
