/*
 * Starts the server before publishing its address, since the port may be chosen at binding, and
 * restores default settings before stopping it.
 */
#include "ServedReadApi.h"

#include "Common/ReadApiSettings.h"

namespace palvexa::testing {

ServedReadApi::ServedReadApi(Options options) : ReadApiFixtureServer(options) {
    start();
    ReadApiSettings settings;
    settings.development = {baseUrl(), options.tokenSecret};
    ReadApiSettings::use(settings);
}

ServedReadApi::~ServedReadApi() {
    ReadApiSettings::use(ReadApiSettings());
    stop();
}

}  // namespace palvexa::testing
