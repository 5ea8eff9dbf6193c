#pragma once
// The framework's one type family: five faces whose files travel in the framework's bundle and are
// registered on first use, and a fixed table of ready fonts. A face that cannot be had leaves an
// empty name and its table fonts fall back to the system font of the same size.
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Font.h"

namespace palvexa {

// A face: its file's base name ("ttf" in the framework's bundle), its registered name and the
// system weight its table fonts fall back to.
struct FontFace {
    std::string fileAndFaceName;
    platform::ui::FontWeight fallbackWeight = platform::ui::FontWeight::regular;
};

class Fonts {
public:
    static const FontFace& regularFace();
    static const FontFace& semiBoldFace();
    static const FontFace& boldFace();
    static const FontFace& lightFace();
    static const FontFace& blackFace();

    // The face's name for fonts of any size, or "" when it could not be registered (tried again
    // next time). A face the registry already knows, e.g. registered by the host, is available.
    static std::string nameOf(const FontFace& face);
    static std::string sourceSansPro_Regular() { return nameOf(regularFace()); }
    static std::string sourceSansPro_SemiBold() { return nameOf(semiBoldFace()); }
    static std::string sourceSansPro_Bold() { return nameOf(boldFace()); }
    static std::string sourceSansPro_Light() { return nameOf(lightFace()); }
    static std::string sourceSansPro_Black() { return nameOf(blackFace()); }

    // The face at the size, else the face's system fallback at that size.
    static platform::ui::Font fontOf(const FontFace& face, double pointSize);

    // Registers one font file of the bundle; true when this call registered it. A refusal writes
    // the console line.
    static bool registerFont(const platform::Bundle& bundle, const std::string& fontName,
                             const std::string& fontExtension);

    static const platform::ui::Font& sourceSansBlack26();
    static const platform::ui::Font& sourceSansBlack24();
    static const platform::ui::Font& sourceSansBlack20();
    static const platform::ui::Font& sourceSansBlack18();
    static const platform::ui::Font& sourceSansBlack16();
    static const platform::ui::Font& sourceSansBold26();
    static const platform::ui::Font& sourceSansBold23();
    static const platform::ui::Font& sourceSansBold22();
    static const platform::ui::Font& sourceSansBold20();
    static const platform::ui::Font& sourceSansBold18();
    static const platform::ui::Font& sourceSansBold17();
    static const platform::ui::Font& sourceSansBold16();
    static const platform::ui::Font& sourceSansRegular26();
    static const platform::ui::Font& sourceSansRegular23();
    static const platform::ui::Font& sourceSansRegular20();
    static const platform::ui::Font& sourceSansRegular18();
    static const platform::ui::Font& sourceSansRegular17();
    static const platform::ui::Font& sourceSansRegular16();
    static const platform::ui::Font& sourceSansRegular14();
    static const platform::ui::Font& sourceSansRegular13();
    static const platform::ui::Font& sourceSansRegular12();
    static const platform::ui::Font& sourceSansSemiBold26();
    static const platform::ui::Font& sourceSansSemiBold22();
    static const platform::ui::Font& sourceSansSemiBold18();
    static const platform::ui::Font& sourceSansSemiBold16();
    static const platform::ui::Font& sourceSansSemiBold15();
    static const platform::ui::Font& sourceSansSemiBold14();
    static const platform::ui::Font& sourceSansLigth29();
    static const platform::ui::Font& sourceSansLigth28();
    static const platform::ui::Font& sourceSansLigth22();
};

}  // namespace palvexa
