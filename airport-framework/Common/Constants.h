#pragma once
// Fixed values the product's screens and services share.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Color.h"

namespace palvexa {

struct Constants {
    // The framework's own resources (texts, images, fonts): the folder named by
    // PALVEXA_FRAMEWORK_RESOURCES, else the first "com.talvimo.Palvexa" found in the app's resource
    // folder, in the installed package (beside the program's prefix, then the configured prefix) or in
    // the build tree. Its texts are the shared localization's tables.
    static platform::Bundle& SDK_BUNDLE();

    // Languages the read API is asked in, in this order.
    static const std::vector<std::string>& supportedLanguage();

    // The screens' palette. The two built from style-sheet text are optional, as that text may not read.
    struct Color {
        static const std::optional<platform::ui::Color> searchTextColoer;
        static const std::optional<platform::ui::Color> greenIcon;
        static const platform::ui::Color greenText;
        static const platform::ui::Color lightGreySeparator;
        static const platform::ui::Color blackCoorBlue;
        static const platform::ui::Color greyBlue;
        static const platform::ui::Color redSecurity;
        static const platform::ui::Color redTextSecurity;
        static const platform::ui::Color blackCoorBlue04;
        static const platform::ui::Color blackCoorBlue02;
        static const platform::ui::Color lightGrayLine;
        static const platform::ui::Color lightGrayBack;
        static const platform::ui::Color grayA8Abad;
        static const platform::ui::Color greenCoor;
        static const platform::ui::Color greenCoor06;
        static const platform::ui::Color greyDensoAa;
        static const platform::ui::Color bgStandard;
        static const platform::ui::Color blueCoorporative;
        static const platform::ui::Color blueCoor07;
        static const platform::ui::Color blueCoor02;
        static const platform::ui::Color bluePosition;
        static const platform::ui::Color ligthGreyCompl;
        static const platform::ui::Color greenTextAa;
        static const platform::ui::Color greenTextAaa;
        static const platform::ui::Color greenTextAa05;
        static const platform::ui::Color lightGreyDots;
        static const platform::ui::Color yellowLastCall;
    };

    // Subcategory id to the base name of its icon image; several subcategories share one image.
    static const std::map<std::int64_t, std::string>& idToIconDict();
    // The icon base of a subcategory, the generic "pp_65" for one without an entry.
    static std::string iconBaseOf(std::int64_t subcategory);
    // Category id to its icon image name; a category without an entry has none.
    static const std::map<std::int64_t, std::string>& catIdToIconDict();

    // The read API's environment for a host app, chosen by its bundle identifier (exact text).
    struct API_URL {
        static std::string urlFromBundle(const std::string& bundle);
    };
    struct API_SECRET {
        static std::string secretFromBundle(const std::string& bundle);
    };
};

}  // namespace palvexa
