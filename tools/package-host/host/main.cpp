// A host built against the installed package: it drives the engine's entry functions, uses one of
// the kit's value types, asks the module its version and opens the module's map screen in Spanish
// from the bundle it carries in its resources, as an app linking the framework would.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Messages.pb.h"
#include "Model/OBNPoint.h"
#include "Module/IndoorModule.h"
#include "engine/EngineEntry.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {
int answers = 0;

// Built against the installed package alone, so it carries its own usage.
constexpr const char* kUsage =
    "usage: palvexa-host\n"
    "A host built against the installed package: drives the engine's entry functions, measures between\n"
    "two of the kit's points, asks the module its version and opens its map screen in Spanish from the\n"
    "bundle it carries; exits 0 when all answer as expected.\n"
    "  -h, --help this text\n"
    "example: palvexa-host\n";

// A button of the screen's views showing the title, with its image, if any.
const platform::ui::Button* buttonTitled(const platform::ui::View& view, const std::string& title) {
    if (const auto* button = dynamic_cast<const platform::ui::Button*>(&view);
        button && button->title(platform::ui::kStateNormal) == title) {
        return button;
    }
    for (const auto& child : view.subviews()) {
        if (const auto* found = buttonTitled(*child, title)) return found;
    }
    return nullptr;
}

// The module's map screen for an airport, opened as a tapped notification opens it, in Spanish:
// true when its search button reads in Spanish and the bundle in the app's resources is the one read.
bool opensTheMapScreenInSpanish() {
    const auto carried = platform::Bundle::main().resourceFolder() / "com.talvimo.Palvexa";
    if (!std::filesystem::exists(carried / "es.mo") || !std::filesystem::exists(carried / "Configuracion-VQ@3x.png")) {
        std::printf("the app carries no bundle at %s\n", carried.c_str());
        return false;
    }
    platform::setPreferredLanguages({"es-ES"});
    auto window = std::make_shared<platform::ui::Window>();
    auto navigation =
        std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    const bool opened = palvexa::IndoorModule::shared().manageNotificationResponse(
        {{"IndoorM", platform::Value(true)}, {"icao", platform::Value("TEST")}}, navigation,
        {navigation->viewControllers().front()}, nullptr);
    window->layoutIfNeeded();
    const bool spanish = buttonTitled(*window, "Buscar en el aeropuerto") != nullptr;
    std::printf("map screen opened: %s, search in Spanish: %s\n", opened ? "yes" : "no", spanish ? "yes" : "no");
    return opened && spanish;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view argument = argv[1];
        const bool help = argument == "--help" || argument == "-h";
        if (!help) std::fprintf(stderr, "palvexa-host: unknown option: %s\n", argv[1]);
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    ios_set_callback([](std::uint8_t*, std::int32_t) { ++answers; });

    // With nothing loaded, the engine drops a config.
    rtls::inputMessages::OrbenaMessage config;
    config.mutable_config()->set_useble(true);
    const std::string bytes = config.SerializeAsString();
    ios_sendMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));

    const bool refused = !ios_loadModel("/nonexistent/model/", {"/nonexistent/model/1/"}, 0);
    stop();

    const OBNPoint gate(OBNCoordinate2D{40.4000, -3.6});
    const OBNPoint desk(OBNCoordinate2D{40.4010, -3.6});
    const float metres = gate.distanceToPoint(desk);

    const std::string version = palvexa::IndoorModule::shared().version();

    std::printf("answers: %d, missing model refused: %s, points %.0f m apart, module %s\n", answers,
                refused ? "yes" : "no", metres, version.c_str());
    // The screens live on the main queue, which the host runs.
    bool screen = false, ran = false;
    platform::DispatchQueue::main().async([&] {
        screen = opensTheMapScreenInSpanish();
        ran = true;
    });
    platform::RunLoop::main().runUntil([&] { return ran; }, 60);
    return answers == 0 && refused && metres > 100.0f && metres < 120.0f && !version.empty() && screen ? 0 : 1;
}
