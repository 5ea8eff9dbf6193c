#pragma once
// Stored airport data for the product's tests and benchmarks, written by our own generators.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ManualExecutor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentContainer.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa::testing {

// Two airports, saved in the context:
// - QXYZ (IATA "XYZ"): terminal "Terminal 1" (id 10, kit building 501, order 1) with levels 100
//   (kit floor 1, default) and 101 (kit floor 2), and car park "Parking P1" (id 11, category
//   "PARKING", no kit building, order 0) with level 110 (kit floor 1). POIs on the terminal:
//   1 "Café Central" (level 100, subcategory 8), 2 "CAFE EXPRESS" (level 101, 8), 3 "Farmacia"
//   (100, 9), 4 "Café Central" (100, 8: a namesake of 1), 5 "100% Natural" (101, 8), and "A12"
//   (text id, "Zapatería Luna", 100, 9); on the car park 6 "Lavado de coches" (110, 9).
// - QABC: terminal "T2" (id 20, kit building 502, order 0) with level 200; POI 7 "Café del Sur"
//   (200, 8).
// Catalogue: category 1 "Restauración" (featured, order 2) with subcategory 8 "Cafeterías";
// category 2 "Compras" (featured, order 1) with subcategory 9 "Tiendas"; category 3 "Servicios".
// POIs are stamped with lastUpdate 1000, but 3, stamped 500. Element points "OITQXYZT1A" (id 30)
// and "12" (id 12). Geofences 1 "Bienvenida" (QXYZ) and 2 "Bienvenida" (QABC).
void insertFixtureAirports(platform::ManagedObjectContext& context);

// POIs of one airport with names made of Spanish words (most with accents), spread over four
// buildings, three levels and twenty subcategories (one or two each). The same seed gives the
// same POIs.
struct SyntheticPoi {
    std::string idText;
    std::int64_t building = 0;
    std::int64_t level = 0;
    double lon = 0;
    double lat = 0;
    std::string name;
    std::int64_t subcategory0 = 0;
    std::int64_t subcategory1 = 0;  // 0: none
};
struct SyntheticCatalogue {
    std::vector<std::pair<std::int64_t, std::string>> subcategories;  // id, name
    std::vector<SyntheticPoi> pois;
};
SyntheticCatalogue syntheticCatalogue(int poiCount, std::uint32_t seed);

// The catalogue's subcategories (under one category) and POIs, inserted into the context; not saved.
void insertSyntheticCatalogue(platform::ManagedObjectContext& context, const std::string& icao,
                              const SyntheticCatalogue& catalogue);

// The product's store in a scratch folder, with its view context merging the saves of its
// background (import) context, all run by a manual executor.
class StoredAirportsStore {
public:
    StoredAirportsStore();

    platform::testing::ScratchFolder scratch;
    platform::ManualExecutor executor;
    std::unique_ptr<platform::PersistentContainer> container;
    std::shared_ptr<platform::ManagedObjectContext> view;
    std::shared_ptr<platform::ManagedObjectContext> importContext;
};

}  // namespace palvexa::testing
