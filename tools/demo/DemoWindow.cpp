/*
 * Hosts the map screen in a window and draws pictures of it. Window building, teardown and
 * rendering run on the main queue while the caller waits, and finished images then go to the file
 * writer. Call push before screen(), which dereferences a pointer that is null until then.
 */
#include "DemoWindow.h"

#include "ProcessScreens.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/ProcessMapScreenNeighbours.h"
#include "platform/map/MapRenderer.h"
#include "platform/ui/ViewRenderer.h"

MapScreenHost::MapScreenHost() {
    runOnMain([&] {
        navigation_ =
            std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window_ = std::make_shared<platform::ui::Window>();
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
    });
}

MapScreenHost::~MapScreenHost() {
    runOnMain([&] {
        // The map screen, window and navigation stack let go of their references before the shared
        // map is dropped.
        screen_.reset();
        window_.reset();
        navigation_.reset();
        palvexa::processSharedMap()->drop();
    });
}

void MapScreenHost::push(const std::string& icao) {
    screen_ = palvexa::IndoorMapViewController::make(palvexa::processMapScreenNeighbours());
    screen_->loadAirport(icao);
    navigation_->pushViewController(screen_, false);
}

std::filesystem::path WindowPictures::fileFor(const std::string& name) {
    // Three digits in the order of drawing: the names sort by time.
    const std::string number = std::to_string(++drawn_);
    // Drawing 7 becomes "007". From 1000 on no zeros are added, and the size test keeps the
    // unsigned subtraction from wrapping round.
    return folder_ / (std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number + "-" + name + ".png");
}

std::filesystem::path WindowPictures::write(MapScreenHost& host, const std::string& name) {
    const auto file = fileFor(name);
    platform::ui::ImageRef picture;
    runOnMain([&] {
        // Layout must be up to date before the window is rendered.
        host.window().layoutIfNeeded();
        picture = platform::ui::ViewRenderer::render(host.window());
    });
    files_.write(std::move(picture), file, "window");
    written_.push_back(file);
    return file;
}

std::filesystem::path WindowPictures::writeWithMap(MapScreenHost& host, const std::string& name) {
    const auto window = write(host, name);
    auto file = window;
    // The map file reuses the window's number: "007-gate-card.png" loses its extension, then gains
    // "-map.png".
    file.replace_extension();
    file += "-map.png";
    platform::ui::ImageRef picture;
    runOnMain([&] {
        const auto map = palvexa::processSharedMap()->existing();
        if (map && map->mapView()) picture = platform::MapRenderer::render(*map->mapView())->image();
    });
    // With no shared map or no map view, only the window picture is written.
    if (!picture) return window;
    files_.write(std::move(picture), file, "map");
    written_.push_back(file);
    return window;
}

const std::vector<std::filesystem::path>& WindowPictures::written() {
    // Waits for the encoders first, so the returned paths name finished files.
    files_.finish();
    return written_;
}
