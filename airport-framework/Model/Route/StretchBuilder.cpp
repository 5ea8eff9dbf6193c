// One leg's routing result as a stretch: bridges per instruction, waits and links folded, then one
// step per pair of consecutive bridges.
#include <algorithm>
#include <limits>

#include "Model/Route/Route.h"
#include "Model/Route/StepBridge.h"

namespace palvexa {

namespace {

using Type = GraphProperties::TypeFloor;
using Bridge = StepBridge*;
using I = StepInstruction;

void removeMarked(StepBridge::List& bridges) {
    std::erase_if(bridges, [](const Bridge& bridge) { return bridge->removed; });
}

// These are the types that can take an entry or exit wait. Stairs, escalators and ramps are left
// out: they merge with their own kind in foldWaits but collect no waiting time.
bool waitsForTheRide(Type type) {
    return type == Type::bus || type == Type::train || type == Type::passportControl || type == Type::securityControl ||
           type == Type::elevator;
}

// Waits in front of a lift, ride or control become its entry wait; a wait right after it, its exit wait.
void foldWaits(StepBridge::List& bridges) {
    // lastSpecial is the latest bridge that can still take an exit wait, and pendingWait is the
    // first wait not yet given to a bridge. Both are borrowed pointers into the caller's storage.
    Bridge lastSpecial = nullptr, pendingWait = nullptr;
    // The bridges that stay move to the front as the loop goes; the ones ahead are only read and marked.
    const size_t count = bridges.size();
    size_t kept = 0;
    for (size_t position = 0; position < count; ++position) {
        const Bridge c = bridges[position];
        if (c->removed) continue;
        if (c->isWait()) {
            // The earlier special bridge has first claim on a wait. In lift, wait, lift with
            // compatible types, the wait becomes the first lift's exit wait, not the second's
            // entry wait.
            if (lastSpecial && GraphProperties::isTypeCompatible(c->type, lastSpecial->type)) {
                lastSpecial->waitExit += c->time;
                if (c->type == Type::controlLink && c->controlID) lastSpecial->controlID = c->controlID;
            } else if (pendingWait) {
                // Further waits pile up on the first one. Waits of 30 and 10 leave time 30 and
                // waitEnter 10 on pendingWait, and the next compatible special bridge receives 40.
                pendingWait->waitEnter += c->time;
            } else {
                pendingWait = c;
            }
            c->removed = true;
            continue;
        }
        // Stairs, links and other bridges that are neither corridors nor able to wait keep the
        // earlier special bridge current, so a wait after them can still reach it.
        Bridge nextSpecial = lastSpecial;
        if (waitsForTheRide(c->type)) {
            if (pendingWait && GraphProperties::isTypeCompatible(pendingWait->type, c->type)) {
                c->waitEnter += pendingWait->time + pendingWait->waitEnter;
                pendingWait = nullptr;
            }
            // Also without an entry wait, so a wait right after it stays with it.
            nextSpecial = c;
            c->joinWithSameSpType(bridges, position);
        } else if (c->type == Type::stairs || c->type == Type::escalator || c->type == Type::ramp) {
            c->joinWithSameSpType(bridges, position);
        }
        // Walking along a corridor separates waits from rides: a wait before it must not count for
        // a lift after it, nor a wait after it for a lift before it.
        if (c->type == Type::corridor) {
            lastSpecial = nullptr;
            pendingWait = nullptr;
        } else {
            lastSpecial = nextSpecial;
        }
        // kept never exceeds position, so this overwrites only slots already visited, and
        // joinWithSameSpType still finds the bridges ahead in their original places.
        bridges[kept++] = c;
    }
    bridges.resize(kept);
}

// Links between a walking bridge and the special bridge after it lengthen the walking bridge; their
// maneuvers go with the special bridge as rich actions.
void foldLinks(StepBridge::List& bridges) {
    // anchor is the bridge that will absorb links. link is the latest link whose type differs from
    // the anchor's, and its type selects what is joined.
    Bridge anchor = nullptr, link = nullptr;
    size_t anchorIndex = 0;
    const size_t count = bridges.size();  // folding marks bridges, it removes none
    for (size_t i = 0; i < count; ++i) {
        const Bridge b = bridges[i];
        if (b->isLink()) {
            // With no walking bridge before it, for example right after a special bridge, the
            // first link serves as the anchor itself.
            if (!anchor) {
                anchor = b;
                anchorIndex = i;
            } else if (b->type != anchor->type) {
                link = b;
            }
        } else if (b->type == Type::corridor || b->type == Type::onewayOpening) {
            anchor = b;
            anchorIndex = i;
        } else if (b->isSpecial()) {
            if (!anchor) link = nullptr;
            // Without a link of another type there is nothing to fold, and the search starts
            // afresh behind this special bridge.
            if (!link) {
                anchor = nullptr;
                continue;
            }
            // The joined bridges stay in the list until removeMarked at the end, so the indices
            // hold. With the anchor at 2 and two bridges joined, after is 5, and the actions of
            // bridges 3 and 4 go to bridge 5 in walking order.
            const size_t joined = anchor->joinLinkOfType(bridges, anchorIndex, link->type);
            const size_t after = anchorIndex + joined + 1;
            if (joined > 0 && after < count)
                for (size_t k = anchorIndex + 1; k < after; ++k)
                    bridges[after]->richTextRoutingAction.push_back(bridges[k]->action);
            anchor = nullptr;
            link = nullptr;
        }
    }
    removeMarked(bridges);
}

bool changesFloor(Type type) {
    return type == Type::stairs || type == Type::escalator || type == Type::elevator || type == Type::ramp;
}
bool isTransport(Type type) { return type == Type::bus || type == Type::train; }
bool isControl(Type type) { return type == Type::passportControl || type == Type::securityControl; }

// Callers test changesFloor first, so the default case is reached only by elevators.
I::ChangeFloorType floorChangeOf(Type type) {
    switch (type) {
        case Type::stairs:
            return I::ChangeFloorType::stairs;
        case Type::escalator:
            return I::ChangeFloorType::escalator;
        case Type::ramp:
            return I::ChangeFloorType::ramp;
        default:
            return I::ChangeFloorType::elevator;
    }
}
I::Transport transportOf(Type type) { return type == Type::bus ? I::Transport::bus : I::Transport::train; }
I::Control controlOf(Type type) { return type == Type::passportControl ? I::Control::passport : I::Control::security; }

std::optional<double> heightAt(const platform::NTRoutingResult& route, int pointIndex) {
    const auto& points = route.getPoints().items();
    if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= points.size()) return std::nullopt;
    return points[pointIndex].getZ();
}
// A missing point counts as height 0, and a height that gives no level becomes level 0, so a step
// always gets some floor.
int levelAt(const platform::NTRoutingResult& route, int pointIndex) {
    return levelOfHeight(heightAt(route, pointIndex).value_or(0)).value_or(0);
}

// Fills a new step, made in its place in the stretch. Inline in the stretch's loop: a route makes dozens.
[[gnu::always_inline]] inline void makeStep(Step& step, const StepBridge& prev, const StepBridge& current,
                                            const StepBridge* next, const platform::NTRoutingResult& route,
                                            int stretchIdx, int idx, const BuildingNames* names) {
    step.stretchIndex = stretchIdx;
    step.index = idx;
    step.distance = prev.totalDist;
    // The time already contains both waits: an entry wait of 60, a ride of 120 and an exit wait of
    // 30 give 210. The separate wait fields break this sum down and must not be added to it again.
    step.time = prev.waitExit + (prev.waitEnter + prev.totalTime);
    step.waitEnter = prev.waitEnter;
    step.waitExit = prev.waitExit;
    step.linkDistance = prev.linkDistance;
    step.linkTime = prev.linkTime;
    const int curLevel = levelAt(route, current.pointIndex);
    // These are the values for a step ending at the current bridge. The branches that approach a
    // ride or a floor change replace them with the place where that ride ends, when a next bridge
    // exists.
    step.buildingAfter = current.buildingID;
    step.floorAfter = curLevel;
    if (!current.richTextRoutingAction.empty()) {
        step.instruction.richActions.reserve(current.richTextRoutingAction.size());
        for (const int action : current.richTextRoutingAction)
            step.instruction.richActions.push_back(I::actionFrom(action, std::nullopt));
    }

    const auto shortName = [&](int building) { return names ? names->buildingShortName(building) : std::nullopt; };
    const auto levelName = [&](int building, int level) {
        return names ? names->levelName(building, level) : std::nullopt;
    };
    const bool buildingChanges = prev.buildingID != current.buildingID;
    auto& instruction = step.instruction;
    // The order of the branches matters. A special previous bridge means this step is the ride or
    // control itself, so it is hidden; only then is the current bridge examined. For corridor,
    // lift, corridor, the first step announces the lift and the second is the hidden ride.
    if (changesFloor(prev.type)) {
        const auto from = heightAt(route, prev.pointIndex);
        const auto to = heightAt(route, current.pointIndex).value_or(0);
        // A missing start height acts as 0, and equal heights count as down. Going from 2 to 5 is
        // up.
        const bool up = from ? *from < to : to > 0;
        instruction.action.emplace<I::ChangeFloorAction>(
            up ? I::ChangeFloorDirection::up : I::ChangeFloorDirection::down, floorChangeOf(prev.type), curLevel,
            levelName(current.buildingID, curLevel));
        instruction.hiddenInstruction = true;
        step.hasFloorOrBuildingChange = true;
    } else if (isTransport(prev.type)) {
        instruction.action.emplace<I::TransportAction>(transportOf(prev.type), shortName(current.buildingID));
        instruction.hiddenInstruction = true;
        step.specialStep = SpecialStep::of(prev.type);
        step.hasFloorOrBuildingChange = true;
    } else if (isControl(prev.type)) {
        instruction.action =
            I::ControlAction{controlOf(prev.type), prev.controlID ? std::optional(*prev.controlID) : std::nullopt};
        instruction.hiddenInstruction = true;
        step.specialStep = SpecialStep::of(prev.type);
        step.hasFloorOrBuildingChange = buildingChanges;
    } else if (isTransport(current.type)) {
        // The ride ends at the next bridge, so its building is the one to name. When the ride is
        // the last bridge, the action stays but has no building name.
        instruction.action.emplace<I::TransportAction>(transportOf(current.type),
                                                       next ? shortName(next->buildingID) : std::nullopt);
        step.specialStep = SpecialStep::of(current.type);
        step.hasFloorOrBuildingChange = true;
        if (next) {
            step.buildingAfter = next->buildingID;
            step.floorAfter = levelAt(route, next->pointIndex);
        }
    } else if (isControl(current.type) && next) {
        // The step towards a control carries no id; the id is set on the hidden step that follows,
        // once the control is the previous bridge.
        instruction.action = I::ControlAction{controlOf(current.type), std::nullopt};
        step.specialStep = SpecialStep::of(current.type);
        step.hasFloorOrBuildingChange = buildingChanges;
    } else if (changesFloor(current.type) && next) {
        const int nextLevel = levelAt(route, next->pointIndex);
        const bool up = heightAt(route, current.pointIndex).value_or(0) < heightAt(route, next->pointIndex).value_or(0);
        instruction.action.emplace<I::ChangeFloorAction>(
            up ? I::ChangeFloorDirection::up : I::ChangeFloorDirection::down, floorChangeOf(current.type), nextLevel,
            levelName(next->buildingID, nextLevel));
        step.hasFloorOrBuildingChange = true;
        step.buildingAfter = next->buildingID;
        step.floorAfter = nextLevel;
    } else if (current.type == Type::onewayOpening) {
        instruction.action = I::OneWayAction{};
        step.hasFloorOrBuildingChange = buildingChanges;
    } else if ((current.type == Type::corridor || current.isLink()) && next) {
        instruction.action = I::actionFrom(current.action, current.turnAngle);
        step.hasFloorOrBuildingChange = buildingChanges;
    } else {
        instruction.action = I::FinishAction{};
        step.hasFloorOrBuildingChange = buildingChanges;
    }

    const auto& instructions = route.getInstructions();
    // The last step runs to the final instruction's point rather than the current bridge's,
    // because trailing waits may have been folded away and their points would be lost. The
    // instruction list cannot be empty here, as a step needs two bridges.
    const int end = next ? current.pointIndex : instructions.items().back().getPointIndex();
    step.geometry.buildingID = prev.buildingID;
    step.geometry.spStep = step.specialStep;
    step.geometry.takePoints(route, prev.pointIndex, end);
}

}  // namespace

