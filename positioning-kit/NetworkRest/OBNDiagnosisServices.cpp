/*
 * Creates the shared instance on first use and pairs host with port, each read under its own lock,
 * never returning half a pair.
 */
#include "NetworkRest/OBNDiagnosisServices.h"

OBNDiagnosisServices& OBNDiagnosisServices::sharedManager() {
    static OBNDiagnosisServices shared;
    return shared;
}

std::optional<std::map<std::string, std::string>> OBNDiagnosisServices::hostPortDictionary() const {
    auto host = localServerIPAddress();
    auto port = localServerPort();
    if (!host || !port) return std::nullopt;
    return std::map<std::string, std::string>{{"host", *host}, {"port", *port}};
}
