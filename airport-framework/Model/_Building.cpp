#include "Model/_Building.h"

#include <algorithm>
#include <string_view>

#include "Model/_Level.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {

void _Building::addLevelsObject(const std::shared_ptr<_Level>& level) { levels.add(level); }

std::shared_ptr<_Level> _Building::levelFrom(std::int64_t id) const {
    const auto all = levels();
    const auto found = std::ranges::find(all, id, [](const auto& level) { return level->idLevel(); });
    return found == all.end() ? nullptr : *found;
}

std::vector<std::int64_t> _Building::associatedBuilding() const {
    std::vector<std::int64_t> ids;
    const auto group = searchGroup();
    if (!group) return ids;
    std::string_view rest = *group;
    while (true) {
        const std::size_t bar = rest.find('|');
        if (const auto id = platform::numbers::parseInteger(rest.substr(0, bar))) ids.push_back(*id);
        if (bar == std::string_view::npos) return ids;
        rest.remove_prefix(bar + 1);
    }
}

}  // namespace palvexa
