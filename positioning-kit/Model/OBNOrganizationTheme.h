/*
 * Plain data for an organization's branding: a resource record extended with a logo, the
 * organization's name and id, and a set of colours. Logo and colours are held by shared pointer,
 * so a theme can lack either, and a change made through one holder is seen by the others.
 */
#pragma once
// The look an organization chose for its apps.
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

// Seven colour values exactly as the cloud sends them.
class OBNThemeColors {
public:
    OBNThemeColors() = default;
    // All seven parameters have the same type, so the compiler cannot catch two swapped arguments;
    // keep the order primary, secondary, success, warning, danger, info, default.
    OBNThemeColors(std::optional<std::string> primary, std::optional<std::string> secondary,
                   std::optional<std::string> success, std::optional<std::string> warning,
                   std::optional<std::string> danger, std::optional<std::string> info,
                   std::optional<std::string> default_)
        : primary(std::move(primary)),
          secondary(std::move(secondary)),
          success(std::move(success)),
          warning(std::move(warning)),
          danger(std::move(danger)),
          info(std::move(info)),
          default_(std::move(default_)) {}

    // An absent colour stays distinct from an empty text. The last name ends in an underscore
    // because default is a C++ keyword.
    std::optional<std::string> primary, secondary, success, warning, danger, info, default_;
};

class OBNOrganizationTheme : public OBNResource {
public:
    OBNOrganizationTheme() = default;
    // The first four arguments go to the base; its custom_fields list is not among them and stays
    // unset.
    OBNOrganizationTheme(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                         std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields,
                         std::optional<std::string> organizationName, std::optional<std::string> organizationUuid,
                         std::shared_ptr<OBNThemeColors> themeColors, std::shared_ptr<OBNURL> logo)
        : OBNResource(std::move(identifier), createdAt, updatedAt, std::move(customFields)),
          logo(std::move(logo)),
          organizationName(std::move(organizationName)),
          organizationUuid(std::move(organizationUuid)),
          themeColors(std::move(themeColors)) {}

    std::shared_ptr<OBNURL> logo;
    std::optional<std::string> organizationName;
    std::optional<std::string> organizationUuid;
    std::shared_ptr<OBNThemeColors> themeColors;
};
