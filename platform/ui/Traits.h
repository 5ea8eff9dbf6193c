#pragma once

#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Object.h"

namespace platform::ui {

class Window;

enum class SizeClass { unspecified, compact, regular };
enum class UserInterfaceIdiom { phone, pad };

// The user's text size, smallest first; the last five are the accessibility sizes.
enum class ContentSizeCategory {
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

bool isAccessibilityCategory(ContentSizeCategory category);

struct TraitCollection {
    SizeClass horizontalSizeClass = SizeClass::compact;
    SizeClass verticalSizeClass = SizeClass::regular;
    ContentSizeCategory preferredContentSizeCategory = ContentSizeCategory::large;
    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::phone;
    double displayScale = 3;
    bool operator==(const TraitCollection&) const = default;
};

// Posted on the default centre when the text size changes.
inline constexpr const char* kContentSizeCategoryDidChangeNotification = "platform.ui.contentSizeCategoryDidChange";

// The one display: its size in points, its scale and the traits every view and controller sees.
// Starts as a phone in portrait (390 x 844 points, scale 3, large text).
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return bounds_; }
    double scale() const { return traits_.displayScale; }
    TraitCollection traitCollection() const { return traits_; }

    void setBounds(Rect bounds);
    // Tells every window's views and controllers about the change (traitCollectionDidChange), then
    // posts the text-size notification when the category changed.
    void setTraitCollection(TraitCollection traits);
    // Back to the phone in portrait, for tests.
    void reset();

private:
    friend class Window;
    void addWindow(Window* window);
    void removeWindow(Window* window);

    Rect bounds_{0, 0, 390, 844};
    TraitCollection traits_;
    std::vector<WeakRef<Window>> windows_;
};

}  // namespace platform::ui
