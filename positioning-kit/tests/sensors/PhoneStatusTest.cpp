/*
 * Follows battery and network changes from the platform through the phone status listener to a
 * subscriber. Starting the listener reports the current values once, later changes are reported as
 * they come, and stopping it ends the reports. One test puts the message creator in the
 * subscriber's place and checks the envelopes that come out. Reports are read after the executor
 * has run the queue. Battery level and reachability belong to the whole process, so the fixture
 * sets both before each of its tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Location/Internal/Sensors/OBNPhoneStatusListener.h"
#include "Location/Internal/Sensors/OBNPhoneStatusUtils.h"
#include "Location/OBNMOrbenaMessageCreator.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

struct Reports : OBNPhoneStatusSubscriber {
    void onBatteryLevelChanged(std::int32_t level) override { battery.push_back(level); }
    void onNetworkReachabilityChanged(bool viaWiFi, const std::string& network) override {
        networks.emplace_back(viaWiFi, network);
    }
    std::vector<std::int32_t> battery;
    // Pairs the Wi-Fi flag with the network name, because the flag alone can't tell mobile data
    // from no connection.
    std::vector<std::pair<bool, std::string>> networks;
};

class PhoneStatusTest : public ::testing::Test {
protected:
    // Sets known values before a test starts the listener, since the first report carries whatever
    // the platform holds then. A level of 0.57 is reported as 57.
    void SetUp() override {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::Device::current().setBatteryMonitoringEnabled(true);
        platform::Device::current().setBatteryLevel(0.57f);
        listener.delegate = reports;
    }
    // Runs after tests that have already stopped the listener as well, so stopping twice has to be
    // harmless.
    void TearDown() override { listener.stop(); }

    // Declared first and therefore destroyed last, so the executor outlives the listener that
    // works with it.
    platform::ManualExecutor executor;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    OBNPhoneStatusListener listener;
};

TEST_F(PhoneStatusTest, StartReportsBothValuesOnce) {
    listener.start();
    // The first reports are expected once the queue has run, one for each value.
    executor.runUntilIdle();
    EXPECT_EQ(reports->battery, std::vector<std::int32_t>{57});
    ASSERT_EQ(reports->networks.size(), 1u);
    EXPECT_EQ(reports->networks[0], std::make_pair(true, std::string("WIFI")));
}

TEST_F(PhoneStatusTest, ChangesAreReportedUntilStop) {
    listener.start();
    executor.runUntilIdle();
    platform::Device::current().setBatteryLevel(1.0f);
    // A negative level is scaled like any other and neither clamped nor skipped: -1.0 is reported
    // as -100.
    platform::Device::current().setBatteryLevel(-1.0f);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    // The queue runs before the network changes again, so this report is made while mobile data is
    // still the current state.
    executor.runUntilIdle();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    executor.runUntilIdle();
    EXPECT_EQ(reports->battery, (std::vector<std::int32_t>{57, 100, -100}));
    ASSERT_EQ(reports->networks.size(), 3u);
    EXPECT_EQ(reports->networks[1], std::make_pair(false, std::string("MOBILE")));
    EXPECT_EQ(reports->networks[2], std::make_pair(false, std::string("NOT_CONNECTED")));

    listener.stop();
    platform::Device::current().setBatteryLevel(0.2f);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    // Running the queue after the stop gives a late report the chance to show up; the counts must
    // stay at three.
    executor.runUntilIdle();
    EXPECT_EQ(reports->battery.size(), 3u);
    EXPECT_EQ(reports->networks.size(), 3u);
}

struct Recorded : OBNMessageCreatorDelegate {
    void messageCreated(const OBNMOrbenaMessage& message) override { messages.push_back(message); }
    std::vector<OBNMOrbenaMessage> messages;
};

TEST_F(PhoneStatusTest, ReportsBecomeStatusMessagesThroughTheCreator) {
    auto creator = std::make_shared<OBNMOrbenaMessageCreator>();
    auto recorded = std::make_shared<Recorded>();
    creator->delegate = recorded;
    // Replaces the subscriber from SetUp before the start, so the creator gets the first reports.
    // The local pointer keeps it alive for the test.
    listener.delegate = creator;
    listener.start();
    executor.runUntilIdle();
    // One message comes from the battery level and two from the network, in that order. The flag
    // is true because SetUp chose Wi-Fi.
    ASSERT_EQ(recorded->messages.size(), 3u);
    EXPECT_EQ(recorded->messages[0].status().batterylevel().level(), 57u);
    EXPECT_TRUE(recorded->messages[1].status().feature().active());
    EXPECT_EQ(recorded->messages[2].status().feature().svalue(), "WIFI");
}

TEST(PhoneStatusUtils, AnswersTheFixedAndPlatformValues) {
    EXPECT_TRUE(OBNPhoneStatusUtils::ble() && OBNPhoneStatusUtils::gyro() && OBNPhoneStatusUtils::compass());
    EXPECT_EQ(OBNPhoneStatusUtils::activeLocationProvider(), "HIGH_ACCURACY");
    std::string state = OBNPhoneStatusUtils::wifiSensorState();
    // The test doesn't set this state, so either answer is accepted, but no other text.
    EXPECT_TRUE(state == "WIFI_STATE_ENABLED" || state == "WIFI_STATE_DISABLED");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    // Mobile data counts as disconnected here, because the question is about Wi-Fi and not about
    // being online.
    EXPECT_EQ(OBNPhoneStatusUtils::wifiConnectedToNetwork(), "DISCONNECTED");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(OBNPhoneStatusUtils::wifiConnectedToNetwork(), "CONNECTED");
    platform::Device::current().setLowPowerModeEnabled(true);
    EXPECT_TRUE(OBNPhoneStatusUtils::powerSave());
    // Low power mode is a setting of the shared device, so turning it off again also restores it
    // for later tests.
    platform::Device::current().setLowPowerModeEnabled(false);
    EXPECT_FALSE(OBNPhoneStatusUtils::powerSave());
}

}  // namespace
