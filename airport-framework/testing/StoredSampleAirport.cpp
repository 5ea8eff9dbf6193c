/*
 * Fills a fresh data manager from the JSON files of a generated airport, then opens that airport
 * from the view context. The catalogue and POIs go through the manager, while the airport record
 * is built directly in its import context.
 */
#include "StoredSampleAirport.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Model/DataManager.h"
#include "Network/ServerObjects/ServerCategory.h"
#include "Model/_Airport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/store/FetchRequest.h"

namespace palvexa::testing {
namespace {

std::string readText(const std::filesystem::path& path) {
    const auto bytes = platform::files::readContents(path);
    // Fails with the path here, rather than later as a confusing JSON parse error.
    if (!bytes) throw std::runtime_error("the sample airport has no file " + path.string());
    return {bytes->begin(), bytes->end()};
}

}  // namespace

StoredSampleAirport::StoredSampleAirport(const std::filesystem::path& folder, const SampleAirportOptions& options)
    : StoredSampleAirport(writeSampleAirport(folder.string(), options)) {}

StoredSampleAirport::StoredSampleAirport(SampleAirport written)
    : airport(std::move(written)), manager(DataManager::make()) {
    manager->getOrUpdateCatCatalog(true, ServerCategory::decodeList(readText(airport.catalogFile)));
    manager->catchPois(nlohmann::json::parse(readText(airport.poisFile)), airport.icao);
    auto& imports = *manager->backMOC();
    // Waits for the block, so the references it captures stay valid and the save has been
    // attempted before the constructor returns.
    imports.performAndWait([&] {
        const auto stored = _Airport::insertInto(imports);
        stored->saveOrUpdateFromService(nlohmann::json::parse(readText(airport.airportFile)));
        stored->poisCached = true;
        stored->fileDownload = true;
        imports.save();
    });
}

std::shared_ptr<_Airport> StoredSampleAirport::openAsCurrent() const {
    const auto airports = manager->container().viewContext()->fetch(
        platform::FetchRequest<_Airport>{_Airport::entityName, platform::key("icao") == airport.icao, {}});
    if (airports->size() != 1) throw std::runtime_error("the sample airport is not stored once");
    auto opened = airports->front();
    // The block holds its own shared pointers, so manager and airport stay alive until the main
    // queue has run it.
    platform::onMain([manager = manager, opened] { manager->setCrtAirport(opened); });
    return opened;
}

}  // namespace palvexa::testing
