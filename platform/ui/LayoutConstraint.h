#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/Object.h"

namespace platform::ui {

using Constraints = std::vector<std::shared_ptr<LayoutConstraint>>;

// Options of a visual format: align every pair of neighbouring views on an attribute.
enum FormatOptions : std::uint32_t {
    kFormatNone = 0,
    kAlignAllLeft = 1 << 1,
    kAlignAllRight = 1 << 2,
    kAlignAllTop = 1 << 3,
    kAlignAllBottom = 1 << 4,
    kAlignAllLeading = 1 << 5,
    kAlignAllTrailing = 1 << 6,
    kAlignAllCenterX = 1 << 9,
    kAlignAllCenterY = 1 << 10,
    kAlignAllLastBaseline = 1 << 11,
    kAlignAllFirstBaseline = 1 << 12,
};

// first.attribute relation multiplier × second.attribute + constant, at a priority. Recorded and
// activated (installed on the items' nearest common ancestor), not solved.
class LayoutConstraint : public virtual Lifetime, public std::enable_shared_from_this<LayoutConstraint> {
public:
    LayoutConstraint(LayoutItem first, LayoutAttribute firstAttribute, LayoutRelation relation,
                     std::optional<LayoutItem> second, LayoutAttribute secondAttribute, double multiplier,
                     double constant);

    View* firstItem() const { return first_.view ? firstRef_.get() : nullptr; }
    LayoutGuideKind firstGuide() const { return first_.guide; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    View* secondItem() const { return second_ ? secondRef_.get() : nullptr; }
    LayoutGuideKind secondGuide() const { return second_ ? second_->guide : LayoutGuideKind::none; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant) { constant_ = constant; }
    // How many system spacings the constraint adds to its constant (0 for a plain constraint).
    double systemSpacingMultiplier() const { return systemSpacingMultiplier_; }
    void setSystemSpacingMultiplier(double multiplier) { systemSpacingMultiplier_ = multiplier; }
    // The system spacing between its items as they are now: a line of the lower label's font between
    // two baselines, else the standard spacing between views.
    double systemSpacing() const;
    static constexpr double kStandardSpacing = 8;
    float priority() const { return priority_; }
    void setPriority(float priority) { priority_ = priority; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    bool isActive() const;
    // Activating needs the items in one tree; otherwise std::logic_error, as the platform refuses.
    void setActive(bool active);
    static void activate(const Constraints& constraints);
    static void deactivate(const Constraints& constraints);
    // The view it is installed on while active.
    View* installedOn() const { return installedOn_.get(); }
    // Grows with each activation, so the layout pass can tell which of two conflicting constraints came last.
    std::uint64_t activationOrder() const { return activationOrder_; }
    // Tells constraints apart in the layout pass: unlike an address, never taken again by a later one.
    std::uint64_t serial() const { return serial_; }

    bool involves(const View* view) const;
    // "a.top == b.bottom × 1 + 8 @750" with the views' layout names; safe area and margins guides
    // read "a.safeArea" and "a.margins".
    std::string description() const;

    // Constraints of a visual format ("H:|-8-[label]-(>=8)-[button(44)]-8-|"), not yet active. Views
    // are named in `views`, numbers in `metrics`. Throws std::invalid_argument naming the fault for
    // a malformed format or an unknown name.
    static Constraints constraints(const std::string& visualFormat, std::uint32_t options,
                                   const std::map<std::string, double>& metrics,
                                   const std::map<std::string, std::shared_ptr<View>>& views);
    // Activates the constraints of every format in turn over the same views and metrics, so a
    // screen states its layout as one list.
    static void activateFormats(std::initializer_list<std::string> visualFormats,
                                const std::map<std::string, std::shared_ptr<View>>& views,
                                const std::map<std::string, double>& metrics = {}, std::uint32_t options = 0);

private:
    friend class View;
    void install(View* on);
    void uninstall();

    LayoutItem first_;
    WeakRef<View> firstRef_;
    LayoutAttribute firstAttribute_;
    LayoutRelation relation_;
    std::optional<LayoutItem> second_;
    WeakRef<View> secondRef_;
    LayoutAttribute secondAttribute_;
    double multiplier_;
    double constant_;
    double systemSpacingMultiplier_ = 0;
    float priority_ = 1000;
    std::string identifier_;
    WeakRef<View> installedOn_;
    std::uint64_t activationOrder_ = 0;
    static inline std::atomic<std::uint64_t> serials_{0};
    const std::uint64_t serial_ = ++serials_;
};

}  // namespace platform::ui
