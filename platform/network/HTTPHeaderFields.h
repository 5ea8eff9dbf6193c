#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// HTTP header fields in the order set; names compare without regard to case, as HTTP says.
class HTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces the value of a field (keeping its place), or appends it.
    void set(const std::string& name, const std::string& value);
    // Appends to an existing field with ", " as separator, or adds the field.
    void add(const std::string& name, const std::string& value);
    std::optional<std::string> value(const std::string& name) const;

    const std::vector<Field>& fields() const { return fields_; }

    static bool sameName(const std::string& a, const std::string& b);

private:
    std::vector<Field> fields_;
};

}  // namespace platform
