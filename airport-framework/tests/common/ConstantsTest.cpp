// Shared constants, read-API settings, module errors, notifications and the analytics bridge.
#include <fstream>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/CartoHexColor.h"
#include "Common/Constants.h"
#include "Common/ModuleErrors.h"
#include "Common/ModuleNotifications.h"
#include "Common/ReadApiSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

// Comparing addresses shows which member of settings was returned, even if two environments held
// equal contents. A bundle that matches no listed app exactly gets development.
TEST(ReadApiEnvironments, ChosenByExactBundleIdentifier) {
    const ReadApiSettings settings;
    // The sizes are asserted first because an empty list would make the loops below add no cases
    // and the test would pass without checking it.
    ASSERT_EQ(settings.productionApps.size(), 2u);
    ASSERT_EQ(settings.stagingApps.size(), 2u);
    struct Case {
        std::string bundle;
        // Points into settings, which therefore has to outlive the cases.
        const ReadApiEnvironment* expected;
    };
    std::vector<Case> cases{{"", &settings.development},
                            {"org.example.unknown", &settings.development},
                            {"com.talvimo.Airports.dev", &settings.development}};
    for (const auto& app : settings.productionApps) {
        cases.push_back({app, &settings.production});
        // The upper-cased copy differs from the listed app in letter case alone and must fall
        // through to development. This needs a lower-case letter in each production entry, or the
        // two cases would contradict each other.
        std::string upper = app;
        // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        cases.push_back({upper, &settings.development});
    }
    for (const auto& app : settings.stagingApps) cases.push_back({app, &settings.staging});
    for (const auto& [bundle, expected] : cases) {
        EXPECT_EQ(&settings.environmentFor(bundle), expected) << bundle;
    }
}

TEST(ReadApiEnvironments, DefaultsHaveTheirFormAndFilesOverrideThem) {
    const ReadApiSettings defaults;
    // Only the lengths are pinned, so a secret replaced by another of the same length still
    // passes.
    EXPECT_EQ(defaults.production.secret.size(), 128u);
    EXPECT_EQ(defaults.staging.secret.size(), 127u);
    EXPECT_EQ(defaults.development.secret.size(), 92u);
    for (const auto* environment : {&defaults.production, &defaults.staging, &defaults.development}) {
        EXPECT_TRUE(environment->baseAddress.starts_with("https://"));
        EXPECT_TRUE(environment->baseAddress.ends_with("/api"));
    }

    platform::testing::ScratchFolder folder;
    const auto file = folder.path() / "read-api.conf";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before loadFromFile reads it. A named stream would need closing first.
    std::ofstream(file) << "# local server\ndevelopment_url = http://127.0.0.1:9/api\nstaging_apps = a.b, c.d\n"
                           "development_secret =\n";
    const auto loaded = ReadApiSettings::loadFromFile(file, defaults);
    EXPECT_EQ(loaded.development.baseAddress, "http://127.0.0.1:9/api");
    // The file names this key with nothing after the equals sign, and the default survives: an
    // empty value does not overwrite.
    EXPECT_EQ(loaded.development.secret, defaults.development.secret);
    // A list in the file replaces the default list instead of extending it, and the blank after
    // the comma is trimmed.
    EXPECT_EQ(loaded.stagingApps, (std::vector<std::string>{"a.b", "c.d"}));
    EXPECT_EQ(&loaded.environmentFor("c.d"), &loaded.staging);
}

TEST(Constants, IconTablesAndLanguages) {
    EXPECT_EQ(Constants::supportedLanguage(), (std::vector<std::string>{"es", "en", "eu", "gl"}));
    const auto& icons = Constants::idToIconDict();
    EXPECT_EQ(icons.size(), 69u);
    // Two ids may share one icon. A missing id makes at() throw, which fails the test instead of
    // inserting an empty entry.
    EXPECT_EQ(icons.at(16), icons.at(17));
    EXPECT_EQ(icons.at(31), icons.at(67));
    EXPECT_EQ(icons.at(43), "pc_017");
    EXPECT_EQ(icons.at(69), "pp_72");
    const auto& categories = Constants::catIdToIconDict();
    EXPECT_EQ(categories.size(), 27u);
    EXPECT_EQ(categories.at(27), "Servicios_pasajero_T");
    EXPECT_FALSE(categories.contains(28));
}

