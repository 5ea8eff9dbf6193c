#pragma once
// The featured categories' grid: items at least 100 high (taller for long names), 3 columns on a
// phone and 6 on wider screens, never fewer than one.
#include <memory>
#include <vector>

#include "platform/ui/CollectionView.h"

namespace palvexa {

class _AiCategory;

class ButtonsCollectionViewLayout : public platform::ui::CollectionViewFlowLayout {
public:
    explicit ButtonsCollectionViewLayout(std::vector<std::shared_ptr<_AiCategory>> list);

    // The column count for a width and item height: 6 from six items up, else at most 3, at least 1.
    static int columns(double width, double itemHeight);

    void prepare() override;

    const std::vector<std::shared_ptr<_AiCategory>> list;
};

}  // namespace palvexa
