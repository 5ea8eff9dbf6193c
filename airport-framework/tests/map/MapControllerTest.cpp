// The shared map controller over the sample airport, loaded by the real data manager from the
// loopback read API, with positions fed through the real location service, on virtual time. Two
// test screens borrow the controller in turn; each moment is rendered into pictures/map/.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "ServedReadApi.h"
#include "SampleAirport.h"
#include "ViewControllers/Map/Debug/GrafoInfoView.h"
#include "ViewControllers/Map/Debug/GrafoListener.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/LocationServiceForMap.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/URLOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/DeviceState.h"
#include "platform/map/MapRenderer.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Traits.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::NTMapPos;
using platform::ui::ShownViews;

constexpr std::int64_t kT1 = 1, kT2 = 2;
constexpr std::int64_t kT1Arrivals = 101, kT2Arrivals = 201;

// Runs the task on the main queue and returns once it is done, so tasks may capture locals by
// reference and results can be checked right after. An ASSERT inside a task leaves only that task,
// not the test.
void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }

// The kit as the location service drives it; fixes are delivered as the kit would, on the main queue.
struct ScriptedKit : KitLocationSource {
    // Weak, so the kit does not keep the location service alive; a fix delivered after the service
    // is gone is dropped.
    std::weak_ptr<KitLocationDelegate> delegate;
    void setDelegate(std::weak_ptr<KitLocationDelegate> d) override { delegate = std::move(d); }
    void requestLocationUpdates(const OBNLocationRequest&) override {}
    void removeUpdates() override {}
    // Longitude comes first here, latitude first in the kit's coordinate, so the two are swapped
    // on the way in. Building and floor are the kit's identifiers, not the airport's.
    void deliver(double lon, double lat, const std::string& building, const std::string& floor) {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{lat, lon}, building);
        point->floorIdentifier = floor;
        point->isOutdoor = false;
        const OBNLocation fix(0, point, 0, 0, 1, 6.0f, "kit");
        onMain([&] {
            if (auto d = delegate.lock()) d->kitDidUpdateLocation(fix);
        });
    }
};

// The open airport and its geofence sessions from the test's data manager, as the process wires them.
class StoreAirportData : public LocationAirportData {
public:
    // The container pointer shares ownership with the manager while pointing at its member, so
    // holding the container keeps the manager alive. The lambda holds the manager too. The
    // parameter is copied into manager_, not moved, because the following initialisers still use
    // it.
    explicit StoreAirportData(std::shared_ptr<DataManager> manager)
        : manager_(manager),
          services_(std::make_shared<const GeofenceServices>(GeofenceServices{
              std::shared_ptr<platform::PersistentContainer>(manager, &manager->container()), manager->backMOC(),
              [manager](const std::string& icao, std::optional<std::vector<std::int64_t>> live, auto completion) {
                  manager->catchOrUpdateGeofences(icao, std::move(live), std::move(completion));
              },
              nullptr})) {}

    // Pairs the airport's own building and level ids with the kit's ids, which lets the service
    // translate a kit fix into an airport level. With no open airport the answer is empty.
    std::optional<OpenAirport> openAirport() const override {
        const auto airport = manager_->crtAirport();
        if (!airport) return std::nullopt;
        std::vector<AirportBuilding> buildings;
        for (const auto& building : airport->buildings()) {
            AirportBuilding entry{AirportBuildingId{building->idBuilding()}, KitBuildingId{building->orbenaID()}, {}};
            for (const auto& level : building->levels()) {
                entry.levels.push_back({AirportLevelId{level->idLevel()}, KitFloorId{level->orbenaID()}});
            }
            buildings.push_back(std::move(entry));
        }
        return OpenAirport{airport->icao(), std::move(buildings), manager_->airportBuilGeoForID()};
    }
    void currentGeofence(const std::string& icao, std::function<void(GeofenceManager)> completion) override {
        GeofenceManager::currentGeofence(icao, services_, std::move(completion));
    }
    std::shared_ptr<AirportLite> makeAirportLite() override { return nullptr; }

private:
    std::shared_ptr<DataManager> manager_;
    std::shared_ptr<const GeofenceServices> services_;
};

struct SharedMapOnly : LocationScreens {
    explicit SharedMapOnly(std::shared_ptr<SharedMapController> shared) : shared(std::move(shared)) {}
    // Asks for the controller that already exists. controller() would make one, so a mere question
    // from the location service would create a map.
    std::shared_ptr<LocationMapScreen> sharedMap() const override { return shared->existing(); }
    std::shared_ptr<SharedMapController> shared;
};

struct FixtureCredentials : KitCredentials {
    OBNKitSettings kitSettings() const override { return {}; }
};

// The screens the map opens, recorded instead of presented until they exist.
struct RecordingScreens : MapScreens {
    // In the order asked, so a test can compare the whole history and notice a request made twice.
    std::vector<std::string> requests;
    void presentFirstLaunchInvitation(MainMapVController&) override { requests.push_back("invitation"); }
    void presentSettings(MainMapVController&) override { requests.push_back("settings"); }
    void presentTerminalAndFloorSelector(MainMapVController&) override { requests.push_back("selector"); }
};

// The fixture's store and location service, read as each controller is made, and its recorded screens.
struct FixtureMapNeighbours : MapControllerNeighboursSource {
    // The fixture builds this object while its manager and service are still null, because SetUp
    // assigns them later. The members are therefore references to the fixture's pointers; copies
    // taken here would stay null.
    FixtureMapNeighbours(const std::shared_ptr<DataManager>& manager,
                         const std::shared_ptr<MultisourceLocation>& service, std::shared_ptr<RecordingScreens> screens)
        : manager(manager), service(service), screens(std::move(screens)) {}
    // Called when a controller is made, so the fixture's manager and service must be assigned
    // before the first call to controller().
    MapControllerNeighbours mapControllerNeighbours() const override {
        return {manager, std::make_shared<LocationServiceForMap>(service), screens};
    }
    const std::shared_ptr<DataManager>& manager;
    const std::shared_ptr<MultisourceLocation>& service;
    std::shared_ptr<RecordingScreens> screens;
};

