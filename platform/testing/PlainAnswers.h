#pragma once
// httplib compresses a text or JSON answer whenever the request accepts an encoding, and the product's
// client accepts every one: brotli then takes most of the CPU of a test fed by a fixture server. The
// fixture servers answer plain unless a test asks, by setting request headers aside (under a name of
// their own) before httplib reads them; what they record shows each header under the name it was sent.
#include <string>

namespace httplib {
struct Request;
}  // namespace httplib

namespace platform {

// Moves the header `name` of the request aside, where httplib does not look; for a pre-routing handler.
void setHeaderAside(const httplib::Request& request, const std::string& name);
// Moves Accept-Encoding aside, so the answer goes out without Content-Encoding.
void answerUncompressed(const httplib::Request& request);
// The name a header was sent under, for one set aside; other names as they are.
std::string headerNameAsSent(const std::string& name);

}  // namespace platform
