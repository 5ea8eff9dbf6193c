/*
 * Turns the read API's queries into GET addresses, sends them through makeCallTo and gives each
 * caller a decoded value or a typed failure. Addresses are built as optionals: a refused airport
 * code or language leaves none, and fetch then fails before anything is sent. GETs for the same
 * address share one transfer through a process-wide table, while other methods are sent each time.
 * The access token takes its own path: catchToken logs in and stores it, and postWithAccessToken
 * reads it back for each POST.
 */
#include "Network/DownloadProtocol.h"

#include <mutex>

#include "Common/Console.h"
#include "Common/Constants.h"
#include "Common/IcaoCode.h"
#include "Network/AccessTokenStore.h"
#include "Network/DeviceToken.h"
#include "Network/LangParameter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/URLComponents.h"
#include "platform/network/URLSession.h"

namespace palvexa {
namespace {

using platform::Data;

// GET addresses in flight, each with the completions of the calls that joined it.
struct GetsInFlight {
    std::mutex mutex;
    // An entry, even an empty one, means that a request for its address is running. The list
    // leaves out the call that started the request, whose completion travels in the session's
    // handler.
    std::map<std::string, std::vector<DownloadProtocol::Completion>> joined;
};

GetsInFlight& getsInFlight() {
    static auto* gets = new GetsInFlight;  // never destroyed: completions may run until exit
    return *gets;
}

// Comma-separated language codes of two or three small letters; each stays one query value.
std::optional<std::string> languageValue(const std::string& text) {
    std::string value;
    std::size_t start = 0;
    // The `<=` makes the loop look at the empty piece after a last comma too, so "en," and an
    // empty text are both refused. "es,en" is read at 0 and 3, and the loop ends with start at 6.
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string code = text.substr(start, comma - start);
        if (code.size() < 2 || code.size() > 3) return std::nullopt;
        for (const char c : code) {
            if (c < 'a' || c > 'z') return std::nullopt;
        }
        value += (value.empty() ? "" : ",") + platform::percentEncode(code);
        start = comma + 1;
    }
    return value;
}

std::optional<std::string> airportAddress(const std::string& icao, const std::string& before,
                                          const std::string& after) {
    // A refused code yields no address, which fetch reports as badAddress.
    if (!isIcaoCode(icao)) return std::nullopt;
    return DownloadProtocol::baseAddress() + before + platform::percentEncode(icao) + after;
}

std::optional<std::string> withLanguage(std::optional<std::string> address, const std::string& lang) {
    const auto value = languageValue(lang);
    // An address refused earlier passes through as none. A valid one must already end in "lang=",
    // because the value is appended as it stands.
    if (!address || !value) return std::nullopt;
    return *address + *value;
}

// Success needs status 200 and a body; then `decode` makes the value or throws DecodingError, which
// `logDecodingError`, when given, hears before the completion.
template <typename Value>
void fetch(const DownloadProtocol& client, const std::optional<std::string>& address,
           std::function<Value(const Data&)> decode, DownloadProtocol::Answer<Value> done,
           std::function<void(const DecodingError&)> logDecodingError = nullptr) {
    if (!address) {
        done(false, std::nullopt, ReadApiFailure::badAddress());
        return;
    }
    client.makeCallTo(
        *address, {}, HTTPMethod::GET, std::nullopt,
        [decode = std::move(decode), done = std::move(done), logDecodingError = std::move(logDecodingError)](
            std::optional<Data> body, std::optional<platform::HTTPURLResponse> response,
            std::optional<platform::Error> error) {
            if (error || !response) {
                // A transfer cut after the headers has a response too: it is still no answer.
                done(false, std::nullopt,
                     error ? ReadApiFailure::transport(error->code, error->localizedDescription())
                           : ReadApiFailure::transport(0, {}));
                return;
            }
            // Other success codes such as 204 fail here as well, and a 200 without a body is
            // reported as status(200).
            if (response->statusCode != 200 || !body) {
                done(false, std::nullopt, ReadApiFailure::status(response->statusCode));
                return;
            }
            // decode has to signal bad content with a DecodingError, the only exception that is
            // turned into an answer here.
            try {
                done(true, decode(*body), std::nullopt);
            } catch (const DecodingError& failure) {
                if (logDecodingError) logDecodingError(failure);
                done(false, std::nullopt, ReadApiFailure::decoding(failure.what()));
            }
        });
}

// The login's answer: a JSON object with the text "token" on status 200; other statuses are ignored.
bool storeAccessToken(const std::optional<Data>& body, const std::optional<platform::HTTPURLResponse>& response) {
    if (!response || response->statusCode != 200) return false;
    nlohmann::json json;
    // The last argument makes parse return a discarded value instead of throwing. Broken JSON, an
    // absent body and JSON of another kind therefore all fail the is_object test below.
    if (body) json = nlohmann::json::parse(body->begin(), body->end(), nullptr, false);
    const auto token = json.is_object() ? json.find("token") : json.end();
    if (!json.is_object() || token == json.end() || !token->is_string()) {
        Console::write("Servicio cambiado sin aviso");
        return false;
    }
    // The scheme is stored along with the token, so postWithAccessToken can use the file's text
    // unchanged as its header value. The result is true only when the write succeeded.
    return AccessTokenStore::write("Bearer " + token->get<std::string>());
}

std::string textOf(const Data& body) { return {body.begin(), body.end()}; }

nlohmann::json jsonObjectOf(const Data& body) {
    auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    // This catches both broken JSON, which parse returned as discarded, and valid JSON of another
    // kind, such as an array.
    if (!json.is_object()) throw DecodingError("not a JSON object");
    return json;
}

}  // namespace

