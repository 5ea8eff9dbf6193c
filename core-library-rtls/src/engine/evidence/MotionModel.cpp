#include "engine/evidence/MotionModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/model/YawFolding.h"

namespace {

constexpr float maxWalkStep = 6.0f;
constexpr float maxDriveStep = 5.0f;
constexpr float stillMotionSpread = 0.3f;
constexpr float stillYawSpread = 0.2f;
constexpr float graphChangeChance = 0.005f;
// ln 0.95: a node d metres away is taken with probability 0.95^d.
constexpr float kLnLinkChance = -0.051293294f;

}  // namespace

MotionModel::MotionModel(std::vector<Particle>& particles, PathGraph graph, FloorsTable floorsTable,
                         std::uint32_t floorCount)
    : particles_(particles), graph_(std::move(graph)), floorsTable_(std::move(floorsTable)), floorCount_(floorCount) {
    for (const auto& [id, info] : floorsTable_) {
        const auto floor = graph_.floors().find(info.id);
        const bool reachable = info.index.isBelow(floorCount_) && floor != graph_.floors().end();
        barometricFloors_.push_back({info.levelHeight, info.index, info.id, reachable ? &floor->second : nullptr});
    }
    for (std::uint32_t floorIndex = 0; floorIndex < floorCount_; ++floorIndex) {
        ownLevelBands_.push_back(ownLevelBand(FloorIndex{floorIndex}));
        auto& nodes = linkNodesByFloor_.emplace_back();
        const auto floorInfo = floorInfoByIndex(floorsTable_, FloorIndex{floorIndex});
        if (!floorInfo) continue;
        const auto floor = graph_.floors().find(floorInfo->id);
        if (floor == graph_.floors().end()) continue;
        std::vector<const PathNode*> pointers;
        std::vector<float> xs;
        std::vector<float> ys;
        for (const auto& [id, node] : floor->second) {
            pointers.push_back(&node);
            xs.push_back(node.x);
            ys.push_back(node.y);
        }
        if (pointers.empty()) continue;
        nodes = std::make_unique<const LinkNodes>(
            LinkNodes{std::move(pointers), NearerNodes(std::move(xs), std::move(ys))});
    }
}

void MotionModel::setMode(MotionMode newMode) {
    mode_ = newMode;
    odometryDepth_ = mode_ == MotionMode::vehicleVisualOdometry ? 5 : 2;
}

void MotionModel::pushOdometry(const OdometryRecord& record) {
    if (!record.valid) return;
    odometryQueue_.push_back(record);
    // After a change to a shallower mode the queue may hold more than the depth; one pair per push.
    if (odometryQueue_.size() < std::max<std::size_t>(odometryDepth_, 2)) return;
    previous_ = odometryQueue_[0];
    latest_ = odometryQueue_[1];
    odometryQueue_.erase(odometryQueue_.begin());
    noFreshMotion_ = false;
    stepLength_ = std::hypot(latest_.x - previous_.x, latest_.y - previous_.y);
}

void MotionModel::pushAltimeter(const AltimeterRecord& record) {
    if (!record.valid) return;
    altimeterQueue_.push_back(record);
    if (altimeterQueue_.size() < std::max<std::size_t>(altimeterDepth_, 2)) return;
    previousAltimeter_ = altimeterQueue_.front();
    latestAltimeter_ = record;
    altimeterQueue_.erase(altimeterQueue_.begin());
    elevationChange_ = latestAltimeter_.elevation - previousAltimeter_.elevation;
}

void MotionModel::motionStep(float ratio) {
    if (noFreshMotion_) {
        spread(stillMotionSpread, stillYawSpread);
        return;
    }
    noFreshMotion_ = true;
    injectionRatio_ = ratio;
    switch (mode_) {
        case MotionMode::walk:
        case MotionMode::walkVisualOdometry:
            walk();
            break;
        case MotionMode::drive:
            drive();
            break;
        case MotionMode::vehicleVisualOdometry:
            vehicle();
            break;
        case MotionMode::radioMax:
            break;
    }
}

