#pragma once

namespace platform::ui {

// A row or item of a list: its section and its place in the section.
struct IndexPath {
    int section = 0;
    int item = 0;
    int row() const { return item; }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform::ui
