#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace platform {

namespace detail {
// A section's name from its key's value: texts as they are, numbers in decimal, absent as "".
std::string sectionName(const Value& value);
}  // namespace detail

// The result of one fetch, cut into sections: each run of consecutive objects with the same value
// at the section key path is one section named by that value (sort by that key first). Without a
// key path, all objects form one section. It fetches when asked and does not follow later changes.
template <typename T = ManagedObject>
class FetchedResultsController {
public:
    struct Section {
        std::string name;
        std::vector<std::shared_ptr<T>> objects;
    };

    FetchedResultsController(FetchRequest<T> request, std::shared_ptr<ManagedObjectContext> context,
                             std::optional<std::string> sectionNameKeyPath)
        : request_(std::move(request)),
          context_(std::move(context)),
          sectionNameKeyPath_(std::move(sectionNameKeyPath)) {}

    // Fetches on the context (call it on the context's queue); on failure the earlier results stay.
    bool performFetch(Error* error = nullptr) {
        auto objects = context_->fetch(request_, error);
        if (!objects) return false;
        std::vector<Section> sections;
        try {
            for (auto& object : *objects) {
                std::string name =
                    sectionNameKeyPath_ ? detail::sectionName(object->valueForKeyPath(*sectionNameKeyPath_)) : "";
                if (sections.empty() || sections.back().name != name) sections.push_back({std::move(name), {}});
                sections.back().objects.push_back(object);
            }
        } catch (const std::invalid_argument& invalid) {
            if (error) *error = storeError(StoreErrorCode::invalidRequest, invalid.what());
            return false;
        }
        fetchedObjects_ = std::move(*objects);
        sections_ = std::move(sections);
        return true;
    }

    const std::vector<std::shared_ptr<T>>& fetchedObjects() const { return fetchedObjects_; }
    const std::vector<Section>& sections() const { return sections_; }

private:
    FetchRequest<T> request_;
    std::shared_ptr<ManagedObjectContext> context_;
    std::optional<std::string> sectionNameKeyPath_;
    std::vector<std::shared_ptr<T>> fetchedObjects_;
    std::vector<Section> sections_;
};

}  // namespace platform