void MotionModel::spread(float radius, float yawSpread) {
    // The generator in a local, so its state stays in registers through the loop.
    KISS generator = generator_;
    // Draw order per particle: x, y, yaw. A yaw spread of 0 makes a noise of +0 whatever the draw.
    for (auto& particle : particles_) {
        particle.pose.x += uniformNoise(generator, radius);
        particle.pose.y += uniformNoise(generator, radius);
        if (yawSpread == 0.0f) {
            generator.discard(1);
            particle.pose.yaw = foldYaw(particle.pose.yaw + 0.0f);
        } else {
            particle.pose.yaw = foldYaw(particle.pose.yaw + uniformNoise(generator, yawSpread));
        }
    }
    generator_ = generator;
}

float MotionModel::uncertainty() const {
    const float r = injectionRatio_;
    if (r <= 0.0f || r >= 1.0f) return 1e-7f;
    if (r < 0.3f) return std::max(r * 3.3333333f, 1e-7f);
    return 1.0f;
}

void MotionModel::rotate(float change, float changeFactor, float noise) {
    KISS generator = generator_;
    // Draw order per particle: the change-proportional noise, then the fixed noise.
    for (auto& particle : particles_) {
        const float changeNoise = uniformNoise(generator, changeFactor * std::fabs(change));
        const float fixedNoise = uniformNoise(generator, noise);
        particle.pose.yaw = foldYaw(particle.pose.yaw + changeNoise + change + fixedNoise);
    }
    generator_ = generator;
}

void MotionModel::advance(Particle& particle, float distance) {
    particle.pose.x += std::cos(particle.pose.yaw) * distance;
    particle.pose.y += std::sin(particle.pose.yaw) * distance;
}

// Draw order: the step chance, the step noise (only when the particle steps), the along-track noise.
void MotionModel::move(KISS& generator, Particle& particle, float alongNoise, float stepNoise, float stepChance) {
    const float m = stepLength_;
    // Both advances run along the same yaw: one cosine and one sine serve them, and the estimate
    // after them while the yaw stays.
    const float cosine = std::cos(particle.pose.yaw);
    const float sine = std::sin(particle.pose.yaw);
    particle.rememberYawTurn(cosine, sine);
    if (generator.uniform() < stepChance) {
        const float step = m + uniformNoise(generator, m * stepNoise);
        particle.pose.x += cosine * step;
        particle.pose.y += sine * step;
    }
    const float along = uniformNoise(generator, m * alongNoise);
    particle.pose.x += cosine * along;
    particle.pose.y += sine * along;
}

MotionModel::FloorAction MotionModel::walkFloorAction() const {
    const bool hasGraph = !graph_.empty();
    const bool hasFloors = !floorsTable_.empty();
    if (useBarometer_) {
        if (!hasGraph) return FloorAction::altitudeA;
        return hasFloors ? FloorAction::barometric : FloorAction::none;
    }
    return hasGraph && hasFloors ? FloorAction::graph : FloorAction::none;
}