// A screen that borrows the shared map: the map view in one container, the overlay in another.
class BorrowingScreen : public platform::ui::ViewController {
public:
    void loadView() override {
        auto root = std::make_shared<platform::ui::View>(platform::ui::Screen::main().bounds());
        mapContainer = std::make_shared<platform::ui::View>(root->bounds());
        // Added after the map's container, so the overlay with the controls lies in front of the
        // map.
        visibleContainer = std::make_shared<platform::ui::View>(root->bounds());
        root->addSubview(mapContainer);
        root->addSubview(visibleContainer);
        setView(root);
    }
    void take(const std::shared_ptr<MainMapVController>& map) {
        // Loads this screen's view; until then the two containers are null.
        view();
        addChild(map);
        map->view()->setFrame(mapContainer->bounds());
        mapContainer->addSubview(map->view());
        map->visibleDummyView->setFrame(visibleContainer->bounds());
        visibleContainer->addSubview(map->visibleDummyView);
        // As in UIKit, addChild announces the coming move itself, but the container has to report
        // its completion, once the views are in place.
        map->didMove(this);
    }
    void give(const std::shared_ptr<MainMapVController>& map) {
        // The mirror of take(): the container announces the departure before the views go, and
        // removeFromParent reports its completion. Skipping a step would leave the controller with
        // a stale parent, and the next screen could not take it cleanly.
        map->willMove(nullptr);
        map->visibleDummyView->removeFromSuperview();
        map->view()->removeFromSuperview();
        map->removeFromParent();
    }
    std::shared_ptr<platform::ui::View> mapContainer, visibleContainer;
};

struct Rgb {
    int red, green, blue;
};

using testing::RecordingAnalytics;

// Wires the real data manager, location service and shared controller to a local server, a
// scripted kit and virtual time. SetUp leaves a downloaded, open airport, a running location
// service and a new controller that no screen has borrowed yet.
class MapControllerTest : public ::testing::Test {
protected:
    struct Sample {
        SampleAirport written;
        readapi::ReadApiDataset dataset;
    };
    // Made once per process, since writing and reading the airport is the same work for each test.
    // The process id in the folder's name keeps parallel runs apart. The folder is removed once
    // the dataset is read; the description in written remains for looking up ids.
    static const Sample& sample() {
        static const auto* made = [] {
            const auto folder =
                std::filesystem::temp_directory_path() / ("palvexa-map-controller-" + std::to_string(::getpid()));
            auto written = writeSampleAirport(folder.string() + "/", SampleAirportOptions::standard());
            auto* read = new Sample{written, readapi::ReadApiDataset::fromFolders({folder})};
            std::filesystem::remove_all(folder);
            return read;
        }();
        return *made;
    }

    platform::testing::ScratchFolder folder;
    std::unique_ptr<testing::ServedReadApi> server;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::unique_ptr<platform::testing::HardwareSandbox> sandbox;
    std::shared_ptr<DataManager> manager;
    std::shared_ptr<ScriptedKit> kit = std::make_shared<ScriptedKit>();
    std::shared_ptr<MultisourceLocation> service;
    std::shared_ptr<RecordingScreens> screens = std::make_shared<RecordingScreens>();
    // The test's one map controller, over the fixture's store, location service and recorded screens.
    std::shared_ptr<SharedMapController> shared =
        std::make_shared<SharedMapController>(std::make_shared<FixtureMapNeighbours>(manager, service, screens));
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> root;
    std::shared_ptr<BorrowingScreen> first = std::make_shared<BorrowingScreen>();
    std::shared_ptr<BorrowingScreen> second = std::make_shared<BorrowingScreen>();
    // The controller under test. Together with shared it keeps the controller alive, so releasing
    // it takes a reset here as well as a drop there.
    std::shared_ptr<MainMapVController> map;
    std::vector<std::string> console;
    std::vector<platform::Value::Dictionary> mapChanges;
    int requestsToClose = 0;

    // Server, virtual clock, hardware and network state come first, because the data manager
    // starts its requests as soon as it is asked for the airport. The service needs the manager,
    // and the controller, made last, reads both.
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Console::setSink([this](const std::string& line) { console.push_back(line); });
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = sample().dataset;
        server = std::make_unique<testing::ServedReadApi>(std::move(options));
        executor = std::make_unique<platform::ManualExecutor>();
        // A fixed starting time keeps the results independent of the machine's clock.
        executor->clock().setSecondsSince1970(1'797'000'000.0);
        sandbox = std::make_unique<platform::testing::HardwareSandbox>();
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        // Defaults outlast a test. Removing the key makes each test a first launch, whatever an
        // earlier one stored.
        platform::UserDefaults::standard().remove(MainMapVController::kFirstLaunchPRMSettingsKey);

        manager = DataManager::make();
        manager->getOrUpdateAirportInfo("TEST");
        const auto airportFolder = *DataManager::airportFolder("TEST");
        // To the end of every import the refresh starts: element points, waiting times and the catalogue
        // come on answers of their own, and one landing during a test would change what the map shows.
        ASSERT_TRUE(executor->runUntil(
            [&] {
                // Fetched again on each poll, because the row does not exist until the import has
                // stored it. It is tested before its flags are read.
                const auto stored = viewAirport("TEST");
                return manager->airportRequesting().empty() && std::filesystem::exists(airportFolder / "layers.json") &&
                       stored && stored->fileDownload() && stored->controls() && hasElementPoints("TEST") &&
                       platform::UserDefaults::standard().boolValue("udCatReady");
            },
            15.0));
        // The condition can turn true while work is still queued; this lets that work finish
        // before the airport is opened.
        executor->runUntilIdle();
        onMain([&] { manager->setCrtAirport(viewAirport("TEST")); });

        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedWhenInUse);
        // The shared controller holder already exists, but has no controller yet, so the service
        // finds no map until one is made at the end of SetUp.
        service = MultisourceLocation::make({kit, std::make_shared<StoreAirportData>(manager),
                                             std::make_shared<SharedMapOnly>(shared),
                                             std::make_shared<FixtureCredentials>()});
        // Lets the manager end the service's geofence session when a different airport is opened.
        manager->setGeofenceSessionHolder(service);
        // Positioning allowed and started before the map first appears.
        onMain([&] {
            service->becomeLocationManagerDelegate();
            service->setRequestIfNeed(true);
            service->startServices();
        });
        executor->runUntilIdle();
        auto& center = platform::NotificationCenter::defaultCenter();
        // Registered before the controller exists, so none of its announcements is missed. The
        // fixture itself is the observer's key, which is how TearDown removes both registrations
        // at once.
        center.addObserver(
            this, [this](const platform::Notification& n) { mapChanges.push_back(n.userInfo); },
            MainMapVController::MapDidChangedNotification);
        center.addObserver(
            this, [this](const platform::Notification&) { ++requestsToClose; }, "requestCloseNotification");