TEST(Constants, PaletteFromTextAndComponentsAgree) {
    // Both colours can be empty when their text does not parse, so they are asserted before being
    // dereferenced below.
    ASSERT_TRUE(Constants::Color::searchTextColoer);
    ASSERT_TRUE(Constants::Color::greenIcon);
    EXPECT_EQ(*Constants::Color::searchTextColoer, Constants::Color::greyDensoAa);
    EXPECT_EQ(*Constants::Color::greenIcon, Constants::Color::greenTextAa);
    EXPECT_DOUBLE_EQ(Constants::Color::lightGreySeparator.alpha, 0.08);

    // Refused in turn: six digits without an alpha pair, a text without the leading hash, and one
    // of the right length whose first pair is not hexadecimal.
    EXPECT_FALSE(colorFromCartoHex("#72a300"));
    EXPECT_FALSE(colorFromCartoHex("72a300ffff"));
    EXPECT_FALSE(colorFromCartoHex("#zz000000"));
    // Alpha is the last pair. Read with alpha first, ff 00 00 ff would come out as opaque blue
    // instead of red.
    EXPECT_EQ(colorFromCartoHex("#ff0000ff"), platform::ui::Color::rgb255(255, 0, 0));
}

TEST(ModuleErrors, RawValuesDomainsAndTexts) {
    // Raw values outside the enumeration give an empty result, not a cast to a meaningless
    // enumerator; here 2 is just past the end while 1 is still accepted.
    EXPECT_FALSE(openPoiErrorFromRaw(2));
    EXPECT_FALSE(openCategoryListErrorFromRaw(2));
    EXPECT_FALSE(createFlightErrorFromRaw(9));
    EXPECT_FALSE(createFlightErrorFromRaw(-1));
    EXPECT_EQ(openPoiErrorFromRaw(1), OpenPoiError::requestFailed);

    // The domain is built from the module and type names, and the code is the raw value, so
    // callers can map it back with the matching FromRaw function.
    const auto bridged = toError(OpenCategoryListError::categoryNotFound);
    EXPECT_EQ(bridged.domain, "Palvexa.OpenCategoryListError");
    EXPECT_EQ(bridged.code, 1);
    EXPECT_TRUE(bridged.userInfo.empty());
    EXPECT_EQ(toError(CreateFlightError::missingEstado).domain, "Palvexa.CreateFlightError");

    // The localization table is shared by the process. With it empty, each lookup falls back to
    // the key, which is the English text expected below.
    platform::Localization::shared().clear();
    EXPECT_EQ(localizedDescription(*createFlightErrorFromRaw(5)), "Key missing: aeropuertoOrigenNombre");
    EXPECT_EQ(localizedDescription(OpenCategoryListError::categoryNotFound), "Category don't exist");
    platform::setPreferredLanguages({"es-ES"});
    // Only the prefix is looked up, trailing blank included; the field name is appended
    // untranslated. So "Key missing: " plus codCia becomes "Falta la clave: codCia". The table
    // "es" serves the preferred language es-ES.
    platform::Localization::shared().setTable("es", {{"Key missing: ", "Falta la clave: "}});
    EXPECT_EQ(localizedDescription(CreateFlightError::missingCodCia), "Falta la clave: codCia");
    platform::Localization::shared().clear();
}

