#pragma once
// Whether the read API's host can be reached, asked synchronously before network work.
#include <string>

namespace palvexa {

class IndoorReachability {
public:
    // The target is the host of the read API's base address for the running host app.
    IndoorReachability();

    bool isReachable() const;
    const std::string& host() const { return host_; }

private:
    std::string host_;  // empty when the base address has no host
};

}  // namespace palvexa
