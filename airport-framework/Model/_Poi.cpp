#include "Model/_Poi.h"

#include "Model/_Subcategory.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

void _Poi::addSubcategoriesObject(const std::shared_ptr<_Subcategory>& subcategory) { subcategories.add(subcategory); }

bool operator<(const _Poi& a, const _Poi& b) {
    if (a.building() != b.building()) return a.building() < b.building();
    if (a.level() != b.level()) return a.level() < b.level();
    const auto nameA = a.pat_nombre();
    const auto nameB = b.pat_nombre();
    if (!nameA || !nameB) return !nameA && nameB;
    // UTF-8 bytes sort in the order of the scalar values they encode.
    return platform::canonicallyComposed(*nameA) < platform::canonicallyComposed(*nameB);
}

}  // namespace palvexa
