/*
 * Puts process-wide platform singletons back to a known state around a test, by running one shared
 * reset from both constructor and destructor.
 */
#include "platform/testing/HardwareSandbox.h"

#include "platform/foundation/DeviceState.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Traits.h"

namespace platform::testing {

// With resets {A, B}, entry runs platform, A, B, so a layer's reset finds the platform already
// fresh.
HardwareSandbox::HardwareSandbox(std::vector<Reset> layerResets) : layerResets_(std::move(layerResets)) {
    resetPlatform();
    for (const auto& reset : layerResets_) reset();
}

// Runs B, A, platform, the reverse of entry. A reset must not throw here: an exception leaving a
// destructor ends the program.
HardwareSandbox::~HardwareSandbox() {
    for (auto reset = layerResets_.rbegin(); reset != layerResets_.rend(); ++reset) (*reset)();
    resetPlatform();
}

void HardwareSandbox::resetPlatform() {
    Application::shared().setState(Application::State::Active);
    LocationHardware::shared().reset();
    MotionHardware::shared().reset();
    BluetoothHardware::shared().reset();
    UserNotificationCenter::current().reset();
    ui::Screen::main().reset();
    ui::Keyboard::shared().reset();
    ui::Accessibility::setVoiceOverRunning(false);
    ui::Accessibility::clearPosted();
}

}  // namespace platform::testing