        onMain([&] {
            root = std::make_shared<platform::ui::ViewController>();
            window = std::make_shared<platform::ui::Window>();
            window->setRootViewController(root);
            window->makeKeyAndVisible();
            // Making the controller reads the manager and service through the neighbours, so it
            // cannot be moved above their creation.
            map = shared->controller();
        });
    }

    void TearDown() override {
        // A geofence session still being built would keep the next test's from starting.
        executor->runUntil([] { return !GeofenceManager::evaluating; }, 15.0);
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // The controller goes first, on the main queue, while the manager is still there: its
        // release reads the open airport again. The screens go with it, since a screen that still
        // has the map as a child would keep it alive.
        onMain([&] {
            map.reset();
            first.reset();
            second.reset();
            window.reset();
            root.reset();
            shared->drop();
        });
        service.reset();
        manager.reset();
        sandbox.reset();
        executor.reset();
        server.reset();
        // Last, because releasing the controller still writes to the console.
        Console::setSink(nullptr);
    }

    // Null both when the fetch fails and when no row matches. The row belongs to the view context,
    // so it is used on the main queue.
    std::shared_ptr<_Airport> viewAirport(const std::string& icao) {
        auto request = _Airport::fetchRequest();
        request.predicate = platform::KeyPath("icao") == icao;
        const auto rows = manager->container().viewContext()->fetch(request);
        return rows && !rows->empty() ? rows->front() : nullptr;
    }

    // The element points arrive in an answer of their own, so SetUp waits for them separately from
    // the airport's row.
    bool hasElementPoints(const std::string& icao) {
        auto request = _Plc::fetchRequest();
        request.predicate = platform::KeyPath("icao") == icao;
        const auto rows = manager->container().viewContext()->fetch(request);
        return rows && !rows->empty();
    }

    // A screen shown in the window borrows the map.
    void show(const std::shared_ptr<BorrowingScreen>& screen) {
        // The screen joins the window before it takes the map, so the map appears in a window, as
        // it would in the app. Whatever its appearance queues is run before the caller goes on.
        onMain([&] {
            root->addChild(screen);
            root->view()->addSubview(screen->view());
            screen->didMove(root.get());
            screen->take(map);
        });
        executor->runUntilIdle();
    }
    // Reverses show(): the map is given back while the screen is still in the window, and only
    // then does the screen leave.
    void hide(const std::shared_ptr<BorrowingScreen>& screen) {
        onMain([&] {
            screen->give(map);
            screen->willMove(nullptr);
            screen->view()->removeFromSuperview();
            screen->removeFromParent();
        });
        executor->runUntilIdle();
    }
    // Needs an open airport, which SetUp provides. A failed ASSERT here marks the test as failed
    // but leaves only the task, so the caller carries on.
    void drawAirport() {
        onMain([&] { ASSERT_TRUE(map->drawAirpot(*manager->crtAirport())); });
        executor->runUntilIdle();
    }

    // Looks up the written sample, not the store, to give tests the level ids and their kit
    // counterparts. An unknown id throws and so ends the test with a message.
    const SampleAirportBuilding& building(std::int64_t id) const {
        for (const auto& b : sample().written.buildings) {
            if (b.id == id) return b;
        }
        throw std::runtime_error("no building " + std::to_string(id));
    }
    // The thumbs come with the drawn airport, so drawAirport() has to run before this or
    // insideFootprint() is used.
    const BuildingThumb& thumb(std::int64_t id) const {
        for (const auto& t : map->bTumbs) {
            if (t.buildingID == id) return t;
        }
        throw std::runtime_error("no thumb of building " + std::to_string(id));
    }
    // A point of the building's footprint a fraction of the way from its middle to a corner.
    NTMapPos insideFootprint(std::int64_t id, double fraction, std::size_t corner = 0) const {
        // Uses the first polygon among the building's elements, and the centre of its bounding box
        // as the middle. With the middle at x 100 and the corner at 140, a fraction of 0.5 gives
        // 120. A fraction above 1 lies beyond the corner: 8 gives 420.
        for (const auto& element : thumb(id).vectorElements) {
            if (const auto polygon = std::dynamic_pointer_cast<platform::NTPolygon>(element)) {
                const auto middle = polygon->getBounds().getCenter();
                const auto towards = polygon->getPoses().items().at(corner);
                return {middle.getX() + (towards.getX() - middle.getX()) * fraction,
                        middle.getY() + (towards.getY() - middle.getY()) * fraction};
            }
        }
        throw std::runtime_error("no footprint");
    }
    // The result holds longitude in x and latitude in y.
    NTMapPos wgs(const NTMapPos& pos) const { return map->mapView()->getOptions()->getBaseProjection()->toWgs84(pos); }
    // Moves the camera at once, with no animation. Tests that want the controller to react as it
    // does to a user's move call mapChanged() themselves afterwards.
    void lookAt(const NTMapPos& pos, double zoom) {
        onMain([&] {
            map->mapView()->setFocusPos(pos, 0);
            map->mapView()->setZoom(zoom, 0);
        });
    }
    // A kit fix on a level of a building, at a map position.
    void fixAt(const NTMapPos& pos, std::int64_t buildingId, std::int64_t levelId) {
        const auto& b = building(buildingId);
        // levelIds and kitFloorIds run in parallel, so the level's index finds its kit floor. A
        // level the building does not have leaves "-1". The kit's building id is one value for the
        // whole sample, so the floor is what tells the terminals apart.
        std::string kitFloor = "-1";
        for (std::size_t i = 0; i < b.levelIds.size(); ++i) {
            if (b.levelIds[i] == levelId) kitFloor = std::to_string(b.kitFloorIds[i]);
        }
        const auto at = wgs(pos);
        kit->deliver(at.getX(), at.getY(), sample().written.kitBuildingId, kitFloor);
        executor->runUntilIdle();
    }

    // Renders the map view alone, without the controls of the window, and returns the bitmap so
    // that the caller can check single pixels.
    std::shared_ptr<platform::NTBitmap> picture(const std::string& name) {
        auto bitmap = platform::MapRenderer::render(*map->mapView());
        platform::MapRenderer::writePNG(*bitmap, (platform::testing::picturesFolder("map") / (name + ".png")).string());
        return bitmap;
    }
    // Finds the pixel with the map's present camera, so the picture must have been taken with that
    // same camera; move the map only after the colours are read.
    Rgb at(const platform::NTBitmap& bitmap, const NTMapPos& pos) const {
        const auto screen = map->mapView()->mapToScreen(pos);
        const auto argb = bitmap.image()->pixel(static_cast<int>(screen.getX()), static_cast<int>(screen.getY()));
        // Unpacks a 32-bit ARGB value and drops alpha: 0xFF3366CC gives red 51, green 102 and blue
        // 204.
        return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
    }
    double metres(const NTMapPos& a, const NTMapPos& b) const {
        return std::hypot(a.getX() - b.getX(), a.getY() - b.getY());  // Web Mercator metres, close enough here
    }
};

