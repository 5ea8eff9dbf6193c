/*
 * Turns a face into a usable font, registering its file the first time it is needed. A table
 * accessor calls fontOf, which asks nameOf for the name, which in turn calls registerFont if
 * neither the cache nor the registry knows the face. Names that were obtained are cached under one
 * mutex shared by all callers. Failures are not cached, but a table font keeps whatever its first
 * call produced.
 */
#include "Model/Fonts.h"

#include <map>
#include <mutex>

#include "Common/Console.h"
#include "Common/Constants.h"

namespace palvexa {

using platform::ui::Font;
using platform::ui::FontWeight;

namespace {

// A function-local static is built on first use, so fonts can be requested even while other files'
// globals are still being initialised.
std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
// Face file name to its name, set once available.
std::map<std::string, std::string>& cachedNames() {
    static auto* names = new std::map<std::string, std::string>();  // read until exit
    return *names;
}

}  // namespace

const FontFace& Fonts::regularFace() {
    static const FontFace face{"SourceSansPro-Regular", FontWeight::regular};
    return face;
}
const FontFace& Fonts::semiBoldFace() {
    // The fallback is the regular system weight, so without its file this face looks no heavier
    // than regularFace.
    static const FontFace face{"SourceSansPro-SemiBold", FontWeight::regular};
    return face;
}
const FontFace& Fonts::boldFace() {
    static const FontFace face{"SourceSansPro-Bold", FontWeight::bold};
    return face;
}
const FontFace& Fonts::lightFace() {
    static const FontFace face{"SourceSansPro-Light", FontWeight::regular};
    return face;
}
const FontFace& Fonts::blackFace() {
    // Shares the bold fallback with boldFace; without their files the two look alike at the same
    // size.
    static const FontFace face{"SourceSansPro-Black", FontWeight::bold};
    return face;
}

// The lock is held through registration, so two threads cannot register the same face at once
// through here: the second finds the cached name. The mutex is not recursive, so nothing called
// from here may call nameOf again.
std::string Fonts::nameOf(const FontFace& face) {
    std::lock_guard lock(cacheMutex());
    auto& names = cachedNames();
    if (const auto found = names.find(face.fileAndFaceName); found != names.end()) return found->second;
    // The registry is asked first because registering a face it already has may be refused, which
    // would wrongly yield an empty name.
    const bool known = platform::ui::FontRegistry::shared().isRegistered(face.fileAndFaceName);
    // Returning before the cache is written is what lets the next call try again.
    if (!known && !registerFont(Constants::SDK_BUNDLE(), face.fileAndFaceName, "ttf")) return "";
    names[face.fileAndFaceName] = face.fileAndFaceName;
    return face.fileAndFaceName;
}

// If blackFace cannot be registered, fontOf(blackFace(), 26) gets an empty name and returns the
// bold system font at 26 points.
Font Fonts::fontOf(const FontFace& face, double pointSize) {
    const std::string name = nameOf(face);
    if (!name.empty()) {
        // A known name may still give no font, so this case also falls through to the system font.
        if (auto font = Font::named(name, pointSize)) return *font;
    }
    return Font::system(pointSize, face.fallbackWeight);
}

// Takes no lock and leaves the cache alone, so nameOf can call it while holding the mutex. A
// missing file returns false without a console line.
bool Fonts::registerFont(const platform::Bundle& bundle, const std::string& fontName,
                         const std::string& fontExtension) {
    const auto path = bundle.pathForResource(fontName, fontExtension);
    if (!path) return false;
    std::string refusal;
    if (platform::ui::FontRegistry::shared().registerFontFile(*path, &refusal)) return true;
    Console::write("Error registering font: maybe it was already registered.");
    return false;
}

// The static makes each font once, on the first call, even with several threads. A system fallback
// chosen then stays until exit, even if nameOf succeeds later.
#define PALVEXA_TABLE_FONT(constant, face, size)       \
    const Font& Fonts::constant() {                    \
        static const Font font = fontOf(face(), size); \
        return font;                                   \
    }

// The number in the name and the size argument are not tied together by the macro, so change both.
// Each name must also be declared in the class.
PALVEXA_TABLE_FONT(sourceSansBlack26, blackFace, 26)
PALVEXA_TABLE_FONT(sourceSansBlack24, blackFace, 24)
PALVEXA_TABLE_FONT(sourceSansBlack20, blackFace, 20)
PALVEXA_TABLE_FONT(sourceSansBlack18, blackFace, 18)
PALVEXA_TABLE_FONT(sourceSansBlack16, blackFace, 16)
PALVEXA_TABLE_FONT(sourceSansBold26, boldFace, 26)
PALVEXA_TABLE_FONT(sourceSansBold23, boldFace, 23)
PALVEXA_TABLE_FONT(sourceSansBold22, boldFace, 22)
PALVEXA_TABLE_FONT(sourceSansBold20, boldFace, 20)
PALVEXA_TABLE_FONT(sourceSansBold18, boldFace, 18)
PALVEXA_TABLE_FONT(sourceSansBold17, boldFace, 17)
PALVEXA_TABLE_FONT(sourceSansBold16, boldFace, 16)
PALVEXA_TABLE_FONT(sourceSansRegular26, regularFace, 26)
PALVEXA_TABLE_FONT(sourceSansRegular23, regularFace, 23)
PALVEXA_TABLE_FONT(sourceSansRegular20, regularFace, 20)
PALVEXA_TABLE_FONT(sourceSansRegular18, regularFace, 18)
PALVEXA_TABLE_FONT(sourceSansRegular17, regularFace, 17)
PALVEXA_TABLE_FONT(sourceSansRegular16, regularFace, 16)
PALVEXA_TABLE_FONT(sourceSansRegular14, regularFace, 14)
PALVEXA_TABLE_FONT(sourceSansRegular13, regularFace, 13)
PALVEXA_TABLE_FONT(sourceSansRegular12, regularFace, 12)
PALVEXA_TABLE_FONT(sourceSansSemiBold26, semiBoldFace, 26)
PALVEXA_TABLE_FONT(sourceSansSemiBold22, semiBoldFace, 22)
PALVEXA_TABLE_FONT(sourceSansSemiBold18, semiBoldFace, 18)
PALVEXA_TABLE_FONT(sourceSansSemiBold16, semiBoldFace, 16)
PALVEXA_TABLE_FONT(sourceSansSemiBold15, semiBoldFace, 15)
PALVEXA_TABLE_FONT(sourceSansSemiBold14, semiBoldFace, 14)
PALVEXA_TABLE_FONT(sourceSansLigth29, lightFace, 29)
PALVEXA_TABLE_FONT(sourceSansLigth28, lightFace, 28)
PALVEXA_TABLE_FONT(sourceSansLigth22, lightFace, 22)

#undef PALVEXA_TABLE_FONT

}  // namespace palvexa