std::string methodText(HTTPMethod method) {
    switch (method) {
        case HTTPMethod::GET:
            return "GET";
        case HTTPMethod::POST:
            return "POST";
        case HTTPMethod::PUT:
            return "PUT";
        case HTTPMethod::DELETE_:
            return "DELETE";
    }
    // Reached only by a value outside the enumerators, since the switch handles all four.
    return "GET";
}

std::string DownloadProtocol::baseAddress() {
    return Constants::API_URL::urlFromBundle(platform::Bundle::main().identifier());
}

platform::URLRequest DownloadProtocol::makeRequest(platform::URL url,
                                                   const std::map<std::string, std::string>& httpHeader,
                                                   HTTPMethod httpMethod, std::optional<Data> body) {
    platform::URLRequest request(std::move(url), platform::URLRequestCachePolicy::useProtocolCachePolicy,
                                 kTimeoutSeconds);
    // The idle limit alone would let a server that trickles bytes hold the request open; this one
    // ends it once the whole time is used up.
    request.totalTimeoutInterval = kTimeoutSeconds;
    request.httpMethod = methodText(httpMethod);
    for (const auto& [name, value] : httpHeader) request.setValue(value, name);
    request.httpBody = std::move(body);
    return request;
}

void DownloadProtocol::makeCallTo(const std::string& urlString, const std::map<std::string, std::string>& httpHeader,
                                  HTTPMethod httpMethod, std::optional<Data> body, Completion completionHandler) const {
    auto url = platform::URL::fromString(urlString);
    if (!url) {
        completionHandler(std::nullopt, std::nullopt, platform::Error("bad", 0));
        return;
    }
    auto request = makeRequest(std::move(*url), httpHeader, httpMethod, std::move(body));
    auto session = platform::URLSession::shared();
    // Only GETs may share an answer. Two POSTs to one address can carry different bodies and
    // effects, so each must reach the server.
    if (httpMethod != HTTPMethod::GET) {
        session->dataTask(std::move(request), std::move(completionHandler))->resume();
        return;
    }
    auto& gets = getsInFlight();
    {
        std::lock_guard lock(gets.mutex);
        // The address alone is the key. Headers are not compared, so a joining call gets the
        // answer to the first call's headers, and its own are not sent.
        if (auto running = gets.joined.find(urlString); running != gets.joined.end()) {
            running->second.push_back(std::move(completionHandler));
            return;
        }
        // Marks the address as running before the lock is released, so a call that arrives before
        // resume() joins this request instead of sending a second one.
        gets.joined[urlString] = {};
    }
    session
        ->dataTask(std::move(request),
                   [urlString, first = std::move(completionHandler)](auto body, auto response, auto error) {
                       std::vector<Completion> joined;
                       {
                           // Taking the list and erasing the entry under one lock leaves no gap: a
                           // later call is either in this list or finds no entry and sends a new
                           // request. If A starts a GET and B and C join it, the list holds B and
                           // C.
                           auto& gets = getsInFlight();
                           std::lock_guard lock(gets.mutex);
                           joined = std::move(gets.joined[urlString]);
                           gets.joined.erase(urlString);
                       }
                       // Completions run after the lock is released, because one may start another
                       // GET, even for this address, and would block on the mutex. The values are
                       // passed on without being moved, as each joined call needs them too,
                       // failures included.
                       first(body, response, error);
                       for (const auto& completion : joined) completion(body, response, error);
                   })
        ->resume();
}

void DownloadProtocol::catchToken(std::function<void(bool stored)> finished) const {
    const std::string secret = Constants::API_SECRET::secretFromBundle(platform::Bundle::main().identifier());
    const std::string deviceToken = makeDeviceToken(platform::Device::current().identifierForVendor(), secret);
    makeCallTo(baseAddress() + "/v1/auth/login", {{"Authorization", "Bearer " + deviceToken}}, HTTPMethod::POST,
               std::nullopt,
               [finished = std::move(finished)](std::optional<Data> body,
                                                std::optional<platform::HTTPURLResponse> response, auto) {
                   // The token is written before `finished` runs, so a callback told true can send
                   // with the new token straight away.
                   const bool stored = storeAccessToken(body, response);
                   if (finished) finished(stored);
               });
}