TEST_F(MapControllerTest, StartsOnItsStartBoxThenFramesTheAirportAndShowsOneLevelOfT1) {
    show(first);
    const auto centre = wgs(map->mapView()->getFocusPos());
    // The middle of the start box's two longitudes, about -6.77, with half a degree of tolerance.
    EXPECT_NEAR(centre.getX(), (-18.984375 + 5.44921875) / 2, 0.5);
    EXPECT_GT(centre.getY(), 33);
    EXPECT_LT(centre.getY(), 40);
    EXPECT_LT(map->mapView()->getZoom(), 7);
    EXPECT_EQ(map->mapView()->getLayers()->count(), 2) << "the base map and the position layer";
    picture("controller-start-camera");
    platform::ui::checkedPicture(*window, platform::testing::picturesFolder("map") / "controller-screen.png");

    drawAirport();
    EXPECT_GE(map->mapView()->getZoom(), 15) << "the airport framed";
    EXPECT_EQ(map->bTumbs.size(), 3u);
    const auto framed = picture("controller-airport-framed");
    const Rgb t1 = at(*framed, insideFootprint(kT1, 0.5));
    // Colours are compared by the distance between channels, not by exact value, so blending and
    // smoothing do not break the check.
    EXPECT_GT(t1.blue, t1.red + 40) << "T1's blue footprint";

    onMain([&] { map->selectTerminal(kT1, kT1Arrivals, {}); });
    EXPECT_EQ(map->buildingID(), kT1);
    EXPECT_EQ(map->floorID(), kT1Arrivals);
    ASSERT_FALSE(mapChanges.empty());
    // The whole dictionary is compared, so an extra or missing key fails as well as a wrong id.
    EXPECT_EQ(mapChanges.back(),
              (platform::Value::Dictionary{{"buildID", kT1}, {"floorIDKey", kT1Arrivals}, {"isIndoor", true}}));
    const NTMapPos t1Hall = insideFootprint(kT1, 0.5), t2Hall = insideFootprint(kT2, 0.5, 2);
    // Aims halfway between the two halls, so one picture shows both terminals. Zoom 17.5 is above
    // 15, the lowest zoom at which the indoor tiles are shown.
    lookAt({(t1Hall.getX() + t2Hall.getX()) / 2, (t1Hall.getY() + t2Hall.getY()) / 2}, 17.5);
    const auto indoor = picture("controller-t1-arrivals");
    const Rgb t1Indoor = at(*indoor, t1Hall);
    // The plan is nearly neutral in colour, so blue exceeds red by less than 20, where the bare
    // footprint exceeded it by more than 40.
    EXPECT_LT(t1Indoor.blue - t1Indoor.red, 20) << "T1's indoor plan over its footprint";
    const Rgb t2 = at(*indoor, t2Hall);
    EXPECT_GT(t2.green, t2.red + 20) << "T2 shows only its footprint while T1 is chosen";
}

TEST_F(MapControllerTest, ZoomingOutGoesOutdoorsZoomingInPicksTheNearestBuildingAndTheUsersFloor) {
    show(first);
    drawAirport();
    // Recorded events are read through this pointer, which stays valid after the sink is
    // unregistered near the end.
    const auto analytics = std::make_shared<RecordingAnalytics>();
    _IndoorAnalytics::registerSink(analytics);

    // The user stands on T1's second level.
    const auto upper = building(kT1).levelIds.at(1);
    fixAt(insideFootprint(kT1, 0.3), kT1, upper);
    // The fix named a kit floor; the service must have translated it into the airport's level id,
    // or the floor checks below would prove nothing.
    ASSERT_TRUE(service->userPosition());
    ASSERT_EQ(service->userPosition()->floorLevel, upper);

    // A drag on the overlay below the outdoor zoom, with markers and tiles still visible from zoom 1
    // as a selection leaves them.
    lookAt(insideFootprint(kT1, 0.3), 13);
    // Forgets earlier announcements, so the count of one below belongs to the drag alone.
    mapChanges.clear();
    onMain([&] {
        ASSERT_TRUE(map->clusterPoiLayer);
        map->clusterPoiLayer->setVisibleZoomRange({1, 50});
        map->airportLayer->setVisibleZoomRange({1, 50});
        auto pan = platform::ui::SimulatedUser::startPan(*map->visibleDummyView, {100, 300});
        ASSERT_TRUE(pan.isValid());
        pan.moveTo({110, 300});
        pan.end({110, 300});
    });
    // Going outdoors is announced once, and without building or floor keys, since neither is
    // chosen any more.
    ASSERT_EQ(mapChanges.size(), 1u);
    EXPECT_EQ(mapChanges.front(), (platform::Value::Dictionary{{"isIndoor", false}}));
    EXPECT_FALSE(map->buildingID());
    EXPECT_FALSE(map->floorID());
    EXPECT_EQ(map->airportLayer->getVisibleZoomRange().getMin(), 15);
    EXPECT_EQ(map->clusterPoiLayer->getVisibleZoomRange().getMin(), 15);
    EXPECT_EQ(map->blueDotMode(), BlueDotMode::location) << "moving the map stops following";

    // Zooming in over T1 shows the user's level rather than T1's default one.
    lookAt(insideFootprint(kT1, 0.3), 17);
    mapChanges.clear();
    // Stands for the user's zoom gesture. T1 is the nearest building, and the last fix puts the
    // user on its upper level, so that level is chosen.
    onMain([&] { map->mapChanged(); });
    EXPECT_EQ(map->buildingID(), kT1);
    EXPECT_EQ(map->floorID(), upper);
    ASSERT_EQ(mapChanges.size(), 1u);
    EXPECT_EQ(mapChanges.front().at("floorIDKey"), platform::Value(upper));
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, "palvexa_select_terminal_ao_floor");
    EXPECT_EQ(analytics->events.back().parameters.at("building_id"), platform::Value(kT1));

    // Moving at high zoom keeps the building; a tap on T2's footprint shows T2 on the main queue.
    onMain([&] { map->mapChanged(); });
    EXPECT_EQ(map->buildingID(), kT1);
    // The count before the tap, so that the tap can be shown to add exactly one event.
    const auto eventsBefore = analytics->events.size();
    lookAt(insideFootprint(kT2, 0.5), 16);
    onMain([&] { map->mapView()->click(map->mapView()->mapToScreen(insideFootprint(kT2, 0.2))); });
    // The click only queues the selection, even though it was itself made on the main queue.
    EXPECT_EQ(map->buildingID(), kT1) << "not before the main queue runs";
    executor->runUntilIdle();
    _IndoorAnalytics::registerSink(nullptr);
    EXPECT_EQ(map->buildingID(), kT2);
    EXPECT_EQ(map->floorID(), kT2Arrivals);
    EXPECT_EQ(requestsToClose, 1);
    EXPECT_EQ(analytics->events.size(), eventsBefore + 1);
    const Rgb t2Hall = at(*picture("controller-t2-after-tap"), insideFootprint(kT2, 0.5));
    EXPECT_LT(t2Hall.green - t2Hall.red, 20) << "T2's indoor plan over its green footprint";
}

