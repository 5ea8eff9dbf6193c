/*
 * Builds a view's one-line text by joining its runtime type name, its shown text or else its
 * accessibility label, its identifier if there is one, and its frame. The kinds of view are told
 * apart by dynamic_cast.
 */
#include "platform/ui/testing/ViewDescription.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {
namespace {

std::string typeName(const View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer must release it with std::free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // If demangling fails, the raw name from typeid is used.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::", so "platform::ui::Button" becomes "Button".
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

std::string describe(Rect rect) {
    std::ostringstream text;
    text << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << " x " << rect.size.height
         << ")";
    return text.str();
}

std::string describe(const View& view) {
    std::string text = typeName(view);
    if (const std::string shown = shownText(view); !shown.empty()) {
        text += " \"" + shown + "\"";
    } else if (const std::string label = view.accessibilityLabel(); !label.empty()) {
        text += " labelled \"" + label + "\"";
    }
    if (!view.accessibilityIdentifier().empty()) text += " (" + view.accessibilityIdentifier() + ")";
    // Converting the bounds to nullptr gives window coordinates, whatever the nesting.
    return text + " at " + describe(view.convert(view.bounds(), nullptr));
}

std::string shownText(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) return label->text();
    if (const auto* button = dynamic_cast<const Button*>(&view)) return button->currentTitle().value_or("");
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        // The placeholder counts only while the field is empty.
        return field->text().empty() ? field->placeholder() : field->text();
    }
    if (const auto* textView = dynamic_cast<const TextView*>(&view)) return textView->text();
    return "";
}

}  // namespace platform::ui
