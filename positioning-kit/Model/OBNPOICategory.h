#pragma once
// A category of points of interest, named in English and Spanish.
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNMultilanguageString.h"
#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

class OBNPOICategory : public OBNResource {
public:
    // Each stores its text and, when given, also puts it in `name` for its language.
    void setNameEn(const std::optional<std::string>& text) { setName(nameEn, text, "en"); }
    void setNameEs(const std::optional<std::string>& text) { setName(nameEs, text, "es"); }
    std::string description() const override;

    bool isPublic = false;
    std::optional<std::string> nameEn;
    std::optional<std::string> nameEs;
    std::shared_ptr<OBNURL> iconURL;
    std::shared_ptr<OBNURL> selectedIconURL;
    std::shared_ptr<OBNMultilanguageString> name;
    std::optional<std::string> code;

private:
    void setName(std::optional<std::string>& slot, const std::optional<std::string>& text, const char* locale);
};
