#pragma once

#include <functional>
#include <string>

namespace platform {

// Where the URL layer writes its log lines (one request or outcome per line). No sink, no lines.
// Lines never hold the value of an Authorization header field.
using URLLogSink = std::function<void(const std::string& line)>;
void setURLLogSink(URLLogSink sink);

namespace detail {
void logURLLine(const std::string& line);
}

}  // namespace platform
