#pragma once
// What the status banner is told: where the user's position stands, where the open airport's
// download stands, or that the user reached the route's destination. Posted from any thread on the
// default centre as "showActivityStateChanged"; the value travels as the notification's object
// (valid while observers run) and again in its user info, where observers read it with from().
#include <optional>
#include <variant>

#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

struct ShowActivityState {
    static constexpr const char* showActivityStateChanged = "showActivityStateChanged";

    struct PositionState {
        enum class Kind { inSide, unknown, localizing, localizingInSideAirport, notInAirport };
        Kind kind = Kind::unknown;
        std::optional<bool> highQuality;  // inSide only: the fix's quality flag, absent when unknown

        static PositionState inSide(std::optional<bool> highQuality) { return {Kind::inSide, highQuality}; }
        bool operator==(const PositionState&) const = default;
    };
    struct DownloadState {
        enum class Kind { download, service, downloadFinished, finish };
        Kind kind = Kind::service;
        float progress = 0;  // download only, 0 to 1
        bool operator==(const DownloadState&) const = default;
    };
    struct InDestination {
        bool operator==(const InDestination&) const = default;
    };

    std::variant<PositionState, DownloadState, InDestination> value;

    static ShowActivityState position(PositionState::Kind kind) { return {PositionState{kind, std::nullopt}}; }
    static ShowActivityState download(DownloadState::Kind kind, float progress = 0) {
        return {DownloadState{kind, progress}};
    }
    static ShowActivityState inDestination() { return {InDestination{}}; }

    const PositionState* positionState() const { return std::get_if<PositionState>(&value); }
    const DownloadState* downloadState() const { return std::get_if<DownloadState>(&value); }
    bool isInDestination() const { return std::holds_alternative<InDestination>(value); }

    void post() const;
    // The state a notification carries; nothing for another notification or a payload that does not read.
    static std::optional<ShowActivityState> from(const platform::Notification& notification);
    bool operator==(const ShowActivityState&) const = default;
};

}  // namespace palvexa
