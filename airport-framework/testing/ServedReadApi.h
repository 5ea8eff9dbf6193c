#pragma once

#include "ReadApiFixtureServer.h"

namespace palvexa::testing {

// The loopback read API, started, with the product's read-API settings pointing at it (its address
// and its token secret) for as long as this lives; after, the server stops and the settings are the
// defaults again. The start-up every test of the read API shares.
class ServedReadApi : public readapi::ReadApiFixtureServer {
public:
    explicit ServedReadApi(Options options = {});
    ~ServedReadApi();
    ServedReadApi(const ServedReadApi&) = delete;
    ServedReadApi& operator=(const ServedReadApi&) = delete;
};

}  // namespace palvexa::testing
