/*
 * Turns phone status callbacks into protobuf envelopes and checks what reaches the creator's
 * delegate. A battery level gives one message, while a network change gives two, the connection
 * flag first and the network name second. The delegate is held weakly, so each test that expects
 * messages keeps its own strong reference to the recorder. A manual executor supplies the clock,
 * which lets timestamps be compared exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Location/OBNMOrbenaMessageCreator.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

struct Recorder : OBNMessageCreatorDelegate {
    // Stores a copy, so the messages can be read after the callback has returned.
    void messageCreated(const OBNMOrbenaMessage& message) override { messages.push_back(message); }
    std::vector<OBNMOrbenaMessage> messages;
};

TEST(MessageCreator, BatteryLevelBecomesOneStatusEnvelope) {
    platform::ManualExecutor executor;
    auto recorder = std::make_shared<Recorder>();
    OBNMOrbenaMessageCreator creator;
    creator.delegate = recorder;
    creator.onBatteryLevelChanged(57);
    ASSERT_EQ(recorder->messages.size(), 1u);
    const OBNMOrbenaMessage& message = recorder->messages[0];
    EXPECT_EQ(message.timestamp(), static_cast<std::uint64_t>(executor.clock().millisecondsSince1970()));
    EXPECT_EQ(message.status().batterylevel().level(), 57u);
    EXPECT_EQ(message.mac(), 0u);
    EXPECT_EQ(message.buildingid(), 0);
}

TEST(MessageCreator, NetworkChangeBecomesTwoFeatureEnvelopesInOrder) {
    platform::ManualExecutor executor;
    auto recorder = std::make_shared<Recorder>();
    OBNMOrbenaMessageCreator creator;
    creator.delegate = recorder;
    creator.onNetworkReachabilityChanged(false, "MOBILE");
    ASSERT_EQ(recorder->messages.size(), 2u);
    const OBNMFeature& connected = recorder->messages[0].status().feature();
    EXPECT_EQ(connected.feature(), OBNMFeature::WIFI_CONNECTED_TO_NETWORK);
    // An unset bool field also reads as false, so the value case must show that active was really
    // set before its value means anything.
    ASSERT_EQ(connected.value_case(), OBNMFeature::kActive);
    EXPECT_FALSE(connected.active());
    const OBNMFeature& network = recorder->messages[1].status().feature();
    EXPECT_EQ(network.feature(), OBNMFeature::ACTIVE_NETWORK);
    ASSERT_EQ(network.value_case(), OBNMFeature::kSValue);
    EXPECT_EQ(network.svalue(), "MOBILE");
}

TEST(MessageCreator, WithoutDelegateNothingIsBuilt) {
    OBNMOrbenaMessageCreator creator;
    {
        // The only strong reference ends with this block, so the creator is left with an expired
        // delegate. Both callbacks below must cope with that.
        auto gone = std::make_shared<Recorder>();
        creator.delegate = gone;
    }
    creator.onBatteryLevelChanged(10);
    creator.onNetworkReachabilityChanged(true, "WIFI");
    EXPECT_TRUE(creator.delegate.expired());
}

// In C++ a string literal converts to bool in preference to std::string, so an overload taking
// bool could win without a compile error. The value case shows that the text was kept.
TEST(MessageCreator, TextLiteralsMakeTextFeatures) {
    OBNMFeature feature = OBNMOrbenaMessageCreator::createFeatureWithFeatureType(OBNMFeature::ACTIVE_NETWORK, "WIFI");
    EXPECT_EQ(feature.value_case(), OBNMFeature::kSValue);
    EXPECT_EQ(feature.svalue(), "WIFI");
}

}  // namespace