void MotionModel::walk() {
    if (stepLength_ > maxWalkStep) return;
    const float p = latest_.motionProbability;
    headingChange_ = latest_.yaw - previous_.yaw;
    rotate(headingChange_, 0.1f, 0.2f * p);

    const float b = uncertainty();
    const float a = b * (1.0f - p) + 0.5f;
    const float stepNoise = 2.0f * b + 1.0f;
    const float d = b * (1.0f - latestAltimeter_.probability) + 0.5f;
    const float e = elevationChange_;
    const FloorAction action = walkFloorAction();

    // Per particle, in one pass: its move, then its altitude noises, then its floor change draws.
    // The generator lives in a local, handed back to the member around the floor changes.
    KISS generator = generator_;
    for (auto& particle : particles_) {
        move(generator, particle, a, stepNoise, 1.0f);
        switch (action) {
            case FloorAction::altitudeA:
                particle.pose.z += uniformNoise(generator, (d + 0.5f) * e) + e + uniformNoise(generator, 0.2f * e * e);
                break;
            case FloorAction::barometric:
                particle.pose.z += uniformNoise(generator, d * e) + e + uniformNoise(generator, 0.2f * e * e);
                // Mostly no change can follow: the link-node search then only moves the generator on.
                if (const BarometricFloor* target = barometricTarget(particle)) {
                    generator_ = generator;
                    barometricFloorChange(particle, *target);
                    generator = generator_;
                } else {
                    generator.discard(candidateDrawCount(particle));
                }
                break;
            case FloorAction::graph:
                generator_ = generator;
                graphFloorChange(particle);
                generator = generator_;
                break;
            case FloorAction::none:
                break;
        }
    }
    generator_ = generator;
    spread(0.2f * a + 0.2f, 0.0f);
}

void MotionModel::drive() {
    const float p = latest_.motionProbability;
    stepLength_ = std::min(stepLength_, maxDriveStep);
    headingChange_ = latest_.yaw - previous_.yaw;
    rotate(headingChange_, 0.2f, 0.1f);
    const float b = uncertainty();
    for (auto& particle : particles_) move(generator_, particle, b * (1.0f - p) + 0.5f, 2.0f * b + 1.0f, 0.8f * p);
    spread(0.3f, 0.01f);
}

void MotionModel::vehicle() {
    const float m = stepLength_;
    if (m > maxWalkStep) return;
    float change = 0.0f;
    if (m >= 0.1f) {
        const float vx = latest_.x - previous_.x;
        const float vy = latest_.y - previous_.y;
        const float wx = previousDisplacementX_;
        const float wy = previousDisplacementY_;
        change = std::atan2(wy * vx - wx * vy, wx * vx + wy * vy);
        previousDisplacementX_ = vx;
        previousDisplacementY_ = vy;
    }
    headingChange_ = change;
    rotate(change, 0.025f, 0.05f);

    const float b = uncertainty();
    const float reach = 0.99f * std::min(m, 1.0f);
    // Draw order per particle: the step chance, the step noise when it steps, the along-track noise.
    for (auto& particle : particles_) {
        if (generator_.uniform() < 0.97f * reach) advance(particle, m + uniformNoise(0.2f * b * m));
        advance(particle, uniformNoise(b * reach * m));
    }
    spread(0.2f * b * reach + 0.2f, 0.0f);
}

const PathNode* MotionModel::candidateLinkNode(const Particle& particle) {
    const LinkNodes* nodes = linkNodesOf(particle.pose.floorIndex);
    if (nodes == nullptr) return nullptr;

    // A nearer node replaces the candidate with probability 0.95^distance; the nearest
    // distance seen moves on whether or not the node was taken.
    const PathNode* candidate = nullptr;
    nodes->positions.forEachNearer(particle.pose.x, particle.pose.y, [&](std::size_t k, float distance) {
        if (generator_.uniform() < std::exp(kLnLinkChance * distance)) candidate = nodes->nodes[k];
    });
    return candidate != nullptr && !candidate->neighbours.empty() ? candidate : nullptr;
}

std::uint32_t MotionModel::candidateDrawCount(const Particle& particle) const {
    const LinkNodes* nodes = linkNodesOf(particle.pose.floorIndex);
    return nodes == nullptr ? 0 : nodes->positions.nearerCount(particle.pose.x, particle.pose.y);
}

