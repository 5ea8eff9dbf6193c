#pragma once
// The host's window, where the demo pushes the module's map screen, and its pictures.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

// The host drives the screens on the main queue and waits for them.
inline void runOnMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }

// The host's window with a navigation stack, where the host pushes the module's map screen.
class MapScreenHost {
public:
    MapScreenHost();
    // The screens and the shared map go on the main queue, where their release reads the store.
    ~MapScreenHost();
    MapScreenHost(const MapScreenHost&) = delete;
    MapScreenHost& operator=(const MapScreenHost&) = delete;

    // On the main queue.
    void push(const std::string& icao);
    bool mapLoaded() const { return screen_ && screen_->mapLoaded; }
    platform::ui::Window& window() { return *window_; }
    platform::ui::NavigationController& navigation() { return *navigation_; }
    palvexa::IndoorMapViewController& screen() { return *screen_; }

private:
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    std::shared_ptr<palvexa::IndoorMapViewController> screen_;
};

// The window, and the shared map alone, drawn to named PNG files under the run's folder, numbered in
// the order they are drawn ("007-gate-card.png" and its map "007-gate-card-map.png"). The files are
// encoded on worker threads while the run goes on.
class WindowPictures {
public:
    explicit WindowPictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The window as NNN-`name`.png.
    std::filesystem::path write(MapScreenHost& host, const std::string& name);
    // The window as NNN-`name`.png and the shared map's view alone as NNN-`name`-map.png; answers the first.
    std::filesystem::path writeWithMap(MapScreenHost& host, const std::string& name);
    // Once every file is on disk; fails with std::runtime_error when one could not be written.
    const std::vector<std::filesystem::path>& written();

private:
    std::filesystem::path fileFor(const std::string& name);

    std::filesystem::path folder_;
    std::vector<std::filesystem::path> written_;
    int drawn_ = 0;
    PictureFiles files_{kEncoders};

    static constexpr std::size_t kEncoders = 3;
};
