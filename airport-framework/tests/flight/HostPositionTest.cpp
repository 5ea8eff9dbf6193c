// What the host reads of the user's position through the module while the sample airport is open,
// with kit fixes fed through the real location service that the module started.
#include <gtest/gtest.h>

#include "FlightScreensFixture.h"

namespace palvexa {
namespace {

using HostPosition = testing::FlightScreensTest;

TEST_F(HostPosition, WhileAnAirportIsOpenOnlyOutdoorFixesReachTheHost) {
    const auto& places = testing::SampleFlights::get().places.places;
    auto& module = IndoorModule::shared();
    EXPECT_FALSE(module.getUserPosition()) << "before any fix";

    kitFixAt(places.at(0)->idPoi());
    ASSERT_TRUE(userPosition());
    ASSERT_EQ(userPosition()->status, InLocation::Status::indoor);
    EXPECT_FALSE(module.getUserPosition()) << "an indoor fix stores nothing for the host";

    kitFixOutdoors();
    const auto outdoors = module.getUserPosition();
    ASSERT_TRUE(outdoors);
    EXPECT_EQ(outdoors->at(PositionKey::buildingId), platform::Value("-1"));
    EXPECT_EQ(outdoors->at(PositionKey::isIndoor), platform::Value(false));

    // Back inside, on another floor: the user moves on the map, the host keeps the outdoor fix.
    kitFixAt(places.at(1)->idPoi());
    ASSERT_EQ(userPosition()->status, InLocation::Status::indoor);
    EXPECT_EQ(userPosition()->floorLevel, places.at(1)->level());
    EXPECT_EQ(module.getUserPosition(), outdoors);
}

}  // namespace
}  // namespace palvexa
