#pragma once
// The three places of a ticket the traveller walks to, and the texts their rows show.
#include <optional>
#include <string>

namespace palvexa {

enum class FlightKindCell { cheking, boarding, baggage };

// The row's caption in capitals: "CHECK-IN:", "BOARDING:" or "BAGGAGE RECLAIM:", localized.
std::string flightKindCaption(FlightKindCell kind);
// What the row names: "Desk 12-20", "Gate B24", or "Hall B  Carousel 7" (the hall only for
// baggage, empty when absent), localized.
std::string flightKindPlace(FlightKindCell kind, const std::string& titleSufix,
                            const std::optional<std::string>& titleHall);

}  // namespace palvexa
