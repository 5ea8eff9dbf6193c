/*
 * Takes the host from the base address once, at construction. Each query reads the platform's
 * current network status, which is asked without naming the host, so the host only has to be
 * non-empty and labels the log line.
 */
#include "Network/IndoorReachability.h"

#include "Common/Console.h"
#include "Network/DownloadProtocol.h"
#include "platform/foundation/Reachability.h"
#include "platform/network/URLComponents.h"

namespace palvexa {

IndoorReachability::IndoorReachability() {
    if (const auto parts = platform::URLComponents::fromString(DownloadProtocol::baseAddress())) host_ = parts->host;
}

bool IndoorReachability::isReachable() const {
    const auto status = platform::Reachability::networkStatus();
    const bool reachable = !host_.empty() && status != platform::NetworkStatus::NotReachable;
    Console::write("Reachability of " + host_ + ": " + (reachable ? "reachable" : "not reachable"));
    return reachable;
}

}  // namespace palvexa
