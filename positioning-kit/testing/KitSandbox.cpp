#include "KitSandbox.h"

#include "Location/Internal/Sensors/OBNCentralManager.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "Location/Server/OBNPhoneServer.h"

// The one place that may drop the kit's shared objects (a friend of their classes).
class KitSharedState {
public:
    static void reset() {
        OBNCentralManager::dropSharedManager();
        OBNPhoneServer::dropSharedManager();
        OBNSensorsBuffer::sharedBuffer() = OBNSensorsBuffer();
    }
};

namespace {

std::vector<platform::testing::HardwareSandbox::Reset> withKitReset(
    std::vector<platform::testing::HardwareSandbox::Reset> layerResets) {
    layerResets.insert(layerResets.begin(), &KitSharedState::reset);
    return layerResets;
}

}  // namespace

KitSandbox::KitSandbox(std::vector<Reset> layerResets) : HardwareSandbox(withKitReset(std::move(layerResets))) {}
