#pragma once
// The errors the module hands the host app. Each bridges to a platform error whose domain names
// the enumeration and whose code is the raw value.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"

namespace palvexa {

enum class OpenPoiError : std::int64_t { poiNotFound = 0, requestFailed = 1 };

enum class CreateFlightError : std::int64_t {
    missingNumVuelo = 0,
    missingCodCia = 1,
    missingEstado = 2,
    missingAeropuertoOrigenOACI = 3,
    missingAeropuertoOrigen = 4,
    missingAeropuertoOrigenNombre = 5,
    missingAeropuertoDestinoOACI = 6,
    missingAeropuertoDestino = 7,
    missingAeropuertoDestinoNombre = 8,
};

enum class OpenCategoryListError : std::int64_t { airportNotReady = 0, categoryNotFound = 1 };

// Construction from a raw value: a case only for the listed values.
std::optional<OpenPoiError> openPoiErrorFromRaw(std::int64_t raw);
std::optional<CreateFlightError> createFlightErrorFromRaw(std::int64_t raw);
std::optional<OpenCategoryListError> openCategoryListErrorFromRaw(std::int64_t raw);

platform::Error toError(OpenPoiError error);
platform::Error toError(CreateFlightError error);
platform::Error toError(OpenCategoryListError error);

// The flight dictionary's key that the case stands for ("numVuelo"...).
std::string missingKey(CreateFlightError error);
// Localized "Key missing: " followed by the key as it stands.
std::string localizedDescription(CreateFlightError error);
// Localized "Airport is not ready" or "Category don't exist".
std::string localizedDescription(OpenCategoryListError error);

}  // namespace palvexa