TEST_F(MapControllerTest, ThePositionLayerFollowsTheUserAndTurnsTheShortWay) {
    show(first);
    drawAirport();
    onMain([&] { map->selectTerminal(kT1, kT1Arrivals, {}); });
    const NTMapPos here = insideFootprint(kT1, 0.4, 2);
    fixAt(here, kT1, kT1Arrivals);
    // Checked before dereferencing. The reference taken next stays usable while the controller
    // keeps the same position layer.
    ASSERT_NE(map->drawBlueDot(), nullptr);
    auto& dot = *map->drawBlueDot();
    EXPECT_LT(metres(dot.positionMarker->getPos(), here), 0.01);
    EXPECT_LT(metres(dot.courseMarket->getPos(), here), 0.01);
    EXPECT_GT(dot.accuracyPolygon->getPoses().size(), 50u) << "the accuracy circle";
    EXPECT_TRUE(dot.vectorLayer->isVisible());
    // The first indoor position turned following on.
    EXPECT_EQ(map->blueDotMode(), BlueDotMode::onFocus);
    EXPECT_LT(metres(map->mapView()->getFocusPos(), here), 1) << "the camera on the user";
    const auto shown = picture("controller-position");
    // The pixel under the user must be strongly blue with little red, which is the marker's colour
    // and neither the plan's nor the base map's.
    const Rgb middle = at(*shown, here);
    EXPECT_GT(middle.blue, 180);
    EXPECT_LT(middle.red, 80);

    // Moving the map stops following; the course state brings the camera back.
    lookAt(insideFootprint(kT2, 0.5), 17);
    // The controller takes this for a user's move and falls back from following to merely
    // locating.
    onMain([&] { map->mapChanged(); });
    EXPECT_EQ(map->blueDotMode(), BlueDotMode::location);
    onMain([&] { FocusStates::post(FocusState::onCourse); });
    EXPECT_EQ(map->blueDotMode(), BlueDotMode::onCourse);
    EXPECT_LT(metres(map->mapView()->getFocusPos(), here), 1);

    // Headings turn the marker the short way across ±180, over 0.4 s of the animator's clock.
    onMain([&] { dot.courseMarket->setRotation(-170); });
    platform::Heading heading;
    heading.trueHeading = 190;  // 170 the other way round, as the service hands it on
    // Handed to the service with its own location manager, so the heading takes the normal way to
    // the map instead of being set on the marker.
    onMain([&] { service->didUpdateHeading(*service->clLocationManager(), heading); });
    // From -170 to 170 the short way is 20 degrees, and 20 / 0.4 s = 50 degrees a second. The long
    // way, 340 degrees, would need 850.
    EXPECT_EQ(map->animator.angularVelocity, 50);
    executor->advanceBy(0.2);
    // Halfway, 10 of the 20 degrees are done and the marker is at the wrap-around. The sign may be
    // either there, hence the absolute value.
    EXPECT_NEAR(std::abs(dot.courseMarket->getRotation()), 180, 2) << "through the back, not the front";
    // Together 0.45 s, a little past the animation's 0.4 s, so the final angle can be compared
    // exactly.
    executor->advanceBy(0.25);
    EXPECT_EQ(dot.courseMarket->getRotation(), 170);
    EXPECT_EQ(map->mapView()->getRotation(), 170) << "the map turns with the course";

    // Another floor shown while only locating: the layer hides.
    onMain([&] {
        // Merely locating, the map does not follow the user, so the upper level stays chosen when
        // a fix arrives from another floor.
        FocusStates::post(FocusState::location);
        map->selectTerminal(kT1, building(kT1).levelIds.at(1), {});
    });
    // The user is on arrivals while the upper level is shown. The fix makes the controller compare
    // the two and hide the marker.
    fixAt(here, kT1, kT1Arrivals);
    EXPECT_FALSE(dot.vectorLayer->isVisible());
}

// Route geometry holds plain int ids, so the 64-bit ids are narrowed; the sample's ids are small
// enough to fit.
Step stepOn(std::int64_t building, std::int64_t level, std::vector<NTMapPos> points) {
    Step step;
    step.geometry.buildingID = static_cast<int>(building);
    step.geometry.levelID = static_cast<int>(level);
    step.geometry.points = std::move(points);
    return step;
}

