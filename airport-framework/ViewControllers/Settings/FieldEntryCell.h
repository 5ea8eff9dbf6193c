#pragma once
// One entry row of a location form: its title, a rounded box and either a one-line text field or a
// multi-line text view, with the entry's optional flag and pattern.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace palvexa {

class FieldEntryCell final : public platform::ui::TableViewCell {
public:
    enum class Style { oneLine, multiLine };

    FieldEntryCell(const std::string& title, Style style, bool isOptional, std::optional<std::string> validationRgx);

    // Empty is valid only for an optional entry; a value must match the pattern, when there is one.
    bool validResult(const std::optional<std::string>& textEntry) const;
    double height() const;

    platform::ui::View& textEntryView() const;
    std::shared_ptr<platform::ui::TextField> field;    // the one-line style's entry
    std::shared_ptr<platform::ui::TextView> textView;  // the multi-line style's entry
    const bool optional;
    const std::optional<std::string> validationRegex;

private:
    std::shared_ptr<platform::ui::Label> label_ = std::make_shared<platform::ui::Label>();
    double entryHeight_;
};

}  // namespace palvexa
