// A host built against the installed package: it drives the engine's entry functions, uses one of
// the kit's value types and asks the module its version, as an app linking the framework would.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "Messages.pb.h"
#include "Model/OBNPoint.h"
#include "Module/IndoorModule.h"
#include "engine/EngineEntry.h"

namespace {
int answers = 0;

// Built against the installed package alone, so it carries its own usage.
constexpr const char* kUsage =
    "usage: palvexa-host\n"
    "A host built against the installed package: drives the engine's entry functions, measures between\n"
    "two of the kit's points and asks the module its version; exits 0 when all answer as expected.\n"
    "  -h, --help this text\n"
    "example: palvexa-host\n";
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
    return answers == 0 && refused && metres > 100.0f && metres < 120.0f && !version.empty() ? 0 : 1;
}
