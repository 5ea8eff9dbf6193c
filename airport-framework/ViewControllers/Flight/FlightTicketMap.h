#pragma once
// What the ticket sheet asks of the map screen that presented it: to open a POI's card.
#include <cstdint>

#include "platform/ui/Object.h"

namespace palvexa {

class FlightTicketMap : public virtual platform::ui::Lifetime {
public:
    virtual ~FlightTicketMap() = default;
    // False when the map has no stored POI with that id; the map is then left unchanged.
    virtual bool _openPoi(std::int64_t idPoi) = 0;
};

}  // namespace palvexa