void DownloadProtocol::postWithAccessToken(const std::string& path, Data jsonBody, Completion completionHandler) const {
    std::map<std::string, std::string> header{{"Content-Type", "application/json"}};
    // Without a stored token the POST still goes out, just without the header; a 403 answer then
    // starts the login below.
    if (auto token = AccessTokenStore::read()) header["Authorization"] = *token;
    makeCallTo(baseAddress() + path, header, HTTPMethod::POST, std::move(jsonBody),
               [completionHandler = std::move(completionHandler)](auto body, auto response, auto error) {
                   // The login needs no state of this client, which may be gone by now.
                   if (response && response->statusCode == 403) DownloadProtocol().catchToken();
                   // The refused POST is not repeated. The caller gets the 403 while the login may
                   // still be running, and has to send again itself.
                   completionHandler(std::move(body), std::move(response), std::move(error));
               });
}

void DownloadProtocol::getAirportInfo(const std::string& icao, Answer<nlohmann::json> completionBlock) const {
    const std::string languages = Locale::langParameter(3);
    auto& defaults = platform::UserDefaults::standard();
    // Saved before the download starts, so the new languages stay recorded even when the request
    // fails.
    defaults.setString(kLastLanguageKey, languages);
    defaults.synchronize();
    // The login is not waited for. The GET below carries no token, so neither request depends on
    // the other.
    catchToken();
    fetch<nlohmann::json>(*this,
                          withLanguage(airportAddress(icao, "/v1/airports/", "?building_bounds=true&lang="), languages),
                          jsonObjectOf, std::move(completionBlock));
}

void DownloadProtocol::getPoisAirport(const std::string& icao, const std::optional<std::string>& lang,
                                      Answer<nlohmann::json> completionBlock) const {
    // A given `lang` replaces the default but passes the same check: "en-GB" is too long for one
    // code and ends as badAddress.
    fetch<nlohmann::json>(
        *this, withLanguage(airportAddress(icao, "/v2/pois/", "/list?lang="), lang.value_or(Locale::langParameter(1))),
        jsonObjectOf, std::move(completionBlock));
}

void DownloadProtocol::getPoisCatalog(Answer<std::vector<ServerCategory>> completionBlock) const {
    fetch<std::vector<ServerCategory>>(
        *this, withLanguage(baseAddress() + "/v2/pois/catalog?lang=", Locale::langParameter(1)),
        [](const Data& body) { return ServerCategory::decodeList(textOf(body)); }, std::move(completionBlock));
}

void DownloadProtocol::getAirportGeofence(const std::string& icao, const std::optional<std::string>& lang,
                                          Answer<ServerGeofence> completionBlock) const {
    fetch<ServerGeofence>(
        *this,
        withLanguage(airportAddress(icao, "/v1/airports/", "/geofencing?lang="),
                     lang.value_or(Locale::langParameter(1))),
        [](const Data& body) {
            // The decoded answer is logged before the completion gets it, and a decoding failure
            // is logged by the last argument. Transport and status failures reach the completion
            // without a log entry here.
            auto answer = ServerGeofence::decode(textOf(body));
            Console::write(answer.description());
            return answer;
        },
        std::move(completionBlock), [](const DecodingError& error) { Console::write(error.what()); });
}

void DownloadProtocol::getAirportControls(const std::string& icao, Answer<Data> completionBlock) const {
    // The body is handed over undecoded, so a 200 with malformed content still counts as success,
    // and the completion has to parse it.
    fetch<Data>(
        *this, airportAddress(icao, "/v1/airports/", "/accesscontrols"), [](const Data& body) { return body; },
        std::move(completionBlock));
}

void DownloadProtocol::getPlcAirport(const std::string& icao, Answer<ServerElements> completionBlock) const {
    fetch<ServerElements>(
        *this, airportAddress(icao, "/v3/elements/", "/points"),
        [](const Data& body) { return ServerElements::decode(textOf(body)); }, std::move(completionBlock));
}

void DownloadProtocol::getAirportBuildingFromOrbena(const std::string& kitBuildingId,
                                                    Answer<LitleAirportServiceResult> completionBlock) const {
    std::optional<std::string> address;
    // An empty id would leave an address that names no building, so it is refused like a bad code.
    // Other ids are not airport codes and skip isIcaoCode; they are only percent-encoded.
    if (!kitBuildingId.empty()) {
        address = baseAddress() + "/v1/airports/orbena/mapping/" + platform::percentEncode(kitBuildingId);
    }
    fetch<LitleAirportServiceResult>(
        *this, address, [](const Data& body) { return LitleAirportServiceResult::decode(textOf(body)); },
        std::move(completionBlock), [](const DecodingError& error) { Console::write(error.what()); });
}

}  // namespace palvexa
