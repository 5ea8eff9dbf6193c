#pragma once
// A step's points. Most steps have two to four, so they live in the step itself: a route of a few
// dozen steps then makes and frees no block per step. Read, filled and compared like a vector of
// points, and assigned from or turned into one.
#include <initializer_list>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "platform/map/NTMapPos.h"

namespace palvexa {

class StepPoints : public boost::container::small_vector<platform::NTMapPos, 4> {
public:
    using Base = boost::container::small_vector<platform::NTMapPos, 4>;
    using Base::Base;

    StepPoints& operator=(std::initializer_list<platform::NTMapPos> points) {
        assign(points.begin(), points.end());
        return *this;
    }
    StepPoints& operator=(const std::vector<platform::NTMapPos>& points) {
        assign(points.begin(), points.end());
        return *this;
    }
    operator std::vector<platform::NTMapPos>() const { return {begin(), end()}; }
};

}  // namespace palvexa
