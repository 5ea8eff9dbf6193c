/*
 * Builds the envelopes field by field through the protobuf setters and returns them by value, so a
 * caller can alter its own copy.
 */
#include "HostileInput.h"

#include <utility>

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;

OrbenaMessage setWithFarOffPath() {
    OrbenaMessage envelope;
    envelope.set_timestamp(5000);
    auto& positions = *envelope.mutable_set()->mutable_pathpositions();
    positions.set_pathactived(true);
    positions.set_timestamp(1);
    // 1e30 fits in a float (largest about 3.4e38), so the second point is finite, but squaring it
    // in single precision overflows to infinity.
    for (const auto& [x, y] : {std::pair{5.0f, 30.0f}, std::pair{40.0f, 1e30f}}) {
        auto& point = *positions.add_points();
        point.set_flooridentifier(2);
        point.mutable_cartesiancoordinate()->set_x(x);
        point.mutable_cartesiancoordinate()->set_y(y);
    }
    return envelope;
}

std::vector<OrbenaMessage> standingVehicleOnAnUnknownFloor() {
    OrbenaMessage vehicle;
    vehicle.mutable_config()->set_motionmode(Config::VEHICLE_VISUAL_ODOMETRY);
    OrbenaMessage init;
    auto& pose = *init.mutable_init();
    pose.set_floor(99);
    pose.set_x(20.0f);
    pose.set_y(20.0f);
    pose.set_radius(5.0f);
    return {vehicle, init};
}