TEST(ModuleNotifications, PayloadsReachObservers) {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::vector<AirportsDBCache> changes;
    std::vector<FlightTicketState> states;
    // The lambda holds a reference to a local vector, so the observer must be removed before the
    // test returns. A payload that from() cannot read is skipped and shows up as a missing
    // element.
    const auto cacheToken = center.addObserver(AirportsDBCache::changed, nullptr, [&](const auto& notification) {
        if (auto change = AirportsDBCache::from(notification)) changes.push_back(*change);
    });
    const auto ticketToken =
        center.addObserver(FlightTicketStateNotification::changed, nullptr, [&](const auto& notification) {
            if (auto state = FlightTicketStateNotification::from(notification)) states.push_back(*state);
        });
    AirportsDBCache{AirportsDBCache::Kind::added, "LEMD"}.post();
    AirportsDBCache{AirportsDBCache::Kind::delete_, "LEBL"}.post();
    FlightTicketStateNotification::post(FlightTicketState::open);
    FlightTicketStateNotification::post(FlightTicketState::close);
    center.removeObserver(cacheToken);
    center.removeObserver(ticketToken);
    // Vector equality checks the order of delivery as well as the contents.
    EXPECT_EQ(changes, (std::vector<AirportsDBCache>{{AirportsDBCache::Kind::added, "LEMD"},
                                                     {AirportsDBCache::Kind::delete_, "LEBL"}}));
    EXPECT_EQ(states, (std::vector<FlightTicketState>{FlightTicketState::open, FlightTicketState::close}));
}

// Copies each event, so the test can inspect it after the sending call has returned.
struct RecordingSink : AnalyticsSink {
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
};

TEST(AnalyticsBridge, EventsReachOnlyARegisteredSinkUnchanged) {
    // The registered sink is static state, so the test starts by clearing it; the next event then
    // has nowhere to go.
    _IndoorAnalytics::registerSink(nullptr);
    _IndoorAnalytics::sendScreenAnalytics({{"screenName", "buscador:puntos de interes"}});  // dropped

    // The test keeps its own share of the sink, so the events stay readable after
    // registerSink(nullptr).
    auto sink = std::make_shared<RecordingSink>();
    _IndoorAnalytics::registerSink(sink);
    // The empty icao is there to show that empty values are passed on, not filtered out.
    const platform::Value::Dictionary screen{{"screenName", "buscador:puntos de interes"}, {"icao", ""}};
    _IndoorAnalytics::sendScreenAnalytics(screen);
    _IndoorAnalytics::sendAnalytics("route_start", {});
    _IndoorAnalytics::registerSink(nullptr);
    _IndoorAnalytics::sendAnalytics("after", {});

    // Four events were sent, but the first and the last had no sink. The assertion also guards the
    // indexing below.
    ASSERT_EQ(sink->events.size(), 2u);
    // Screen events carry the fixed name "view", while sendAnalytics passes on the caller's name.
    EXPECT_EQ(sink->events[0].first, "view");
    EXPECT_EQ(sink->events[0].second, screen);
    EXPECT_EQ(sink->events[1].first, "route_start");
}

TEST(AnalyticsBridge, GuardedBlockTurnsAnExceptionIntoAnError) {
    // Recognisable starting values: success must leave them alone, and failure must replace both,
    // turning code 7 into 0.
    platform::Error error("untouched", 7);
    EXPECT_TRUE(_IndoorAnalytics::catchException([] {}, &error));
    EXPECT_EQ(error.domain, "untouched");

    // The exception's type name becomes the domain and its what() text the description.
    EXPECT_FALSE(_IndoorAnalytics::catchException([] { throw std::out_of_range("index 9"); }, &error));
    EXPECT_EQ(error.domain, "std::out_of_range");
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.localizedDescription(), "index 9");
    // A caller that needs no details may pass a null error; the exception is still caught and
    // reported by the false result.
    EXPECT_FALSE(_IndoorAnalytics::catchException([] { throw std::runtime_error("x"); }, nullptr));
}

}  // namespace
}  // namespace palvexa
