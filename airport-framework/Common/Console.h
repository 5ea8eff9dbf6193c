#pragma once
// The product's console: one line per call. Standard error unless a sink is set (tests capture it).
// Callers never pass secrets or tokens.
#include <functional>
#include <string>

namespace palvexa {

class Console {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(const std::string& line);
    // Without a sink, lines go back to standard error.
    static void setSink(Sink sink);
};

}  // namespace palvexa
