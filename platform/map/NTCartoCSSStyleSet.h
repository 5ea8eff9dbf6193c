#pragma once
// A CartoCSS style set, kept as its text, with the subset of rules the renderer draws by:
// variables (@name: value;), selectors of a layer (#name), every layer (*) or the map (Map), with
// filters ([zoom>=17], [level=1], [type!='gate'], ops = != < <= > >=), comma-separated selectors,
// nested blocks that add filters, and the properties background-color, polygon-fill,
// polygon-opacity, line-color, line-width, line-opacity, marker-fill, marker-width, text-name,
// text-fill, text-size, text-halo-fill and text-halo-radius. Later rules override earlier ones.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/NTColor.h"
#include "platform/map/NTVariant.h"

namespace platform {

// How one feature is drawn; absent members draw nothing of that kind.
struct FeatureStyle {
    std::optional<NTColor> polygonFill;
    std::optional<NTColor> lineColor;
    double lineWidth = 1;
    std::optional<NTColor> markerFill;
    double markerWidth = 10;
    std::optional<std::string> textName;  // with [field] replaced by the feature's values
    NTColor textFill{0, 0, 0, 255};
    double textSize = 10;
    std::optional<NTColor> textHaloFill;
    double textHaloRadius = 0;
};

class NTCartoCSSStyleSet {
public:
    // Throws NTException naming the line of the first thing it cannot read.
    explicit NTCartoCSSStyleSet(std::string cartoCSS);

    const std::string& getCartoCSS() const { return text_; }
    std::optional<NTColor> backgroundColor() const { return background_; }
    FeatureStyle styleFor(const std::string& layer, const NTVariant& properties, double zoom) const;

    struct Filter {
        std::string key, op;
        nlohmann::json value;  // a number or a text
    };
    struct Rule {
        std::string layer;  // "*" for every layer
        std::vector<Filter> filters;
        std::map<std::string, std::string> declarations;
    };

private:
    std::string text_;
    std::vector<Rule> rules_;
    std::optional<NTColor> background_;
};

}  // namespace platform
