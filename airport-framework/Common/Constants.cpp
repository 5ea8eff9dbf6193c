/*
 * The framework's resource folder is searched for once, and the resulting bundle also supplies the
 * localization's text tables. The palette is built during static initialization, partly through
 * the hex colour parser, while the language list and icon tables are built on first call and
 * handed out by reference. Address and secret lookups keep nothing here: they ask the current read
 * API settings on each call.
 */
#include "Common/Constants.h"

#include <cstdlib>
#include <system_error>

#include "Common/CartoHexColor.h"
#include "Common/ReadApiSettings.h"
#include "platform/foundation/Localization.h"

namespace palvexa {

using UiColor = platform::ui::Color;

namespace {

constexpr const char* kBundleName = "com.talvimo.Palvexa";

// For a program at "/opt/app/bin/demo" this is "/opt/app/bin", and its parent serves as the
// install prefix. If the link cannot be read, the error is swallowed and the path is empty.
std::filesystem::path executableFolder() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}

// Where the bundle may stand, most specific first: copied into the app's resources, installed under
// the prefix the program runs from or the one the package was built for, or the build tree's.
std::filesystem::path bundleFolder() {
    // An empty variable counts as unset. A set one wins without a check that the folder exists, so
    // a mistyped path is not replaced by one of the candidates.
    if (const char* folder = std::getenv("PALVEXA_FRAMEWORK_RESOURCES"); folder && *folder) return folder;
    const std::filesystem::path inApp = platform::Bundle::main().resourceFolder() / kBundleName;
    // Order decides: a copy inside the app hides an installed one, and the build tree is used only
    // when no other place has the bundle.
    const std::filesystem::path candidates[] = {
        inApp,
        executableFolder().parent_path() / PALVEXA_INSTALLED_BUNDLE,
        std::filesystem::path(PALVEXA_INSTALL_PREFIX) / PALVEXA_INSTALLED_BUNDLE,
        PALVEXA_BUILD_TREE_BUNDLE,
    };
    for (const auto& candidate : candidates) {
        // With an error code, a candidate that cannot be examined is passed over instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    // With no folder found, the in-app path is still returned, so the bundle can be created even
    // though its folder is absent.
    return inApp;
}

// The product's texts come from its bundle, loaded before the first lookup of any text.
const bool kTextsFromBundle = [] {
    // This constant exists to run the registration during static initialization. Passing a
    // callback instead of a folder leaves the moment of the bundle search to the localization.
    platform::Localization::shared().loadTablesBeforeFirstUse([] { return Constants::SDK_BUNDLE().resourceFolder(); });
    return true;
}();

}  // namespace

platform::Bundle& Constants::SDK_BUNDLE() {
    // Initialization of the static is thread-safe and happens once, so changing
    // PALVEXA_FRAMEWORK_RESOURCES after the first call has no effect.
    static auto* bundle = new platform::Bundle(bundleFolder());  // never destroyed: read from any thread until exit
    return *bundle;
}

const std::vector<std::string>& Constants::supportedLanguage() {
    static const std::vector<std::string> languages{"es", "en", "eu", "gl"};
    return languages;
}

// Parsed while static objects are being initialized, so initializers in other source files must
// not rely on the palette being ready. The channels come out as 113, 119 and 125, the same numbers
// as greyDensoAa.
const std::optional<UiColor> Constants::Color::searchTextColoer = colorFromCartoHex("#71777dff");
const std::optional<UiColor> Constants::Color::greenIcon = colorFromCartoHex("#72a300ff");
const UiColor Constants::Color::greenText = UiColor::rgb255(82, 128, 0, 1);
// Channels are written from 0 to 255, but the fourth argument is a fraction of 1, here 0.08.
const UiColor Constants::Color::lightGreySeparator = UiColor::rgb255(82, 92, 101, 0.08);
// The triple 26, 39, 50 is repeated in blackCoorBlue04, blackCoorBlue02, blueCoorporative,
// blueCoor07 and blueCoor02. None is derived from another, so a change of shade must be made in
// all of them.
const UiColor Constants::Color::blackCoorBlue = UiColor::rgb255(26, 39, 50, 1);
const UiColor Constants::Color::greyBlue = UiColor::rgb255(82, 92, 101, 1);
const UiColor Constants::Color::redSecurity = UiColor::rgb255(255, 114, 118, 0.2);
const UiColor Constants::Color::redTextSecurity = UiColor::rgb255(217, 21, 74, 1);
const UiColor Constants::Color::blackCoorBlue04 = UiColor::rgb255(26, 39, 50, 0.4);
const UiColor Constants::Color::blackCoorBlue02 = UiColor::rgb255(26, 39, 50, 0.2);
const UiColor Constants::Color::lightGrayLine = UiColor::rgb255(233, 236, 239, 1);
const UiColor Constants::Color::lightGrayBack = UiColor::rgb255(233, 236, 239, 0.4);
const UiColor Constants::Color::grayA8Abad = UiColor::rgb255(168, 171, 173, 1);
const UiColor Constants::Color::greenCoor = UiColor::rgb255(144, 206, 0, 1);
const UiColor Constants::Color::greenCoor06 = UiColor::rgb255(144, 206, 0, 0.6);
const UiColor Constants::Color::greyDensoAa = UiColor::rgb255(113, 119, 125, 1);
const UiColor Constants::Color::bgStandard = UiColor::rgb255(233, 236, 239, 1);
const UiColor Constants::Color::blueCoorporative = UiColor::rgb255(26, 39, 50, 1);
const UiColor Constants::Color::blueCoor07 = UiColor::rgb255(26, 39, 50, 0.7);
const UiColor Constants::Color::blueCoor02 = UiColor::rgb255(26, 39, 50, 0.2);
const UiColor Constants::Color::bluePosition = UiColor::rgb255(0, 173, 208, 1);
const UiColor Constants::Color::ligthGreyCompl = UiColor::rgb255(148, 157, 158, 1);
const UiColor Constants::Color::greenTextAa = UiColor::rgb255(114, 163, 0, 1);
const UiColor Constants::Color::greenTextAaa = UiColor::rgb255(89, 128, 0, 1);
const UiColor Constants::Color::greenTextAa05 = UiColor::rgb255(114, 163, 0, 0.5);
const UiColor Constants::Color::lightGreyDots = UiColor::rgb255(209, 212, 214, 1);
const UiColor Constants::Color::yellowLastCall = UiColor::rgb255(255, 188, 60, 1);

const std::map<std::int64_t, std::string>& Constants::idToIconDict() {
    // Ids run from 1 to 69 without a gap. Images are shared on purpose of the lookup, not by
    // alias: 16 and 17 both name "pp_14", so an icon name cannot be turned back into one id.
    static const std::map<std::int64_t, std::string> icons{
        {1, "pp_45"},   {2, "pp_50"},   {3, "pp_59"},  {4, "pp_57"},   {5, "pp_49"},  {6, "pp_55"},  {7, "pp_47"},
        {8, "pp_01"},   {9, "pp_75"},   {10, "pp_73"}, {11, "pc_32"},  {12, "pc_16"}, {13, "pc_45"}, {14, "pp_66"},
        {15, "pp_07"},  {16, "pp_14"},  {17, "pp_14"}, {18, "pp_13"},  {19, "pp_02"}, {20, "pp_20"}, {21, "pp_26"},
        {22, "pp_13"},  {23, "pc_45"},  {24, "pc_36"}, {25, "pc_33"},  {26, "pc_15"}, {27, "pc_21"}, {28, "pc_20"},
        {29, "pc_45"},  {30, "pc_20"},  {31, "pc_00"}, {32, "pc_36"},  {33, "pc_11"}, {34, "pc_36"}, {35, "pc_10"},
        {36, "pc_36"},  {37, "pc_36"},  {38, "pc_36"}, {39, "pc_41"},  {40, "pp_17"}, {41, "pp_17"}, {42, "pc_33"},
        {43, "pc_017"}, {44, "pc_017"}, {45, "pc_12"}, {46, "pc_017"}, {47, "pp_24"}, {48, "pa_01"}, {49, "pp_65"},
        {50, "pp_66"},  {51, "pc_28"},  {52, "pp_76"}, {53, "pc_26"},  {54, "pp_65"}, {55, "pp_13"}, {56, "pc_01"},
        {57, "pc_42"},  {58, "pc_39"},  {59, "pc_47"}, {60, "pp_66"},  {61, "pc_17"}, {62, "pc_31"}, {63, "pc_29"},
        {64, "pa_11"},  {65, "pc_25"},  {66, "pc_07"}, {67, "pc_00"},  {68, "ps_11"}, {69, "pp_72"},
    };
    return icons;
}

std::string Constants::iconBaseOf(std::int64_t subcategory) {
    const auto& icons = idToIconDict();
    // The lookup uses find because the table is const and must not grow for unknown ids. Id 70
    // gives "pp_65", but so do the listed ids 49 and 54, so that result does not prove an entry is
    // absent.
    const auto found = icons.find(subcategory);
    return found == icons.end() ? "pp_65" : found->second;
}

const std::map<std::int64_t, std::string>& Constants::catIdToIconDict() {
    // Ids run from 1 to 27. Unlike the subcategory icons, there is no fallback here, so callers
    // must handle a failed find.
    static const std::map<std::int64_t, std::string> icons{
        {1, "Parking-v2_T"},
        {2, "Transporte_publico_T"},
        {3, "Alquiler_de_coches_T"},
        {4, "Companias_aereas_T"},
        {5, "Maletas_T"},
        {6, "Llegadas_T"},
        {7, "Salidas_T"},
        {8, "Tiendas_y_duty_free_T"},
        {9, "Restaurantes_y_Cafeterias_T"},
        {10, "Sala_VIP_T"},
        {11, "FastTrack_T"},
        {12, "Devolucion_de_impuestos_T"},
        {13, "Cajero_automatico_T"},
        {14, "Cambio_moneda_T"},
        {15, "Enlaces_relacionados_T"},
        {16, "PMR_T"},
        {17, "Punto_de_informacion_T"},
        {18, "Seguridad_T"},
        {19, "Agencias-de-viaje_T"},
        {20, "Sala_de_Reuniones_T"},
        {21, "Oficina_de_correo_T"},
        {22, "Servicios_sanitarios_T"},
        {23, "Oratorio_multiconfesional_T"},
        {24, "Familia_T"},
        {25, "Air-room_T"},
        {26, "Aseos_T"},
        {27, "Servicios_pasajero_T"},
    };
    return icons;
}

std::string Constants::API_URL::urlFromBundle(const std::string& bundle) {
    // The settings are a temporary copy and environmentFor returns a reference into it. Copying
    // the string within this one statement is what keeps it valid; a stored reference would
    // dangle.
    return ReadApiSettings::current().environmentFor(bundle).baseAddress;
}

std::string Constants::API_SECRET::secretFromBundle(const std::string& bundle) {
    // Uses the same selection as urlFromBundle, so one identifier gets the address and secret of
    // one environment, provided use() does not replace the settings between the two calls.
    return ReadApiSettings::current().environmentFor(bundle).secret;
}

}  // namespace palvexa
