#pragma once
// One rounded button of the detail page: a subcategory chip, or the brand's web page or e-mail
// address, opened outside the app through the application's opener.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class LinkTViewCell : public platform::ui::TableViewCell {
public:
    enum class Kind { mail, web, subcategory };

    LinkTViewCell();

    void configureAs(Kind kind);
    // Opens the link (a web page over http or https, or one e-mail address) and sends
    // "palvexa_poi_link"; any other link opens nothing but is still reported.
    void buttonPressed();

    // The chip's colour by the family of its pictogram's name.
    static platform::ui::Color familyColor(const std::optional<std::string>& imgName);
    // "mailto:" with the address, when the text is exactly one plain address (no header, no
    // second address); nothing otherwise.
    static std::optional<std::string> mailAddressURL(const std::string& text);
    // The page's address, when the text is an http or https address that parses.
    static std::optional<std::string> webAddressURL(const std::string& text);

    std::shared_ptr<platform::ui::Button> button = std::make_shared<platform::ui::Button>();
    std::optional<std::string> link;
    Kind kind = Kind::web;
    std::optional<std::string> imgName;
    std::optional<std::int64_t> poiID;
    std::optional<std::string> poiName;
};

}  // namespace palvexa