TEST_F(MapControllerTest, ModesPreviewARouteFollowItAndExploreAgainRemovesBothRouteLayers) {
    show(first);
    drawAirport();
    onMain([&] { map->selectTerminal(kT1, kT1Arrivals, {}); });
    executor->runUntilIdle();

    // A preview whose route is not computed yet: the controls change, a floor change is still
    // announced, and nothing is drawn.
    onMain([&] {
        map->startMode(MapMode::preRoute, std::nullopt);
        EXPECT_EQ(map->mapView()->getTilt(), 90);
        EXPECT_TRUE(map->copyrightButton->isHidden());
        EXPECT_FALSE(map->route());
        // Cleared within the same task, right before the selection, so the single change counted
        // below is the selection's.
        mapChanges.clear();
        map->selectTerminal(kT2, kT2Arrivals, {});
    });
    executor->runUntilIdle();
    EXPECT_EQ(map->buildingID(), kT2);
    ASSERT_EQ(mapChanges.size(), 1u);
    EXPECT_EQ(mapChanges.front().at("buildID"), platform::Value(kT2));
    EXPECT_FALSE(map->preRouteLayer());

    // The preview of a route from T1's arrivals to T2's upper level, drawn level-aware.
    const auto t2Upper = building(kT2).levelIds.at(1);
    const NTMapPos from = insideFootprint(kT1, 0.6, 0), to = insideFootprint(kT1, 0.6, 2);
    Stretch stretch;
    stretch.steps = {stepOn(kT1, kT1Arrivals, {from, to}),
                     stepOn(kT2, t2Upper, {insideFootprint(kT2, 0.4, 0), insideFootprint(kT2, 0.4, 2)})};
    // Nothing else fills the box of a hand-made stretch, so it is widened to cover the points of
    // both steps.
    for (const auto& step : stretch.steps)
        for (const auto& point : step.geometry.points) stretch.bbox.expandToContain(point);
    Route route;
    route.stretchs = {stretch};
    onMain([&] {
        // Leaves the empty preview and returns to T1 first, so the real preview starts from
        // explore mode with the route's first level on show.
        map->startMode(MapMode::explore, std::nullopt);
        map->selectTerminal(kT1, kT1Arrivals, {});
        map->startMode(MapMode::preRoute, route);
        EXPECT_EQ(map->mode(), MapMode::preRoute);
        EXPECT_FALSE(map->firstDrawRoute);
    });
    executor->runUntilIdle();
    // Read once the queue has run and kept to the end of the test, so that the same layer can be
    // shown to be hidden, then removed.
    const auto preRoute = map->preRouteLayer();
    ASSERT_TRUE(preRoute);
    EXPECT_TRUE(preRoute->isVisible());
    const auto layers = map->mapView()->getLayers()->getAll();
    EXPECT_NE(std::find(layers.begin(), layers.end(), preRoute), layers.end());
    const auto preview = picture("controller-pre-route");
    // The first step is a straight line between two points, so their midpoint must lie on the
    // drawn route.
    const Rgb line = at(*preview, {(from.getX() + to.getX()) / 2, (from.getY() + to.getY()) / 2});
    EXPECT_GT(line.blue, line.red + 60) << "the route's line on the shown level";

    // A tap on T2 during the preview shows the route's level in T2, announced after the drawing.
    mapChanges.clear();
    onMain([&] { map->mapView()->click(map->mapView()->mapToScreen(insideFootprint(kT2, 0.1))); });
    executor->runUntilIdle();
    EXPECT_EQ(map->buildingID(), kT2);
    // In explore mode a tap on T2 opens its arrivals. During a preview the level is taken from the
    // route's step in that building, here the upper one.
    EXPECT_EQ(map->floorID(), t2Upper);
    ASSERT_FALSE(mapChanges.empty());
    EXPECT_EQ(mapChanges.back().at("floorIDKey"), platform::Value(t2Upper));
    picture("controller-pre-route-t2");

    // The followed route's own layer, drawn as the turn-by-turn engine asks.
    map->drawRoute(std::make_shared<const Route>(route), route.firstPointInRoute());
    executor->runUntilIdle();
    ASSERT_TRUE(map->routeLayer());
    // Route and explore mode are both checked within one task, so these results have to be there
    // as soon as startMode returns, without further queued work.
    onMain([&] {
        map->startMode(MapMode::route, std::nullopt);
        EXPECT_EQ(map->mode(), MapMode::route);
        EXPECT_TRUE(map->twoButtonsContainer->isHidden());
        EXPECT_FALSE(map->recenterButton->isHidden());
        EXPECT_TRUE(map->copyrightButton->isHidden());
        // Following a route only hides the preview; the layer is taken off the map when exploring
        // starts again.
        EXPECT_FALSE(preRoute->isVisible());
        EXPECT_FALSE(service->modeRouteOff());
        EXPECT_EQ(map->blueDotMode(), BlueDotMode::onCourse);
        ASSERT_NE(map->drawBlueDot(), nullptr);
        EXPECT_EQ(map->drawBlueDot()->vectorLayer->getDataSource()->getAll().size(), 1u) << "the heading marker alone";

        // A matched position on an outdoor leg greys the selector out.
        map->positionInRoute(service->userPosition().value_or(InLocation{}), true);
        EXPECT_FALSE(map->selectorButton->isEnabled);
        EXPECT_FLOAT_EQ(map->selectorButton->layer().opacity(), 0.6f);

        map->startMode(MapMode::explore, std::nullopt);
        EXPECT_EQ(map->mode(), MapMode::explore);
        EXPECT_FALSE(map->preRouteLayer());
        EXPECT_FALSE(map->routeLayer());
        const auto left = map->mapView()->getLayers()->getAll();
        EXPECT_EQ(std::find(left.begin(), left.end(), preRoute), left.end());
        // With five layers left, the followed route's own layer must be gone as well as the
        // preview's.
        EXPECT_EQ(left.size(), 5u) << "base, position, buildings, tiles and markers";
        EXPECT_FALSE(map->twoButtonsContainer->isHidden());
        EXPECT_TRUE(map->recenterButton->isHidden());
        EXPECT_FALSE(map->copyrightButton->isHidden());
        EXPECT_TRUE(map->selectorButton->isEnabled);
        // The service has to leave route mode together with the map, or it would go on treating
        // positions as part of a followed route.
        EXPECT_TRUE(service->modeRouteOff());
        EXPECT_EQ(map->drawBlueDot()->vectorLayer->getDataSource()->getAll().size(), 1u)
            << "exploring leaves the position layer as navigation left it";

        // Before a map screen reuses the controller: the airport's drawing goes, the layers stay held.
        map->resetMapVC();
        const auto afterReset = map->mapView()->getLayers()->getAll();
        // The tile layer is off the map but still held by the controller, so a later drawing can
        // put it back.
        EXPECT_EQ(std::find(afterReset.begin(), afterReset.end(), map->airportLayer), afterReset.end());
        EXPECT_TRUE(map->airportLayer);
        EXPECT_EQ(map->buildingsLayers->getDataSource()->getAll().size(), 0u);
    });
}

TEST_F(MapControllerTest, APreviewFromTheUserShowsTheUsersLevelIndoorsAndTheRoutesStartOutdoors) {
    show(first);
    drawAirport();
    const auto t2Upper = building(kT2).levelIds.at(1);
    Stretch stretch;
    // The route lies wholly on T2's upper level, so if the preview opens on T1, the choice can
    // only come from the user's position.
    stretch.steps = {stepOn(kT2, t2Upper, {insideFootprint(kT2, 0.4, 0), insideFootprint(kT2, 0.4, 2)})};
    Route route;
    route.stretchs = {stretch};
    // Marks the route as starting from the user, which is what lets the preview prefer the user's
    // level.
    route.isUserOrigin = true;

    // Indoors on T1's upper level: the preview opens on the user's level.
    const auto t1Upper = building(kT1).levelIds.at(1);
    fixAt(insideFootprint(kT1, 0.3), kT1, t1Upper);
    onMain([&] {
        // Following is turned off and T2's arrivals chosen first, so neither expected result, T1's
        // upper level or T2's upper level, is already on show.
        FocusStates::post(FocusState::location);
        map->selectTerminal(kT2, kT2Arrivals, {});
        map->startMode(MapMode::preRoute, route);
    });
    executor->runUntilIdle();
    EXPECT_EQ(map->buildingID(), kT1);
    EXPECT_EQ(map->floorID(), t1Upper);

    // Outdoors, far from every building: the preview opens where the route starts.
    onMain([&] { map->startMode(MapMode::explore, std::nullopt); });
    // Eight times as far from the middle as the corner, well outside the footprint.
    const auto outside = wgs(insideFootprint(kT1, 8));
    kit->deliver(outside.getX(), outside.getY(), "-1", "-1");
    executor->runUntilIdle();
    ASSERT_TRUE(service->userPosition());
    // The scripted kit marks its fixes as not outdoor, so the service has to reach the outdoor
    // answer itself. Without this check the preview below could pass for the wrong reason.
    ASSERT_FALSE(service->userPosition()->isIndoor);
    onMain([&] { map->startMode(MapMode::preRoute, route); });
    executor->runUntilIdle();
    EXPECT_EQ(map->buildingID(), kT2);
    EXPECT_EQ(map->floorID(), t2Upper);
}

