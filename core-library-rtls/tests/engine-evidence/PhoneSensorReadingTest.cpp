/*
 * Converts protobuf envelopes into PhoneSensorReading and checks each part's values, timestamp and
 * valid flag. A test fills an envelope, calls makePhoneSensorReading once and inspects the result.
 * Absent parts and non-finite numbers come out as defaults with the flag cleared, so later code
 * can go by the flag. Visual odometry is the exception in the flags tested: it stays valid even
 * when the envelope does not contain it.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Messages.pb.h"
#include "engine/evidence/PhoneSensorReading.h"

using rtls::inputMessages::OrbenaMessage;

namespace {

// Calling mutable_set() creates the submessage, so the envelope has a set even if a test adds
// nothing to it.
OrbenaMessage envelopeAt(std::uint64_t timestamp) {
    OrbenaMessage envelope;
    envelope.set_timestamp(timestamp);
    envelope.mutable_set();
    return envelope;
}

}  // namespace

TEST(PhoneSensorReading, ConvertsEveryPartOfAFullSet) {
    // The set, Wi-Fi, BLE and satellite times are all different (5000, 4000, 4500, 4900), so each
    // expected timestamp shows which field it was read from.
    OrbenaMessage envelope = envelopeAt(5000);
    envelope.set_timestampsession(77);
    envelope.mutable_gt()->set_floorid(3);
    envelope.mutable_gt()->set_x(1.5f);
    auto& set = *envelope.mutable_set();
    set.mutable_pedometer()->set_x(2.0f);
    set.mutable_pedometer()->set_motionprob(0.7f);
    set.mutable_compass()->set_angle(1.25f);
    set.mutable_wifi()->set_timestamp(4000);
    auto* wifi = set.mutable_wifi()->add_readings();
    wifi->set_mac(11);
    wifi->set_rssi(-50);
    set.mutable_wifi()->add_readings()->set_rssi(-99);
    set.mutable_ble()->set_timestamp(4500);
    set.mutable_ble()->add_readings()->set_mac(10001);
    set.mutable_gnsslocation()->mutable_pose()->set_x(3.0f);
    set.mutable_gnsslocation()->mutable_earthlocation()->set_accuracy(8.0f);
    set.mutable_gnsslocation()->mutable_earthlocation()->set_timestamp(4900);
    set.mutable_altimeter()->set_direction(rtls::inputMessages::AltimeterReading::DOWN);
    set.mutable_altimeter()->set_elevation(2.5f);
    auto* point = set.mutable_pathpositions()->add_points();
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1. This point has no coordinate and the next
    // has no floor, which tests the two defaults separately.
    point->set_flooridentifier(4294967297ull);
    set.mutable_pathpositions()->add_points()->mutable_cartesiancoordinate()->set_x(9.0f);
    set.mutable_pathpositions()->set_pathactived(true);

    const PhoneSensorReading reading = makePhoneSensorReading(envelope);

    EXPECT_TRUE(reading.valid);
    EXPECT_EQ(reading.timestamp, 5000u);
    EXPECT_EQ(reading.sessionTimestamp, 77u);
    EXPECT_EQ(reading.groundTruth.floor, 3u);
    EXPECT_FLOAT_EQ(reading.groundTruth.x, 1.5f);
    EXPECT_TRUE(reading.pedometer.valid);
    EXPECT_EQ(reading.pedometer.timestamp, 5000u);
    EXPECT_FLOAT_EQ(reading.pedometer.motionProbability, 0.7f);
    EXPECT_TRUE(reading.compass.valid);
    EXPECT_FLOAT_EQ(reading.compass.angle, 1.25f);

    ASSERT_EQ(reading.wifi.readings.size(), 2u);
    EXPECT_TRUE(reading.wifi.valid);
    // The Wi-Fi part keeps its own scan time, unlike the BLE part below.
    EXPECT_EQ(reading.wifi.timestamp, 4000u);
    EXPECT_EQ(reading.wifi.readings[0].identifier, 11u);
    EXPECT_EQ(reading.wifi.readings[0].level, 95);
    EXPECT_EQ(reading.wifi.readings[0].timestamp, 4000u);
    EXPECT_EQ(reading.wifi.readings[1].level, 251);
    EXPECT_EQ(reading.ble.timestamp, 5000u) << "the BLE part carries the set time";
    // The scan's own time is not lost: it is kept on the single readings.
    EXPECT_EQ(reading.ble.readings.at(0).timestamp, 4500u);

    EXPECT_TRUE(reading.location.valid);
    // One location record joins two submessages: x comes from the pose, accuracy and time from the
    // earth location.
    EXPECT_EQ(reading.location.timestamp, 4900u);
    EXPECT_FLOAT_EQ(reading.location.x, 3.0f);
    EXPECT_FLOAT_EQ(reading.location.accuracy, 8.0f);
    EXPECT_EQ(reading.altimeter.direction, 2);
    EXPECT_FLOAT_EQ(reading.altimeter.elevation, 2.5f);

    ASSERT_EQ(reading.path.points.size(), 2u);
    EXPECT_TRUE(reading.path.pathActive);
    EXPECT_EQ(reading.path.points[0].floorId, FloorId{1}) << "low 32 bits of the floor identifier";
    EXPECT_FLOAT_EQ(reading.path.points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(reading.path.points[1].x, 9.0f);
}

TEST(PhoneSensorReading, AbsentMembersReadAsDefaults) {
    OrbenaMessage envelope = envelopeAt(1000);
    envelope.mutable_set()->mutable_visualodometry()->set_timestamp(900);
    envelope.mutable_set()->mutable_visualodometry()->mutable_camerapose()->set_x(4.0f);
    // The cast puts in a number without a matching direction; it reads as 0, the same as no
    // direction.
    envelope.mutable_set()->mutable_altimeter()->set_direction(
        static_cast<rtls::inputMessages::AltimeterReading::Direction>(7));
    envelope.mutable_set()->mutable_ble()->set_timestamp(800);

    const PhoneSensorReading reading = makePhoneSensorReading(envelope);

    EXPECT_FALSE(reading.wifi.valid);
    EXPECT_EQ(reading.wifi.timestamp, 0u);
    EXPECT_FALSE(reading.ble.valid) << "an empty reading list is not valid";
    // The set time is copied even when the BLE list is empty, so a timestamp above zero does not
    // mean there are readings; the absent Wi-Fi part keeps 0.
    EXPECT_EQ(reading.ble.timestamp, 1000u);
    EXPECT_FALSE(reading.compass.valid);
    EXPECT_FLOAT_EQ(reading.compass.angle, 0.0f);
    EXPECT_TRUE(reading.visualOdometry.valid);
    EXPECT_EQ(reading.visualOdometry.timestamp, 900u);
    EXPECT_FLOAT_EQ(reading.visualOdometry.x, 4.0f);
    // The motion probability is taken from the pedometer, which is absent here, so it falls back
    // to 0 while the camera pose is still used.
    EXPECT_FLOAT_EQ(reading.visualOdometry.motionProbability, 0.0f);
    EXPECT_EQ(reading.altimeter.direction, 0);
    EXPECT_EQ(reading.groundTruth.floor, 0u);
    EXPECT_FLOAT_EQ(reading.groundTruth.yaw, 0.0f);
}

TEST(PhoneSensorReading, AnEnvelopeWithoutASetReadsAnEmptySet) {
    OrbenaMessage envelope;
    envelope.set_timestamp(42);
    // The envelope carries a config instead of a set. Its timestamp is still read and the parts
    // come out empty.
    envelope.mutable_config();
    const PhoneSensorReading reading = makePhoneSensorReading(envelope);
    EXPECT_EQ(reading.timestamp, 42u);
    EXPECT_FALSE(reading.wifi.valid);
    EXPECT_TRUE(reading.path.points.empty());
    EXPECT_FALSE(reading.path.pathActive);
}

TEST(PhoneSensorReading, NonFiniteNumbersMakeTheirPartAbsent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    OrbenaMessage envelope = envelopeAt(1000);
    auto& set = *envelope.mutable_set();
    set.mutable_compass()->set_angle(nan);
    set.mutable_pedometer()->set_yaw(inf);
    set.mutable_gnsslocation()->mutable_pose()->set_x(nan);
    // y and the accuracy are finite on purpose: they show that one bad value discards the whole
    // location.
    set.mutable_gnsslocation()->mutable_pose()->set_y(5.0f);
    set.mutable_gnsslocation()->mutable_earthlocation()->set_accuracy(4.0f);
    set.mutable_barometer()->set_pressure(-inf);
    set.mutable_altimeter()->set_elevation(nan);
    set.mutable_pathpositions()->add_points()->mutable_cartesiancoordinate()->set_y(nan);
    set.mutable_pathpositions()->add_points()->mutable_cartesiancoordinate()->set_y(2.0f);

    const PhoneSensorReading reading = makePhoneSensorReading(envelope);

    EXPECT_FALSE(reading.compass.valid);
    // NaN is unequal to every number, so this also proves that the stored angle was replaced and
    // not merely flagged.
    EXPECT_EQ(reading.compass.angle, 0.0f);
    EXPECT_FALSE(reading.pedometer.valid);
    EXPECT_TRUE(reading.visualOdometry.valid) << "it borrows only the pedometer's motion probability";
    EXPECT_FALSE(reading.location.valid);
    EXPECT_EQ(reading.location.y, 0.0f) << "all location values are cleared, so no fix is seen";
    EXPECT_EQ(reading.location.accuracy, 0.0f);
    EXPECT_FALSE(reading.barometer.valid);
    EXPECT_FALSE(reading.altimeter.valid);
    // For a path the unit dropped is the single point: the one with the NaN goes and the finite
    // one stays.
    ASSERT_EQ(reading.path.points.size(), 1u);
    EXPECT_EQ(reading.path.points[0].y, 2.0f);
}