MotionModel::OwnLevelBand MotionModel::ownLevelBand(FloorIndex floorIndex) const {
    constexpr OwnLevelBand none{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    const BarometricFloor* own = nullptr;
    double largestHeight = 0.0;
    for (const BarometricFloor& floor : barometricFloors_) {
        if (!std::isfinite(floor.levelHeight)) return none;
        largestHeight = std::max(largestHeight, std::fabs(static_cast<double>(floor.levelHeight)));
        if (floor.index != floorIndex) continue;
        if (own != nullptr) return none;
        own = &floor;
    }
    if (own == nullptr) return none;
    const double height = own->levelHeight;
    double below = -std::numeric_limits<double>::infinity();
    double above = std::numeric_limits<double>::infinity();
    for (const BarometricFloor& floor : barometricFloors_) {
        if (&floor == own) continue;
        const double other = floor.levelHeight;
        if (other == height) return none;  // a tie goes to the first in the table
        if (other < height) below = std::max(below, other);
        if (other > height) above = std::min(above, other);
    }
    // Float differences of altitudes this large are off by far less than the margin.
    const double margin = 1e-3 * (1.0 + largestHeight);
    return {static_cast<float>((height + below) / 2.0 + margin), static_cast<float>((height + above) / 2.0 - margin)};
}

const MotionModel::BarometricFloor* MotionModel::barometricTarget(const Particle& particle) const {
    if (!(particle.pose.z > 0.0f)) return nullptr;
    if (particle.pose.floorIndex.isBelow(ownLevelBands_.size())) {
        const OwnLevelBand& band = ownLevelBands_[particle.pose.floorIndex.value()];
        if (particle.pose.z > band.low && particle.pose.z < band.high) return nullptr;
    }
    // The floor whose level height is nearest the particle's altitude; the first one on ties.
    const BarometricFloor* target = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (const BarometricFloor& floor : barometricFloors_) {
        const float difference = std::fabs(floor.levelHeight - particle.pose.z);
        if (difference < nearest) {
            nearest = difference;
            target = &floor;
        }
    }
    if (target == nullptr || target->nodes == nullptr || target->index == particle.pose.floorIndex) return nullptr;
    return target;
}

void MotionModel::placeAtNode(Particle& particle, const PathNode& node, FloorIndex floorIndex) {
    particle.pose.floorIndex = floorIndex;
    particle.pose.x = node.x + uniformNoise(floorChangeNoise_);
    particle.pose.y = node.y + uniformNoise(floorChangeNoise_);
}

// Draw order: the link-node search, the change draw, then per target its acceptance draw and,
// when accepted, the x and y noise.
void MotionModel::graphFloorChange(Particle& particle) {
    const PathNode* candidate = candidateLinkNode(particle);
    if (candidate == nullptr || !(generator_.uniform() <= graphChangeChance)) return;
    // The candidate exists only for a particle whose floor the table has.
    const float ownHeight = floorInfoByIndex(floorsTable_, particle.pose.floorIndex)->levelHeight;

    // Neighbours on floors the table lacks cannot be given a floor index and are left out.
    struct Target {
        PathNodeId node;
        FloorIndex floorIndex;
        float weight;
    };
    std::vector<Target> targets;
    float total = 0.0f;
    for (const auto& [neighbourId, neighbourFloor] : candidate->neighbours) {
        const auto info = floorInfoById(floorsTable_, neighbourFloor);
        if (!info) continue;
        const float heightDifference = ownHeight - info->levelHeight;
        if (heightDifference == 0.0f) continue;
        const float weight = 1.0f / std::fabs(heightDifference);
        targets.push_back({neighbourId, info->index, weight});
        total += weight;
    }
    for (const auto& target : targets) {
        if (!(target.weight / total > generator_.uniform())) continue;
        const PathNode node = graph_.findNode(target.node);
        placeAtNode(particle, node, target.floorIndex);
    }
}

void MotionModel::barometricFloorChange(Particle& particle, const BarometricFloor& target) {
    const PathNode* candidate = candidateLinkNode(particle);
    if (candidate == nullptr) return;
    for (const auto& [neighbourId, neighbourFloor] : candidate->neighbours) {
        if (neighbourFloor != target.id) continue;
        const auto node = target.nodes->find(neighbourId);
        if (node == target.nodes->end()) continue;
        placeAtNode(particle, node->second, target.index);
        return;
    }
}