TEST_F(MapControllerTest, DebugBubblesFloatOnTheControllersOverlay) {
    show(first);
    drawAirport();
    // A developer attaches the listener by hand; the map engine hands it the tile's click.
    const auto listener = std::make_shared<GrafoListener>(map);
    // The controller serves as the listener's overlay provider, as the small test class does in
    // the debug layer tests. No tile layer is needed for the call, so null is passed.
    EXPECT_TRUE(listener->onVectorTileClicked(std::make_shared<platform::NTVectorTileClickInfo>(
        insideFootprint(kT1, 0.5), 7, "graph", platform::NTVariant(), nullptr)));
    executor->runUntilIdle();
    std::size_t bubbles = 0;
    // The overlay may hold other views too, so bubbles are told apart by type, not by the number
    // of subviews.
    for (const auto& view : map->visibleDummyView->subviews())
        bubbles += std::dynamic_pointer_cast<GrafoInfoView>(view) ? 1 : 0;
    EXPECT_EQ(bubbles, 1u);
}

TEST_F(MapControllerTest, ATapOnTheAttributionExpandsItAndAnotherCollapsesIt) {
    show(first);
    // Collects the window's visible texts anew on each call, so the same check serves before and
    // after each tap.
    const auto attributionShown = [&] {
        return std::ranges::any_of(ShownViews::texts(*window), [](const std::string& text) {
            return text.find("OpenStreetMap") != std::string::npos;
        });
    };
    ASSERT_FALSE(attributionShown());
    // Collapsed, the attribution is an unlabelled icon that no screen reader offers: tapped where it is.
    EXPECT_TRUE(platform::ui::SimulatedUser::tap(*map->copyrightButton));
    EXPECT_TRUE(attributionShown());
    EXPECT_TRUE(platform::ui::SimulatedUser::tap(*map->copyrightButton));
    EXPECT_FALSE(attributionShown());
}

TEST_F(MapControllerTest, TheSimulatedSourceReadsTheSharedControllersModeUntilItIsDropped) {
    // The same object seen through the interface the simulated source uses.
    const std::shared_ptr<SimulationMap> simulation = shared;
    onMain([&] {
        EXPECT_EQ(simulation->sharedMapMode(), SimulationMap::Mode::explore);
        map->startMode(MapMode::preRoute, std::nullopt);
        EXPECT_EQ(simulation->sharedMapMode(), SimulationMap::Mode::preRoute);
        map->startMode(MapMode::route, std::nullopt);
        EXPECT_EQ(simulation->sharedMapMode(), SimulationMap::Mode::route);
        shared->drop();
        // The fixture still holds the controller in map, yet the answer is empty: it depends on
        // what the shared holder has, not on whether a controller is alive.
        EXPECT_EQ(simulation->sharedMapMode(), std::nullopt);
    });
}

TEST_F(MapControllerTest, TwoScreensTakeTheMapInTurnAndItKeepsItsState) {
    show(first);
    EXPECT_EQ(screens->requests, std::vector<std::string>{"invitation"}) << "the first launch's invitation";
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(MainMapVController::kFirstLaunchPRMSettingsKey));
    drawAirport();
    onMain([&] { map->selectTerminal(kT2, kT2Arrivals, {}); });
    executor->runUntilIdle();  // the markers drawn
    // 17.25 has an exact binary form, so the zoom can be compared for equality after the
    // hand-over.
    lookAt(insideFootprint(kT2, 0.5), 17.25);
    // A list of pointers: equality below means the very same layers in the same order, not merely
    // layers that look alike.
    const auto layers = map->mapView()->getLayers()->getAll();
    const auto focus = map->mapView()->getFocusPos();
    hide(first);

    show(second);
    // Asking again hands out the existing controller instead of making a second one.
    EXPECT_EQ(shared->controller(), map);
    EXPECT_EQ(map->parent(), second.get());
    EXPECT_EQ(map->visibleDummyView->superview(), second->visibleContainer.get());
    EXPECT_EQ(map->mapView()->getLayers()->getAll(), layers);
    EXPECT_EQ(map->mapView()->getFocusPos(), focus);
    EXPECT_EQ(map->mapView()->getZoom(), 17.25);
    EXPECT_EQ(map->buildingID(), kT2);
    EXPECT_EQ(map->floorID(), kT2Arrivals);
    EXPECT_FALSE(map->firstLaunch) << "the second appearance found the invitation shown";
    // Still a single entry: the second appearance did not ask for the invitation again.
    EXPECT_EQ(screens->requests, std::vector<std::string>{"invitation"});

    // The buttons ask for the screens that live elsewhere.
    platform::ui::View* settings = nullptr;
    onMain([&] {
        // Found before the tap and used later for the pixel check; the view stays in the window,
        // so the plain pointer remains valid.
        settings = ShownViews::withAccessibilityLabel(*window, platform::localized("settings"));
        EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("settings")));
    });
    EXPECT_EQ(screens->requests, (std::vector<std::string>{"invitation", "settings"}));
    ASSERT_NE(settings, nullptr);
    const auto screen = platform::ui::checkedPicture(
        *window, platform::testing::picturesFolder("map") / "controller-second-screen.png");
    // The gear's ring, a little right of the settings button's middle (the gear fills the room its 10-point
    // insets leave).
    const auto middle = settings->convert(settings->bounds().center(), window.get());
    // The picture is of the window, so the button's centre was converted to window coordinates.
    // The probe is a strip 4 points wide and 2 high, starting 4 points to the right.
    EXPECT_GT(screen.darkPixels({middle.x + 4, middle.y - 1, 4, 2}), 0) << "the settings button's gear";

    // The terminal and floor card, sized by its content, opens the selector.
    const auto terminal = manager->crtAirport()->buildingFrom(kT2)->shortName().value_or("");
    onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, terminal)); });
    EXPECT_EQ(screens->requests, (std::vector<std::string>{"invitation", "settings", "selector"}));
}

