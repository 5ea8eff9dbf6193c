#include "FrameworkResources.h"

#include <cairo.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "Common/Constants.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextPainter.h"

namespace palvexa::testing {

namespace {

// Only pictogram and selected carry a letter, picked in writeImage; the other shapes are
// recognisable without one.
enum class Shape { pictogram, selected, dot, cone, arrow, gear };

// Every element-point pictogram a stored kind can name.
const std::vector<std::string>& elementPointImages() {
    // These are base names, not file names: pictogramBases merges them with the icons from
    // Constants, and "-mk" or "-selmk" is added on use. The list is built on the first call and
    // shared by reference afterwards, as in the other list functions.
    static const std::vector<std::string> names{"pp_32", "pp_34", "pp_35", "pp_43", "pp_36", "ascensor"};
    return names;
}

// The route screens' pictograms: steps, the destination's side, the drive, the preview's points and cards.
const std::vector<std::string>& routeImages() {
    // All of these are drawn as the same arrow without a letter, so tests can tell them apart by
    // name but not by their pixels.
    static const std::vector<std::string> names{"Asciende-por-la-rampa-VQ",
                                                "Baja-por-la-escalera-VQ",
                                                "Baja-por-la-escalera-mecanica-VQ",
                                                "Continua-recto-VQ",
                                                "Desciende-por-la-rampa-VQ",
                                                "Gira-a-la-derecha-VQ",
                                                "Gira-a-la-izquierda-VQ",
                                                "Gira-ligeramente-a-la-derecha-VQ",
                                                "Gira-ligeramente-a-la-izquierda-VQ",
                                                "Gira-totalmente-a-la-derecha-VQ",
                                                "Gira-totalmente-a-la-izquierda-VQ",
                                                "Has-llegado-a-tu-destino-VQ",
                                                "Sube-por-la-escalera-VQ",
                                                "Sube-por-la-escalera-mecanica-VQ",
                                                "Toma-el-ascensor-y-baja-VQ",
                                                "Toma-el-ascensor-y-sube-VQ",
                                                "pictogramasPasilloSinRetorno",
                                                "Cruza-el-control-de-pasaporte-VQ",
                                                "Cruza-el-control-de-seguridad-VQ",
                                                "trenT",
                                                "busGrandeT",
                                                "Tu-destino-esta-enfrente-VQ",
                                                "Tu-destino-esta-a-la-izquierda-VQ",
                                                "Tu-destino-esta-a-la-derecha-VQ",
                                                "carRoute",
                                                "arrowDown",
                                                "group",
                                                "iconosMasT",
                                                "mvRutaOrigenMiubicacion",
                                                "rutaOrigen",
                                                "localizacionGrandeRoute",
                                                "iconoRutaPaso",
                                                "ratingVq",
                                                "loading",
                                                "iconosLupaT",
                                                "seguridad-transporte",
                                                "cruzaElControlDeSeguridadVq",
                                                "PMR-T",
                                                "Hombre_caminando_T"};
    return names;
}

// The screens' own icons: buttons, banners, the alert and the geofence categories.
const std::vector<std::string>& interfaceIcons() {
    // "Cerrar_ICO_VQ" is also a flight image and "bullet-link-r" a settings icon. This list is
    // written after both, so its size of 30 is the one that stays on disk.
    static const std::vector<std::string> names{"Cerrar_ICO_VQ",
                                                "cerrarIcoVq",
                                                "oval",
                                                "iconSignal",
                                                "guiarVq",
                                                "iconosCheck",
                                                "operAlertGeo",
                                                "geoCatCormMar",
                                                "geoCatParking",
                                                "geoCatCorServ",
                                                "icoInfoNot",
                                                "arrLevel",
                                                "depLevel",
                                                "Localizacion-guiado-VQ",
                                                "Localizacion-guiado-VQ-deshabilitado",
                                                "Localizacion-guiado-posicion",
                                                "Localizacion-guiado-orientacion",
                                                "iconosLocalizacionGuiadoNoDisponible",
                                                "iconInfoC",
                                                "iconNavigation",
                                                "bullet-link-r",
                                                "iconNoGraph"};
    return names;
}

// Works in points on a square of the given side; the caller has scaled the context, so no case
// deals with pixels. Each case leaves a path and a colour behind, and the single fill after the
// switch paints them. Whatever the shape does not cover stays transparent.
void drawShape(cairo_t* context, Shape shape, const std::string& letter, double side) {
    const double middle = side / 2;
    switch (shape) {
        case Shape::pictogram:
            // The radius stops one point short of the edge so that the rim is not cut off: side 30
            // gives a radius of 14 around (15, 15).
            cairo_arc(context, middle, middle, middle - 1, 0, 2 * M_PI);
            cairo_set_source_rgb(context, 0.1, 0.15, 0.2);
            break;
        case Shape::selected:
            cairo_rectangle(context, 1, 1, side - 2, side - 2);
            cairo_set_source_rgb(context, 0.45, 0.64, 0);
            break;
        case Shape::dot:
            cairo_arc(context, middle, middle, middle - 1, 0, 2 * M_PI);
            cairo_set_source_rgb(context, 1, 1, 1);
            // The white disc has to be painted before the blue one, since the last fill would
            // otherwise use only one colour. The path survives this call, so it is cleared before
            // the smaller circle is traced. At side 30 the radii are 14 and 10.5, which leaves a
            // white rim of 3.5.
            cairo_fill_preserve(context);
            cairo_new_path(context);
            cairo_arc(context, middle, middle, middle * 0.7, 0, 2 * M_PI);
            cairo_set_source_rgb(context, 0, 0.33, 0.9);
            break;
        case Shape::cone:
            // Starting at the centre makes the arc begin with a straight edge from there, and
            // closing adds the other edge. Cairo's y axis points down, so -M_PI / 2 faces up; 0.6
            // radians to each side open the cone by about 69 degrees.
            cairo_move_to(context, middle, middle);
            cairo_arc(context, middle, middle, middle, -M_PI / 2 - 0.6, -M_PI / 2 + 0.6);
            cairo_close_path(context);
            cairo_set_source_rgba(context, 0, 0.33, 0.9, 0.6);
            break;
        case Shape::arrow:
            // An upward triangle: at side 50 the tip is at (25, 1) and the base runs from (48, 48)
            // to (2, 48).
            cairo_move_to(context, middle, 1);
            cairo_line_to(context, side - 2, side - 2);
            cairo_line_to(context, 2, side - 2);
            cairo_close_path(context);
            cairo_set_source_rgb(context, 0, 0.68, 0.82);
            break;
        case Shape::gear:
            // A ring with eight teeth: the settings button's icon.
            for (int tooth = 0; tooth < 8; ++tooth) {
                const double angle = tooth * M_PI / 4;
                cairo_arc(context, middle, middle, middle - 1, angle - 0.18, angle + 0.18);
                cairo_arc_negative(context, middle, middle, middle * 0.6, angle + 0.18, angle - 0.18);
                cairo_close_path(context);
            }
            cairo_new_sub_path(context);
            cairo_arc(context, middle, middle, middle * 0.72, 0, 2 * M_PI);
            // A new sub-path keeps this circle from being joined to the previous one by a line. It
            // is traced in the opposite direction, so under cairo's default winding rule the two
            // circles cancel out inside it. At side 20 their radii are 7.2 and 3.
            cairo_new_sub_path(context);
            cairo_arc_negative(context, middle, middle, middle * 0.3, 2 * M_PI, 0);
            cairo_set_source_rgb(context, 0.35, 0.38, 0.42);
            break;
    }
    // Filling also clears the path, so the text drawing below starts without leftovers of the
    // shape.
    cairo_fill(context);
    if (letter.empty()) return;
    // Through the interface kit's own text drawing, so every machine draws the letter in the same face.
    platform::ui::TextBox box;
    // The box covers the whole image so that centring puts the letter in the middle of the shape's
    // width. The font follows the side: 30 gives size 18, and 40 gives 24.
    box.box = platform::ui::Rect(0, 0, side, side);
    box.alignment = platform::ui::TextAlignment::center;
    platform::ui::TextPainter::draw(context, platform::ui::AttributedString(letter),
                                    platform::ui::Font::system(side * 0.6, platform::ui::FontWeight::bold),
                                    platform::ui::Color::white(), box);
}

// Writes one icon at three scales. A side of 30 yields files of 30, 60 and 90 pixels, named with
// no suffix, "@2x" and "@3x". Existing files of the same name are overwritten, and a failure
// leaves the scales already written in place.
void writeImage(const std::filesystem::path& folder, const std::string& name, Shape shape, double side) {
    // Names longer than four characters use their fourth, which skips prefixes such as "pp_":
    // "pp_32-mk" shows 3 and "iconShare" shows N. Shorter ones use the first, so "oval" shows O.
    // An empty name makes at() throw when a letter is wanted.
    const std::string letter = shape == Shape::pictogram || shape == Shape::selected
                                   ? std::string(1, static_cast<char>(std::toupper(name.at(name.size() > 4 ? 3 : 0))))
                                   : "";
    for (int scale = 1; scale <= 3; ++scale) {
        const int pixels = static_cast<int>(side * scale);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
        cairo_t* context = cairo_create(surface);
        // Scaling the context lets drawShape use the same coordinates for every file, with the
        // larger ones drawn sharply rather than enlarged.
        cairo_scale(context, scale, scale);
        drawShape(context, shape, letter, side);
        // The context holds its own reference to the surface, so releasing it here leaves the
        // surface alive for the write.
        cairo_destroy(context);
        const auto file = folder / (name + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png");
        // The status is kept so that the surface can be freed before a failed write throws. Cairo
        // passes on earlier surface errors through it too, so a surface that could not be created
        // is also caught here.
        const auto status = cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + file.string());
    }
}

// The flight card's, the ticket's and the route button's images.
const std::vector<std::string>& flightImages() {
    // "avionVerticalT" is a settings icon as well. This list is written later, so the file ends up
    // at 40 rather than 30.
    static const std::vector<std::string> names{"Guiar-VQ", "iconosGuiarVqD", "iconFlightTakeOff", "iconFlightLand",
                                                "flH_fv",   "avionVerticalT", "Cerrar_ICO_VQ"};
    return names;
}

// The set drops duplicates, as several ids can share an icon and an icon may already be among the
// element points. Its sorted order is the same for both callers, whatever the order of the
// dictionary.
std::set<std::string> pictogramBases() {
    std::set<std::string> bases(elementPointImages().begin(), elementPointImages().end());
    for (const auto& [id, icon] : Constants::idToIconDict()) bases.insert(icon);
    return bases;
}

// The settings screens' icons: header, option rows, form results, share and custom-location markers.
const std::vector<std::string>& settingsIcons() {
    // Everything here becomes a dark disc at 30, including "point_01-selmk" and "miVehiculoSelmk".
    // The green square goes to the "-selmk" names built from pictogram bases and to the few
    // written one by one.
    static const std::vector<std::string> names{"bullet-link-r",
                                                "pmrIcon",
                                                "soundPRM",
                                                "tickOk2Vq",
                                                "iconosWarningT",
                                                "Parking-plaza",
                                                "iconShare",
                                                "point_01-mk",
                                                "point_01-selmk",
                                                "miVehiculoSelmk",
                                                "iconosPapeleraT",
                                                "localization",
                                                "estrellaEspecialVq",
                                                "guiadoPasajero",
                                                "group_survey",
                                                "pmrGuiado",
                                                "iconosConfigPMR",
                                                "localizacionGuiadoVqDeshabilitado",
                                                "pictogramasAccederEdificio",
                                                "avionVerticalT",
                                                "ruta30",
                                                "pmrT",
                                                "iconIssue",
                                                "iconosParkingPlaza",
                                                "iconosLocalizacionSeleccion"};
    return names;
}

}  // namespace

// Returns names without scale suffix or extension, so each stands for three files. Names shared
// between lists, such as "bullet-link-r", occur twice; a caller that counts images or needs unique
// names has to remove the repeats.
std::vector<std::string> frameworkImageNames() {
    std::vector<std::string> names(settingsIcons().begin(), settingsIcons().end());
    names.push_back("estrellaEspecialFull");
    for (const auto& base : pictogramBases()) {
        names.push_back(base + "-mk");
        names.push_back(base + "-selmk");
    }
    // These six are written singly below because each has its own shape or size, so no list covers
    // them.
    names.insert(names.end(),
                 {"pp_65", "point_00-selmk", "bluedot", "bluecone", "arrow-turnbyturn2", "Configuracion-VQ"});
    names.insert(names.end(), flightImages().begin(), flightImages().end());
    names.insert(names.end(), routeImages().begin(), routeImages().end());
    names.insert(names.end(), interfaceIcons().begin(), interfaceIcons().end());
    names.push_back("beacon_icon");
    return names;
}

// Missing parent folders are created and an existing folder is accepted, so repeated calls refresh
// the images. The first image that cannot be written throws and ends the run, with the earlier
// files left behind.
void writeFrameworkResources(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& icon : settingsIcons()) writeImage(folder, icon, Shape::pictogram, 30);
    writeImage(folder, "estrellaEspecialFull", Shape::selected, 40);
    // Each base gives a normal and a selected marker: "pp_32" becomes "pp_32-mk", a disc at 30,
    // and "pp_32-selmk", a green square at 40. Both shape and size tell the two states apart.
    for (const auto& base : pictogramBases()) {
        writeImage(folder, base + "-mk", Shape::pictogram, 30);
        writeImage(folder, base + "-selmk", Shape::selected, 40);
    }
    writeImage(folder, "pp_65", Shape::pictogram, 30);
    writeImage(folder, "point_00-selmk", Shape::selected, 40);  // a route's start at the user
    writeImage(folder, "bluedot", Shape::dot, 30);
    // The cone is larger than the dot so that it shows around it when both share a centre: its
    // radius is 22.5 against the dot's 14.
    writeImage(folder, "bluecone", Shape::cone, 45);
    writeImage(folder, "arrow-turnbyturn2", Shape::arrow, 50);
    // Has to stay between the settings and the interface icons for the shared names to keep their
    // present sizes: "avionVerticalT" at 40 from here, "Cerrar_ICO_VQ" at 30 from the interface
    // list.
    for (const auto& name : flightImages()) writeImage(folder, name, Shape::pictogram, 40);
    for (const auto& name : routeImages()) writeImage(folder, name, Shape::arrow, 50);
    for (const auto& icon : interfaceIcons()) writeImage(folder, icon, Shape::pictogram, 30);
    writeImage(folder, "Configuracion-VQ", Shape::gear, 20);
    writeImage(folder, "beacon_icon", Shape::dot, 30);  // the beacon debug layers' marker
}

}  // namespace palvexa::testing
