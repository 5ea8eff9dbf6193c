#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Object.h"

namespace platform::ui {

class View;

// What an accessibility element is and how it is, combinable.
enum AccessibilityTrait : std::uint64_t {
    kTraitNone = 0,
    kTraitButton = 1 << 0,
    kTraitLink = 1 << 1,
    kTraitImage = 1 << 2,
    kTraitSelected = 1 << 3,
    kTraitStaticText = 1 << 4,
    kTraitHeader = 1 << 5,
    kTraitNotEnabled = 1 << 6,
    kTraitAdjustable = 1 << 7,
    kTraitSearchField = 1 << 8,
    kTraitUpdatesFrequently = 1 << 9,
};
using AccessibilityTraits = std::uint64_t;

// Posted on the default centre when the screen reader is turned on or off.
inline constexpr const char* kVoiceOverStatusDidChangeNotification = "platform.ui.voiceOverStatusDidChange";

// The screen reader: whether it runs, what the app asked it to announce, which elements it visits
// and what it says for each.
class Accessibility {
public:
    enum class Kind { screenChanged, layoutChanged, announcement };
    struct Posted {
        Kind kind;
        WeakRef<View> element;     // the element to move to, when one was given
        std::string announcement;  // the text of an announcement
    };

    static bool isVoiceOverRunning();
    static void setVoiceOverRunning(bool running);

    static void post(Kind kind, View* element = nullptr);
    static void announce(const std::string& text);
    static std::vector<Posted> posted();
    static void clearPosted();

    // The elements the reader visits under the view, in reading order (tree order, or a container's
    // own element list): visible elements, not hidden from accessibility, inside the last modal view
    // when one is shown.
    static std::vector<View*> elements(View& root);
    // What the reader says for an element: "selected", label, value, its role and "dimmed", then the hint.
    static std::string spokenText(const View& element);
    // The escape gesture (two-finger scrub) with the reader on the element: each view and controller
    // from the element outwards is asked in turn; true when one of them handled it.
    static bool performEscape(View& element);
};

}  // namespace platform::ui
