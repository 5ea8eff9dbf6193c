#pragma once

#include <cstddef>
#include <vector>

// An insertion sort: stable (equal items keep their order) and, unlike std::stable_sort,
// free of a buffer, so sorting the short lists of a set never allocates.
template <typename Item, typename Less>
void stableSortInPlace(std::vector<Item>& items, Less less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Item moving = items[i];
        std::size_t j = i;
        for (; j > 0 && less(moving, items[j - 1]); --j) {
            items[j] = items[j - 1];
        }
        items[j] = moving;
    }
}
