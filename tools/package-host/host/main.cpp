// A host built against the installed package: it drives the engine's entry functions, uses one of
// the kit's value types and asks the module its version, as an app linking the framework would.
#include <cstdint>
#include <cstdio>
#include <string>

#include "Messages.pb.h"
#include "Model/OBNPoint.h"
#include "Module/IndoorModule.h"
#include "engine/EngineEntry.h"

namespace {
int answers = 0;
}  // namespace

int main() {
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
