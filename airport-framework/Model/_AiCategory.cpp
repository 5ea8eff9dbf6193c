#include "Model/_AiCategory.h"

#include "Model/_Subcategory.h"

namespace palvexa {

void _AiCategory::addSubcategoriesObject(const std::shared_ptr<_Subcategory>& subcategory) {
    subcategories.add(subcategory);
}

}  // namespace palvexa
