/*
 * Answers each sensor set from one estimator. processSet fills the reading, updates the estimator
 * and then builds the answer from the estimator's fields, so the three steps must keep this order.
 * No answer is sent while either coordinate is NaN.
 */
#include "engine/filter/WorkerPowerProximity.h"

#include <cmath>

#include "Messages.pb.h"

using rtls::inputMessages::OrbenaMessage;

WorkerPowerProximity::WorkerPowerProximity(const PowerProximityModel* model, std::uint64_t buildingIdentifier)
    : estimator_(model), buildingIdentifier_(buildingIdentifier) {}

void WorkerPowerProximity::processSet(const OrbenaMessage& envelope) {
    fillPhoneSensorReading(envelope, currentReading);
    estimator_.update(currentReading);
    buildPowerProximityResponse(envelope);
}

// The floor stays unknown: this worker has no floor list to find it in, and does not start at the pose.
void WorkerPowerProximity::readInitialPose(const OrbenaMessage& envelope, InitialPose& pose) {
    // Without an init message the pose takes that message's default field values.
    const auto& init = envelope.has_init() ? envelope.init() : rtls::inputMessages::InitPositioned::default_instance();
    pose.floorIndex = kUnknownFloorIndex;
    pose.x = init.x();
    pose.y = init.y();
    pose.yaw = init.yaw();
}

void WorkerPowerProximity::buildPowerProximityResponse(const OrbenaMessage& envelope) {
    // Return before an answer is taken from responses_, so a set without a position leaves no
    // half-built one.
    if (std::isnan(estimator_.x) || std::isnan(estimator_.y)) {
        return;
    }
    auto& response = responses_.freshAnswerToSet(envelope);
    if (estimator_.status == PowerProximityEstimator::kStatusOutOfBuilding) {
        // The mutable call alone marks the field as present; it needs no content.
        response.mutable_outofbuilding();
    } else if (estimator_.status == PowerProximityEstimator::kStatusPositioning) {
        auto& positioning = *response.mutable_positioning();
        positioning.mutable_pose()->set_x(estimator_.x);
        positioning.mutable_pose()->set_y(estimator_.y);
        positioning.set_level(static_cast<std::uint32_t>(estimator_.floorId));
        positioning.set_building(buildingIdentifier_);
        positioning.set_areaidentifier(estimator_.areaIdentifier);
    }
    // Any other status still sends the answer, with neither field set here.
    responseSender(response);
}
