#include "Model/Route/StepBridge.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "Model/Route/RoutingInstructionTags.h"

namespace palvexa {

namespace {

// What a bridge reads of an edge's tag, with the tag.
struct ReadTag {
    platform::NTVariant tag;  // held, so that no other tag can take its address while it is known
    StepBridge::EdgeKind kind;
};

using KnownTags = std::unordered_map<const nlohmann::json*, ReadTag>;

// Reads a tag met for the first time and keeps what was read. Cold: each tag is met once, and kept out of
// the look-up below, which runs for every instruction.
[[gnu::cold]] const ReadTag& readNewTag(const platform::NTRoutingInstruction& instruction, KnownTags& known) {
    const auto tags = instructionTags::edgeTags(instruction);
    const auto knownType = tags.type ? GraphProperties::typeFloor(*tags.type) : std::nullopt;
    const auto type = knownType                         ? *knownType
                      : tags.type == "rolling_corridor" ? StepBridge::Type::ramp
                                                        : StepBridge::Type::corridor;
    const auto controlID =
        type == StepBridge::Type::controlLink ? instructionTags::controlID(instruction) : std::nullopt;
    const auto& tag = instruction.getGeometryTag();
    return known.emplace(&tag.json(), ReadTag{tag, {tags.buildingID, type, controlID}}).first->second;
}

// The router hands out the graph's own tag objects, one per distinct set of edge properties, so every
// leg over the same graph meets the same few objects again: each is read once and known by its address.
// The tags met lately sit in a small table in front of the map, where most instructions find theirs; the
// table is plain data, so a thread reaches it without the check that its map needs.
using RecentTag = std::pair<const nlohmann::json*, const ReadTag*>;
struct RecentTags {
    std::array<RecentTag, 64> slots{};
    bool full = false;  // the map holds its most, to be forgotten at the next result's start

    RecentTag& slotOf(const nlohmann::json* address) {
        return slots[(reinterpret_cast<std::uintptr_t>(address) / alignof(nlohmann::json)) % slots.size()];
    }
};

// Kept out of the look-up in the table, which runs for every instruction.
[[gnu::noinline]] const ReadTag& lookUp(const platform::NTRoutingInstruction& instruction, bool firstOfResult,
                                        RecentTags& recent) {
    constexpr size_t kMostKnown = 4096;  // a bound (give or take one result) for a process that opens many graphs
    thread_local KnownTags known;
    // Forgotten only at a result's start, so what a stretch's bridges hold lasts while it is built.
    if (firstOfResult && recent.full) {
        known.clear();
        recent = {};
    }
    const auto* address = &instruction.getGeometryTag().json();
    const auto found = known.find(address);
    const ReadTag& read = found != known.end() ? found->second : readNewTag(instruction, known);
    recent.slotOf(address) = {address, &read};
    recent.full = known.size() >= kMostKnown;
    return read;
}

}  // namespace

const StepBridge::EdgeKind& StepBridge::edgeKindOf(const platform::NTRoutingInstruction& instruction,
                                                   bool firstOfResult) {
    thread_local RecentTags recent;
    const auto* address = &instruction.getGeometryTag().json();
    if (const auto& slot = recent.slotOf(address); slot.first == address && !(firstOfResult && recent.full))
        return slot.second->kind;
    return lookUp(instruction, firstOfResult, recent).kind;
}

void StepBridge::joinWithSameSpType(const List& bridges, size_t position) {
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
        bridges[j]->removed = true;
    }
}

size_t StepBridge::joinLinkOfType(const List& bridges, size_t position, Type linkType) {
    size_t joined = 0;
    for (size_t j = position + 1; j < bridges.size() && bridges[j]->type == linkType; ++j) {
        const auto& other = *bridges[j];
        totalTime += other.time;
        totalDist += other.distance;
        linkDistance += other.distance;
        linkTime += other.time;
        bridges[j]->removed = true;
        ++joined;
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
