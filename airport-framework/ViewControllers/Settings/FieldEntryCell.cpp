/*
 * Builds one row of a form from an entry description and judges text against that description. The
 * constructor makes exactly one of the two inputs, and the later code uses whichever pointer is
 * set, so the choice made there must hold for the row's lifetime. The row keeps no value of its
 * own: its owner passes in the text to judge and asks for the height to lay out.
 */
#include "ViewControllers/Settings/FieldEntryCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

// entryHeight_ reads rule, not formEntry, which has been moved from by then. This depends on rule
// being declared before entryHeight_ in the class, because members are initialised in declaration
// order.
FieldEntryCell::FieldEntryCell(TextEntryLocationForm formEntry)
    : rule(std::move(formEntry)), entryHeight_(rule.textSpace == TextEntryLocationForm::TextSpace::short_ ? 44 : 241) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    if (rule.textSpace == TextEntryLocationForm::TextSpace::short_) {
        field = std::make_shared<TextField>();
    } else {
        textView = std::make_shared<TextView>();
    }
    const std::string& title = rule.title;
    label_->setText(rule.isOptional ? title + " (" + localized("optional") + ")" : title);
    const Font font = FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18());
    label_->setFont(font);
    label_->setTextColor(Constants::Color::blackCoorBlue);
    auto box = std::make_shared<View>();
    box->layer().setCornerRadius(10);
    box->layer().setBorderWidth(1);
    box->layer().setBorderColor(Constants::Color::blueCoor02);
    View& entry = textEntryView();
    entry.setBackgroundColor(Color::clear());
    entry.setTintColor(Constants::Color::blackCoorBlue);
    auto& appearance = field ? static_cast<TextAppearance&>(*field) : static_cast<TextAppearance&>(*textView);
    appearance.setFont(font);
    appearance.setTextColor(Constants::Color::blackCoorBlue);

    const std::shared_ptr<View> entryView = field ? std::static_pointer_cast<View>(field) : textView;
    // The box is added before the entry, so it lies behind the text and does not cover it.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{label_, box, entryView}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"label", label_}, {"box", box}, {"textEntryView", entryView}};
    LayoutConstraint::activateFormats({"|-20-[label]-20-|", "|-20-[box]-20-|", "|-32-[textEntryView]-32-|",
                                       "V:|-20-[label]-10-[textEntryView(>=h)]-0-|"},
                                      views, {{"h", entryHeight_}});
    // The box has no height of its own; it follows the entry, which may grow beyond its minimum h.
    LayoutConstraint::activate({box->topAnchor().constraintEqualTo(entryView->topAnchor()),
                                box->heightAnchor().constraintEqualTo(entryView->heightAnchor())});
}

View& FieldEntryCell::textEntryView() const {
    return field ? static_cast<View&>(*field) : static_cast<View&>(*textView);
}

bool FieldEntryCell::validResult(const std::optional<std::string>& textEntry) const {
    return rule.accepts(textEntry.value_or(""));
}

// Repeats the sums of the vertical format above, so the two must change together: a one-line row
// with a title 23 high gives 20 + 23 + 10 + 44 = 97.
double FieldEntryCell::height() const { return 20 + label_->intrinsicContentSize().height + 10 + entryHeight_; }

}  // namespace palvexa
