#include "platform/testing/PlainAnswers.h"

#include <httplib.h>

namespace platform {

namespace {

const std::string kAsidePrefix = "X-Test-Server-";

}  // namespace

void setHeaderAside(const httplib::Request& request, const std::string& name) {
    // httplib hands handlers a const request; its headers are still the server's own copy.
    auto& headers = const_cast<httplib::Request&>(request).headers;
    auto [first, last] = headers.equal_range(name);
    for (auto found = first; found != last; ++found) headers.emplace(kAsidePrefix + found->first, found->second);
    headers.erase(first, last);
}

void answerUncompressed(const httplib::Request& request) { setHeaderAside(request, "Accept-Encoding"); }

std::string headerNameAsSent(const std::string& name) {
    return name.rfind(kAsidePrefix, 0) == 0 ? name.substr(kAsidePrefix.size()) : name;
}

}  // namespace platform
