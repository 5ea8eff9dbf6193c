/*
 * Fits a MainSearchViewController to the interface through which the module opens a search. The
 * category and the selection action go straight into the screen's own fields, with no copy kept
 * here, and viewController() hands out that same shared screen.
 */
#pragma once
// The search screen as the module's category entry opens it.
#include <memory>

#include "Module/ModuleNeighbours.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"

namespace palvexa {

class SearchScreenForModule : public ModuleSearchScreen {
public:
    // The screen must not be null, since both setters write through it.
    explicit SearchScreenForModule(std::shared_ptr<MainSearchViewController> screen) : screen_(std::move(screen)) {}

    std::shared_ptr<platform::ui::ViewController> viewController() override { return screen_; }
    void setCat(std::shared_ptr<_AiCategory> category) override { screen_->cat = std::move(category); }
    void setSelectionAction(SelectionAction action) override { screen_->selectionAction = std::move(action); }

    const std::shared_ptr<MainSearchViewController>& screen() const { return screen_; }

private:
    std::shared_ptr<MainSearchViewController> screen_;
};

}  // namespace palvexa
