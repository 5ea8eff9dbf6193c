#pragma once
// What the search screen's pages (the start page, the result list) ask of the screen they show in.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Object.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class _AiCategory;

class SearchPageHost : public virtual platform::ui::Lifetime {
public:
    virtual ~SearchPageHost() = default;
    // Closes the search, as its cancel button does.
    virtual void closeSearch() = 0;
    // Lists the category's POIs in place of the start page.
    virtual void listCategory(const std::shared_ptr<_AiCategory>& category) = 0;
    virtual void pushOverSearch(std::shared_ptr<platform::ui::ViewController> screen) = 0;
    virtual void presentOverSearch(std::shared_ptr<platform::ui::ViewController> screen) = 0;
    // Whether the search text is being typed; ending it puts the keyboard away.
    virtual bool isTyping() const = 0;
    virtual void endTyping() = 0;
    // Hands the chosen POIs' ids to the opener's selection action; false when the opener gave none.
    virtual bool handToSelectionAction(const std::vector<std::string>& idPois) = 0;
};

}  // namespace palvexa
