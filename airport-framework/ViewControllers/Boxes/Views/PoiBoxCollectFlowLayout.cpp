#include "ViewControllers/Boxes/Views/PoiBoxCollectFlowLayout.h"

namespace palvexa {

PoiBoxCollectFlowLayout::PoiBoxCollectFlowLayout() {
    setScrollDirection(platform::ui::ScrollDirection::horizontal);
    setMinimumLineSpacing(0);
    setMinimumInteritemSpacing(0);
    setSectionInset({});
}

void PoiBoxCollectFlowLayout::prepare() {
    if (auto* collection = collectionView()) {
        const auto bounds = collection->bounds();
        setItemSize({bounds.size.width, bounds.size.height});
    }
    CollectionViewFlowLayout::prepare();
}

}  // namespace palvexa
