/*
 * Tests device, application, network and localization state, most of it held in process-wide
 * objects. Tests therefore set the state they depend on first, and many put it back at the end.
 * Notifications are observed through the default centre, either with Recorder or with a direct
 * observer. Host readings come from a scratch folder standing in for sysfs, and the reachability
 * test uses a ManualExecutor to decide when main-queue deliveries happen.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ScratchFolder.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LocalizedFormats.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Uuid.h"

namespace platform {
namespace {

// Records the names posted on the default centre while alive.
class Recorder {
public:
    // Each callback captures `this`, so the recorder must stay at one address until its destructor
    // has removed the observers.
    explicit Recorder(std::vector<std::string> names) {
        for (const auto& name : names) {
            tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const Notification& n) { seen.push_back(n.name); }));
        }
    }
    ~Recorder() {
        for (const auto& token : tokens_) NotificationCenter::defaultCenter().removeObserver(token);
    }
    std::vector<std::string> seen;

private:
    // One token for each name, kept because removal needs it.
    std::vector<ObserverToken> tokens_;
};

TEST(FoundationDeviceState, BatteryIsUnknownUntilMonitoredAndChangesAreAnnounced) {
    auto& device = Device::current();
    Recorder recorder({kBatteryLevelDidChangeNotification, kPowerStateDidChangeNotification});
    device.setBatteryMonitoringEnabled(false);
    // A level set while monitoring is off is stored but neither readable nor announced: the getter
    // answers -1 until monitoring is enabled, and then 0.5.
    device.setBatteryLevel(0.5f);
    EXPECT_EQ(device.batteryLevel(), -1.0f);
    EXPECT_TRUE(recorder.seen.empty());
    device.setBatteryMonitoringEnabled(true);
    EXPECT_EQ(device.batteryLevel(), 0.5f);
    device.setBatteryLevel(0.42f);
    // Inverting the current value guarantees a real change whatever an earlier test left. The two
    // names expected below also show that enabling monitoring posted nothing by itself.
    device.setLowPowerModeEnabled(!device.isLowPowerModeEnabled());
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{kBatteryLevelDidChangeNotification, kPowerStateDidChangeNotification}));
    device.setBatteryMonitoringEnabled(false);
    device.setLowPowerModeEnabled(false);
}

// Builds a small imitation of the sysfs tree and changes its files between calls to show that
// readings are not cached.
TEST(FoundationDeviceState, BatteryAndWiFiAreReadFromTheHostAtEachCall) {
    testing::ScratchFolder sysfs;
    const auto battery = sysfs.path() / "class/power_supply/BAT0";
    const auto wireless = sysfs.path() / "class/net/wlan0";
    std::filesystem::create_directories(battery);
    // The "wireless" subfolder is what sets wlan0 apart from eth0, which is up but must not count
    // as WiFi.
    std::filesystem::create_directories(wireless / "wireless");
    std::filesystem::create_directories(sysfs.path() / "class/net/eth0");
    auto write = [](const std::filesystem::path& file, const std::string& text) {
        ASSERT_TRUE(files::writeAtomically(file, text));
    };
    write(sysfs.path() / "class/net/eth0/flags", "0x1003\n");  // up, but not wireless
    // The lowest flag bit means that the interface is up: 0x1002 has it clear, and 0x1003 further
    // down has it set.
    write(wireless / "flags", "0x1002\n");
    write(battery / "capacity", "57\n");
    auto& device = Device::current();
    device.setSysfsRoot(sysfs.path());
    // Drops any level set by an earlier test; an explicit level takes precedence over the host's
    // capacity file.
    device.setBatteryLevel(std::nullopt);
    device.setBatteryMonitoringEnabled(true);
    EXPECT_FLOAT_EQ(device.batteryLevel(), 0.57f);
    EXPECT_FALSE(device.isWiFiEnabled());

    // No setter is called between these writes and the checks, so the new values can only come
    // from reading the files again.
    write(battery / "capacity", "40\n");
    write(wireless / "flags", "0x1003\n");
    EXPECT_FLOAT_EQ(device.batteryLevel(), 0.40f);
    EXPECT_TRUE(device.isWiFiEnabled());

    // The explicit 0.9 hides the host's 40 percent, and clearing it brings the host value back.
    device.setBatteryLevel(0.9f);
    EXPECT_FLOAT_EQ(device.batteryLevel(), 0.9f);
    device.setBatteryLevel(std::nullopt);
    EXPECT_FLOAT_EQ(device.batteryLevel(), 0.40f);
    device.setBatteryMonitoringEnabled(false);
    // The device object outlives the scratch folder, so it must not keep pointing there.
    device.setSysfsRoot("/sys");
}

TEST(FoundationDeviceState, VendorIdentifierIsStableForTheInstall) {
    testing::ScratchFolder scratch;
    auto& device = Device::current();
    device.setIdentifierForVendor("");
    const auto first = device.identifierForVendor();
    // The text form of a UUID has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(device.identifierForVendor(), first);
    // A damaged stored identifier is replaced by a fresh one.
    const std::string damaged(36, 'x');
    ASSERT_TRUE(files::writeAtomically(FileLocations::libraryFolder() / "Device/identifierForVendor", damaged));
    device.setIdentifierForVendor("");
    const auto replaced = device.identifierForVendor();
    EXPECT_TRUE(uuidBytes(replaced).has_value()) << replaced;
    EXPECT_NE(replaced, first);
    device.setIdentifierForVendor("F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
    EXPECT_EQ(device.identifierForVendor(), "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
}

TEST(FoundationDeviceState, AppTransitionsPostTheirNotificationsInOrder) {
    auto& app = Application::shared();
    // Set before the recorder exists, so a transition caused by this line is not among the
    // recorded names.
    app.setState(Application::State::Active);
    Recorder recorder({kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                       kApplicationWillEnterForegroundNotification, kApplicationDidBecomeActiveNotification});
    app.setState(Application::State::Background);
    app.setState(Application::State::Active);
    // Repeating the current state posts nothing: three calls yield four names, two for each real
    // transition.
    app.setState(Application::State::Active);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{
                  kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                  kApplicationWillEnterForegroundNotification, kApplicationDidBecomeActiveNotification}));
}

TEST(FoundationReachability, StartedMonitorsAnnounceChangesOnTheMainQueue) {
    ManualExecutor executor;
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    auto monitor = Reachability::forInternetConnection();
    auto silent = Reachability::forInternetConnection();
    std::vector<NetworkStatus> seen;
    // Observes only notifications whose object is `monitor`, which is also what makes the cast in
    // the callback valid.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kReachabilityChangedNotification, monitor.get(),
        [&](const Notification& n) { seen.push_back(static_cast<const Reachability*>(n.object)->currentStatus()); });
    ASSERT_TRUE(monitor->startNotifier());
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    EXPECT_TRUE(seen.empty()) << "delivered on the main queue, not in place";
    executor.runUntilIdle();
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);  // no change, no notification
    executor.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<NetworkStatus>{NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN}));
    // A monitor that was never started still answers queries; the network is on WWAN at this
    // point, so WiFi is false.
    EXPECT_FALSE(silent->isReachableViaWiFi());
    monitor->stopNotifier();
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    executor.runUntilIdle();
    // The change to WiFi came after stopNotifier, so the count stays at two.
    EXPECT_EQ(seen.size(), 2u);
    // Started again, it announces each change once.
    ASSERT_TRUE(monitor->startNotifier());
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    executor.runUntilIdle();
    // Exactly one more than before: a registration left over from the first start would have made
    // it four.
    EXPECT_EQ(seen.size(), 3u);
    monitor->stopNotifier();
    NotificationCenter::defaultCenter().removeObserver(token);
}

// At 23:40 GMT a conversion to a zone further east would show the 18th, so the expected 17 proves
// that GMT is used. The two languages differ in whether month or day comes first.
TEST(FoundationLocalization, ShortDatesFollowTheFirstLanguageInGmt) {
    const double lateEvening = 1'797'550'800;  // 2026-12-17T23:40:00Z, already the 18th east of GMT
    setPreferredLanguages({"en-US"});
    EXPECT_EQ(shortDateText(lateEvening), "12/17/26");
    setPreferredLanguages({"es-ES"});
    EXPECT_EQ(shortDateText(lateEvening), "17/12/26");
    setPreferredLanguages({});
}

// Both '-' and '_' end the code. A first entry that begins with the separator gives no code at
// all, even though a usable "en" follows it.
TEST(FoundationLocalization, TheLanguageCodeIsTheFirstLanguageWithoutItsRegion) {
    const std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> cases{
        {{"es-ES", "en"}, "es"},
        {{"en_GB"}, "en"},
        {{"fr"}, "fr"},
        {{"-GB", "en"}, std::nullopt},
        {{""}, std::nullopt}};
    for (const auto& [languages, code] : cases) {
        setPreferredLanguages(languages);
        // The failure message calls front(), so each case needs at least one language in its list.
        EXPECT_EQ(preferredLanguageCode(), code) << languages.front();
    }
    setPreferredLanguages({});
}

TEST(FoundationLocalization, MediumDatesFollowTheFirstLanguageInTheDevicesTimeZone) {
    const double lateEvening = 1'797'550'800;  // 2026-12-17T23:40:00Z, already the 18th in Madrid
    // Madrid is one hour ahead of GMT in December, so 23:40 on the 17th becomes 0:40 on the 18th.
    dates::setDeviceTimeZone("Europe/Madrid");
    setPreferredLanguages({"en-US"});
    EXPECT_EQ(mediumDateText(lateEvening), "Dec 18, 2026");
    EXPECT_EQ(mediumDateShortTimeText(lateEvening), "Dec 18, 2026, 12:40\u202FAM");
    setPreferredLanguages({"es-ES"});
    EXPECT_EQ(mediumDateText(lateEvening), "18 dic 2026");
    EXPECT_EQ(mediumDateShortTimeText(lateEvening), "18 dic 2026, 0:40");
    // The same instant falls back to the 17th once the zone changes, so the zone is consulted at
    // the time of the call.
    dates::setDeviceTimeZone("UTC");
    EXPECT_EQ(mediumDateText(lateEvening), "17 dic 2026");
    setPreferredLanguages({});
    dates::setDeviceTimeZone("");
}

// Each key shows one step of the search: "Gate" is in the French table, "Exit" is missing there
// and comes from the Spanish one, and "Security" is in neither and comes back unchanged.
TEST(FoundationLocalization, LooksUpByEnglishTextInPreferredLanguageOrder) {
    testing::ScratchFolder scratch;
    auto& texts = Localization::shared();
    texts.clear();
    files::writeAtomically(scratch.path() / "es.json", std::string_view(R"({"Gate": "Puerta", "Exit": "Salida"})"));
    files::writeAtomically(scratch.path() / "fr.json", std::string_view(R"({"Gate": "Porte"})"));
    ASSERT_TRUE(texts.loadTables(scratch.path()));

    setPreferredLanguages({"fr-FR", "es-ES"});
    EXPECT_EQ(localized("Gate"), "Porte");
    EXPECT_EQ(localized("Exit"), "Salida");
    EXPECT_EQ(localized("Security"), "Security");
    setPreferredLanguages({});
    // An empty preference list reads as English. No English table was loaded, so the key itself is
    // the text.
    EXPECT_EQ(preferredLanguages(), std::vector<std::string>{"en"});
    EXPECT_EQ(localized("Gate"), "Gate");

    // The value is a number instead of text, which makes the load fail; the error must name the
    // file at fault among the three in the folder.
    files::writeAtomically(scratch.path() / "it.json", std::string_view(R"({"Gate": 3})"));
    Error error;
    EXPECT_FALSE(texts.loadTables(scratch.path(), &error));
    EXPECT_NE(error.localizedDescription().find("it.json"), std::string::npos);
    texts.clear();
}

}  // namespace
}  // namespace platform
