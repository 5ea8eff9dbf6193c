/*
 * Sets the item size from the collection view's bounds before the base class computes the layout
 * from it.
 */
#include "ViewControllers/Boxes/Views/PoiBoxCollectFlowLayout.h"

namespace palvexa {

void PoiBoxCollectFlowLayout::prepare() {
    if (auto* collection = collectionView()) {
        setItemSize(collection->bounds().size);
        setSectionInset({});
        setMinimumLineSpacing(0);
    }
    CollectionViewFlowLayout::prepare();
}

}  // namespace palvexa
