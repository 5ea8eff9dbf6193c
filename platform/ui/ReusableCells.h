#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

namespace platform::ui {

// The cells a list shows, by index path, and the free cells of each reuse kind.
template <class Cell>
class ReusableCells {
public:
    using Placed = std::vector<std::pair<IndexPath, Rect>>;

    // A free cell of the kind, made ready for its new row; nothing when none is free.
    std::shared_ptr<Cell> takeFree(const std::string& reuseIdentifier) {
        auto& pool = free_[reuseIdentifier];
        if (pool.empty()) return nullptr;
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }

    // Shows a cell for each placed item in the host: cells of items no longer placed go back to
    // the pool (told to `ended` first, once they are no longer among the shown cells), cells still
    // placed move, new ones come from `make` and are told to `shown`.
    void show(View& host, const Placed& placed, const std::function<std::shared_ptr<Cell>(IndexPath)>& make,
              const std::function<void(Cell&, IndexPath)>& shown,
              const std::function<void(Cell&, IndexPath)>& ended = {}) {
        std::vector<std::pair<IndexPath, std::shared_ptr<Cell>>> gone;
        for (auto it = cells_.begin(); it != cells_.end();) {
            const bool keep =
                std::any_of(placed.begin(), placed.end(), [&](const auto& p) { return p.first == it->first; });
            if (keep) {
                ++it;
            } else {
                gone.emplace_back(it->first, it->second);
                it = cells_.erase(it);
            }
        }
        for (const auto& [indexPath, cell] : gone) {
            recycle(cell);
            if (ended) ended(*cell, indexPath);
        }
        for (const auto& [indexPath, frame] : placed) {
            if (const auto found = cells_.find(indexPath); found != cells_.end()) {
                found->second->setFrame(frame);
                continue;
            }
            auto cell = make(indexPath);
            if (!cell) throw std::logic_error("the list's data source gave no cell");
            cell->setFrame(frame);
            host.addSubview(cell);
            cells_[indexPath] = cell;
            shown(*cell, indexPath);
        }
    }

    void forget(IndexPath indexPath) {
        if (const auto found = cells_.find(indexPath); found != cells_.end()) {
            recycle(found->second);
            cells_.erase(found);
        }
    }

    void forgetAll() {
        for (const auto& [indexPath, cell] : cells_) recycle(cell);
        cells_.clear();
    }

    Cell* cell(IndexPath indexPath) const {
        const auto found = cells_.find(indexPath);
        return found == cells_.end() ? nullptr : found->second.get();
    }

    std::vector<Cell*> cells() const {
        std::vector<Cell*> shown;
        for (const auto& [indexPath, cell] : cells_) shown.push_back(cell.get());
        return shown;
    }

    std::vector<IndexPath> indexPaths() const {
        std::vector<IndexPath> paths;
        for (const auto& [indexPath, cell] : cells_) paths.push_back(indexPath);
        return paths;
    }

    std::optional<IndexPath> indexPath(const View& view) const {
        for (const auto& [indexPath, cell] : cells_) {
            if (cell.get() == &view) return indexPath;
        }
        return std::nullopt;
    }

    // The row of the shown cell that holds the view.
    std::optional<IndexPath> indexPathContaining(const View& view) const {
        for (const auto& [indexPath, cell] : cells_) {
            if (&view == cell.get() || view.isDescendant(cell.get())) return indexPath;
        }
        return std::nullopt;
    }

private:
    void recycle(const std::shared_ptr<Cell>& cell) {
        cell->removeFromSuperview();
        cell->setSelected(false);
        if (!cell->reuseIdentifier().empty()) free_[cell->reuseIdentifier()].push_back(cell);
    }

    std::map<IndexPath, std::shared_ptr<Cell>> cells_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> free_;
};

}  // namespace platform::ui
