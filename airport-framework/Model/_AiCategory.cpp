/*
 * Brings one stored category in line with a catalogue record, matching subcategories by id so that
 * known ones are renamed in place and unknown ones inserted.
 */
#include "Model/_AiCategory.h"

#include "Model/_Subcategory.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void _AiCategory::addSubcategoriesObject(const std::shared_ptr<_Subcategory>& subcategory) {
    subcategories.add(subcategory);
}

void _AiCategory::saveOrUpdateFromService(const ServerCategory& record) {
    name = record.name;
    featured = record.featured;
    // A record without an order keeps the stored one.
    if (record.featured_order) featuredOrder = *record.featured_order;
    auto context = managedObjectContext();
    if (!context) return;
    // Subcategories the catalogue no longer lists stay; they leave with their category.
    for (const auto& entry : record.subcategories) {
        std::shared_ptr<_Subcategory> subcategory;
        for (const auto& stored : subcategories()) {
            if (stored->idSubcat() == entry.id) {
                subcategory = stored;
                break;
            }
        }
        // The new subcategory joins the category at once, so a later entry repeating its id finds
        // it in subcategories() and only renames it.
        if (!subcategory) {
            subcategory = _Subcategory::insertInto(*context);
            subcategory->idSubcat = entry.id;
            addSubcategoriesObject(subcategory);
        }
        subcategory->name = entry.name;
    }
}

}  // namespace palvexa
