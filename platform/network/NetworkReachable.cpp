/*
 * Any status other than NotReachable counts as reachable, whatever the kind of network.
 */
#include "platform/network/NetworkReachable.h"

#include "platform/foundation/Reachability.h"

namespace platform::detail {

bool networkReachable() { return Reachability::networkStatus() != NetworkStatus::NotReachable; }

}  // namespace platform::detail
