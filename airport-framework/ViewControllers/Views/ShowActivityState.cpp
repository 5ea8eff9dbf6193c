/*
 * Turns an activity state into a notification's user info and back. post writes the dictionary
 * through userInfoOf, and from rebuilds an equivalent state from it without touching the
 * notification's object. Both directions share the name tables and the same literal keys, so a
 * change to one side must be matched on the other.
 */
#include "ViewControllers/Views/ShowActivityState.h"

#include <array>
#include <string>
#include <utility>

namespace palvexa {

namespace {

using platform::Value;
using Position = ShowActivityState::PositionState::Kind;
using Download = ShowActivityState::DownloadState::Kind;

// Each kind needs an entry here: one left out would be posted as an empty name, which from cannot
// match and so rejects.
constexpr std::array<std::pair<Position, const char*>, 5> kPositionNames{
    {{Position::inSide, "inSide"},
     {Position::unknown, "unknown"},
     {Position::localizing, "localizing"},
     {Position::localizingInSideAirport, "localizingInSideAirport"},
     {Position::notInAirport, "notInAirport"}}};
constexpr std::array<std::pair<Download, const char*>, 4> kDownloadNames{
    {{Download::download, "download"},
     {Download::service, "service"},
     {Download::downloadFinished, "downloadFinished"},
     {Download::finish, "finish"}}};

template <class Kind, size_t N>
const char* nameOf(const std::array<std::pair<Kind, const char*>, N>& names, Kind kind) {
    for (const auto& [k, name] : names) {
        if (k == kind) return name;
    }
    return "";
}

template <class Kind, size_t N>
std::optional<Kind> kindNamed(const std::array<std::pair<Kind, const char*>, N>& names, const std::string& text) {
    for (const auto& [k, name] : names) {
        if (text == name) return k;
    }
    return std::nullopt;
}

// Writes "case" first to tell the three alternatives apart. The spelling "positioState" is part of
// the format, since from compares against the same text.
Value::Dictionary userInfoOf(const ShowActivityState& state) {
    if (const auto* position = state.positionState()) {
        Value::Dictionary info{{"case", "positioState"}, {"position", nameOf(kPositionNames, position->kind)}};
        // An unknown quality is left out instead of sent as false, so from can read it back as
        // absent.
        if (position->highQuality) info["highQuality"] = *position->highQuality;
        return info;
    }
    if (const auto* download = state.downloadState()) {
        return {{"case", "downloadState"},
                {"download", nameOf(kDownloadNames, download->kind)},
                {"progress", static_cast<double>(download->progress)}};
    }
    return {{"case", "inDestination"}};
}

}  // namespace

void ShowActivityState::post() const {
    platform::NotificationCenter::defaultCenter().post(showActivityStateChanged, this, userInfoOf(*this));
}

std::optional<ShowActivityState> ShowActivityState::from(const platform::Notification& notification) {
    if (notification.name != showActivityStateChanged) return std::nullopt;
    const auto field = [&](const char* key) -> const Value* {
        const auto found = notification.userInfo.find(key);
        return found == notification.userInfo.end() ? nullptr : &found->second;
    };
    // A missing key and a value that is not a string both become empty text, which matches no case
    // or kind and ends in nullopt.
    const auto text = [&](const char* key) -> std::string {
        const Value* value = field(key);
        const std::string* string = value ? value->asString() : nullptr;
        return string ? *string : std::string();
    };
    const std::string kind = text("case");
    if (kind == "inDestination") return inDestination();
    if (kind == "positioState") {
        const auto position = kindNamed(kPositionNames, text("position"));
        if (!position) return std::nullopt;
        std::optional<bool> highQuality;
        if (const Value* flag = field("highQuality"); flag && flag->asBool()) highQuality = *flag->asBool();
        // The quality flag is kept for inSide only; with other kinds it is dropped even if the
        // payload carries one.
        return ShowActivityState{PositionState{*position, *position == Position::inSide ? highQuality : std::nullopt}};
    }
    if (kind == "downloadState") {
        const auto download = kindNamed(kDownloadNames, text("download"));
        if (!download) return std::nullopt;
        const Value* progress = field("progress");
        const double* fraction = progress ? progress->asDouble() : nullptr;
        // Progress is optional when reading: absent or not a double, it counts as 0 and the state
        // is still returned.
        return ShowActivityState::download(*download, fraction ? static_cast<float>(*fraction) : 0.0F);
    }
    return std::nullopt;
}

}  // namespace palvexa
