#pragma once
// One entry row of a location form: its title, a rounded box and either a one-line text field or a
// multi-line text view, judged by the entry's own rule.
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Settings/LocationForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace palvexa {

class FieldEntryCell final : public platform::ui::TableViewCell {
public:
    // A one-line field for a short entry, a multi-line view for a long one.
    explicit FieldEntryCell(TextEntryLocationForm formEntry);

    // The entry's own rule: empty is valid only when optional, a value must match its pattern.
    bool validResult(const std::optional<std::string>& textEntry) const;
    double height() const;

    platform::ui::View& textEntryView() const;
    std::shared_ptr<platform::ui::TextField> field;    // the one-line style's entry
    std::shared_ptr<platform::ui::TextView> textView;  // the multi-line style's entry
    const TextEntryLocationForm rule;                  // the entry this row shows

private:
    std::shared_ptr<platform::ui::Label> label_ = std::make_shared<platform::ui::Label>();
    double entryHeight_;
};

}  // namespace palvexa