Stretch Stretch::fromRoutingResult(const platform::NTRoutingResult& result, int indexOfStretch,
                                   const BuildingNames* names) {
    Stretch stretch;
    stretch.distance = result.getTotalDistance();
    const auto& instructions = result.getInstructions();
    // The bridges live only while the steps are made; their lists are kept per thread between stretches,
    // so that building a stretch allocates only what the stretch keeps.
    thread_local std::vector<StepBridge> storage;  // the bridges stay put while the lists below point at them
    thread_local StepBridge::List bridges;
    storage.clear();
    bridges.clear();
    // Reserving the full count is required: bridges holds addresses of elements in storage, and a
    // reallocation during emplace_back would leave them dangling.
    storage.reserve(instructions.size());
    bridges.reserve(instructions.size());
    for (size_t k = 0; k < instructions.size(); ++k)
        bridges.push_back(&storage.emplace_back(instructions.items()[k], static_cast<int>(k)));
    // Waits go first because foldLinks works with neighbouring positions and does not check the
    // removed mark; it needs the compacted list this call leaves.
    foldWaits(bridges);
    foldLinks(bridges);
    // Each step is added to the stretch's time and bounds as it is made; its bounds are flat (z 0).
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double minX = kInf, minY = kInf, maxX = -kInf, maxY = -kInf;
    bool bounded = false;
    // Four bridges give three steps. The test also keeps the unsigned subtraction from wrapping
    // when there are no bridges; zero or one bridge gives no steps.
    const size_t stepCount = bridges.size() > 1 ? bridges.size() - 1 : 0;
    stretch.steps.reserve(stepCount);
    for (size_t i = 0; i < stepCount; ++i) {
        // Step i joins bridges i and i + 1, so the one after them is i + 2; it is null for the
        // last step.
        const StepBridge* next = i + 2 < bridges.size() ? bridges[i + 2] : nullptr;
        Step& step = stretch.steps.emplace_back();
        makeStep(step, *bridges[i], *bridges[i + 1], next, result, indexOfStretch, static_cast<int>(i), names);
        // The stretch's time is the sum of its steps, waits included, whereas its distance was
        // taken directly from the routing result.
        stretch.time += step.time;
        stretch.combineSpecialStep = stretch.combineSpecialStep | step.specialStep;
        if (const auto& box = step.geometry.bbox) {
            minX = std::min(minX, box->getMin().getX());
            minY = std::min(minY, box->getMin().getY());
            maxX = std::max(maxX, box->getMax().getX());
            maxY = std::max(maxY, box->getMax().getY());
            bounded = true;
        }
    }
    // When no step has bounds, the box shrinks to the first routed point. Without any point, the
    // stretch's bbox is left untouched.
    if (bounded) {
        stretch.bbox =
            platform::NTMapBounds::fromOrderedCorners(platform::NTMapPos(minX, minY), platform::NTMapPos(maxX, maxY));
    } else {
        if (const auto first = result.getPoints().get(0)) {
            const platform::NTMapPos corner(first->getX(), first->getY());
            stretch.bbox = platform::NTMapBounds(corner, corner);
        }
    }
    return stretch;
}

}  // namespace palvexa