TEST_F(MapControllerTest, AnAppearanceWithoutLocationPermissionAsksForItAndOpensTheSettings) {
    onMain([&] {
        // SetUp granted permission and started the service, so permission is withdrawn and the
        // service started again before the map first appears.
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::denied);
        service->startServices();
    });
    ASSERT_EQ(service->locationAvailable(), LocationStatus::denied);
    // Records the address instead of leaving the test, and is given the settings scheme as the one
    // it can open.
    const auto opener = std::make_shared<platform::RecordingURLOpener>(std::set<std::string>{"app-settings"});
    platform::Application::shared().setURLOpener(opener);
    show(first);

    // The cast gives null both when nothing is presented and when something other than an alert
    // is.
    auto* alert = dynamic_cast<platform::ui::AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), std::optional<std::string>("Location services are unavailable"));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions().back()->style(), platform::ui::AlertActionStyle::cancel);
    platform::ui::checkedPicture(*window, platform::testing::picturesFolder("map") / "controller-location-alert.png");
    onMain([&] { EXPECT_TRUE(platform::ui::SimulatedUser::tapAlertAction(*alert, "Go to settings")); });
    executor->advanceBy(1);  // the alert's dismissal, then its action
    EXPECT_EQ(opener->opened(), std::vector<std::string>{platform::kApplicationOpenSettingsURLString});
    EXPECT_FALSE(root->presentedViewController());
    // The opener is set for the whole process, so it is removed before the next test.
    platform::Application::shared().setURLOpener(nullptr);
}

TEST_F(MapControllerTest, TheButtonBoxAndTheFollowOffsetAdaptToTheScreensTraits) {
    show(first);
    ASSERT_NE(map->drawBlueDot(), nullptr);
    const auto& screen = platform::ui::Screen::main();
    struct Case {
        platform::ui::SizeClass vertical;
        platform::ui::ContentSizeCategory text;
        double minimumWidth, maximumWidth, xFocus;
    };
    using platform::ui::ContentSizeCategory;
    using platform::ui::SizeClass;
    // The offset is in pixels: a fifth of the width in points, times the scale. A 375-point screen
    // at scale 2 gives 0.2 * 375 * 2 = 150.
    const double landscapeFocus = 0.2 * screen.bounds().size.width * screen.scale();
    // Compact height keeps the box at 40 points even with the largest text, and is the one case
    // with a focus offset. At regular height the box is 40 with normal text and grows with the
    // largest; 1000 is just a generous upper limit.
    for (const auto& [vertical, text, minimumWidth, maximumWidth, xFocus] :
         {Case{SizeClass::compact, ContentSizeCategory::accessibilityExtraExtraExtraLarge, 40, 40, landscapeFocus},
          Case{SizeClass::regular, ContentSizeCategory::large, 40, 40, 0},
          Case{SizeClass::regular, ContentSizeCategory::accessibilityExtraExtraExtraLarge, 50, 1000, 0}}) {
        // A copy of the present traits. Both traits under test are set on every pass, so nothing
        // carries over from the previous case.
        auto traits = screen.traitCollection();
        traits.verticalSizeClass = vertical;
        traits.preferredContentSizeCategory = text;
        onMain([&] { platform::ui::Screen::main().setTraitCollection(traits); });
        double width = 0;
        onMain([&] {
            // New traits change the width only through layout, which is forced before the frame is
            // read.
            map->view()->layoutIfNeeded();
            width = map->twoButtonsContainer->frame().size.width;
        });
        EXPECT_GE(width, minimumWidth) << static_cast<int>(text);
        EXPECT_LE(width, maximumWidth) << static_cast<int>(text);
        EXPECT_EQ(map->drawBlueDot()->xFocus, xFocus);
    }
    // The screen's traits are shared by the process and would otherwise reach the next test.
    onMain([] { platform::ui::Screen::main().reset(); });
}

TEST_F(MapControllerTest, ReleasingTheControllerReadsTheOpenAirportAgainInTheViewContext) {
    show(first);
    // Holding the old object keeps its address in use, so the comparison below cannot be fooled by
    // a new object at the same place.
    const auto before = manager->crtAirport();
    // The screen must give the map back first; as its parent it would keep the controller alive
    // through the two releases below.
    hide(first);
    onMain([&] {
        map.reset();
        shared->drop();
    });
    EXPECT_FALSE(shared->existing());
    // The controller writes this line as it is released, which shows that it really went and was
    // not just forgotten by the holder.
    EXPECT_NE(std::find(console.begin(), console.end(), "Im out, really out"), console.end());
    const auto after = manager->crtAirport();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before) << "the detached object is replaced";
    EXPECT_EQ(after->managedObjectContext(), manager->container().viewContext());
    EXPECT_EQ(after->icao(), std::optional<std::string>("TEST"));
    EXPECT_EQ(after->buildings().size(), 3u);

    // A later reader gets a fresh controller from the initial values.
    onMain([&] { map = shared->controller(); });
    EXPECT_EQ(map->mode(), MapMode::explore);
    EXPECT_FALSE(map->buildingID());
}

TEST_F(MapControllerTest, ChangingTheOpenAirportDropsAnotherAirportsGeofenceSession) {
    // No airport has been drawn in this test, so there are no thumbs to measure; the outline comes
    // from the data manager. It is in degrees and is converted to a map position, as fixAt()
    // expects.
    const auto outline = manager->airportBuilGeoForID().at(kT1)->getBounds().getCenter();
    fixAt(map->mapView()->getOptions()->getBaseProjection()->fromWgs84(outline), kT1, kT1Arrivals);
    // The first fix in the airport starts building the session, which finishes later, so the test
    // waits up to 15 seconds for it.
    ASSERT_TRUE(executor->runUntil([&] { return service->geofenceManager().has_value(); }, 15.0));
    EXPECT_EQ(service->geofenceManager()->icao, "TEST");

    // Fetched afresh, but with the same code, which is what decides whether the session stays.
    onMain([&] { manager->setCrtAirport(viewAirport("TEST")); });
    EXPECT_TRUE(service->geofenceManager()) << "the same airport keeps its session";

    onMain([&] {
        // A bare row in the view context is enough: it has a different code and no buildings.
        auto other = _Airport::insertInto(*manager->container().viewContext());
        other->icao = std::string("SCND");
        manager->setCrtAirport(other);
    });
    EXPECT_FALSE(service->geofenceManager()) << "another airport's session is dropped";
}

}  // namespace
}  // namespace palvexa
