#pragma once
// The directed edges of selected links in order (a link's forward edge, then its backward one,
// as its direction rule allows), read straight from the links so a search graph needs no edge list.
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include <boost/iterator/iterator_facade.hpp>

#include "Model/OBNLink.h"
#include "Model/RouteSearch/internal/DirectionRule.h"

// `LinkEnds` gives a link's two end nodes as positions (`source`, `destination`).
template <class LinkEnds>
class SelectedEdgeIterator
    : public boost::iterator_facade<SelectedEdgeIterator<LinkEnds>, std::pair<uint32_t, uint32_t>,
                                    std::forward_iterator_tag, std::pair<uint32_t, uint32_t>> {
public:
    SelectedEdgeIterator() = default;
    SelectedEdgeIterator(const uint32_t* position, const uint32_t* end, const OBNLinkList& links,
                         const std::vector<LinkEnds>& ends)
        : position_(position), end_(end), links_(&links), ends_(&ends) {
        skipAbsentEdges();
    }

private:
    friend class boost::iterator_core_access;

    bool edgeExists() const {
        const auto& origin = (*links_)[*position_]->origin;
        return backward_ ? runsBackward(origin) : runsForward(origin);
    }
    void step() {
        if (backward_) ++position_;
        backward_ = !backward_;
    }
    void skipAbsentEdges() {
        while (position_ != end_ && !edgeExists()) step();
    }
    void increment() {
        step();
        skipAbsentEdges();
    }
    bool equal(const SelectedEdgeIterator& other) const {
        return position_ == other.position_ && backward_ == other.backward_;
    }
    std::pair<uint32_t, uint32_t> dereference() const {
        const LinkEnds& end = (*ends_)[*position_];
        return backward_ ? std::pair{end.destination, end.source} : std::pair{end.source, end.destination};
    }

    const uint32_t* position_ = nullptr;
    const uint32_t* end_ = nullptr;
    bool backward_ = false;
    const OBNLinkList* links_ = nullptr;
    const std::vector<LinkEnds>* ends_ = nullptr;
};
