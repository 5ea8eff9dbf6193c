/*
 * Raw numbers become enumeration cases after a range check, and cases become platform errors or
 * localized descriptions. For flight errors, one key table supplies both the valid range and the
 * missing key's name.
 */
#include "Common/ModuleErrors.h"

#include <array>

#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

// The position is the raw value of CreateFlightError, so order and length must follow the
// enumeration: case 1, missingCodCia, reads "codCia".
constexpr std::array<const char*, 9> kFlightKeys{
    "numVuelo",
    "codCia",
    "estado",
    "aeropuertoOrigenOACI",
    "aeropuertoOrigen",
    "aeropuertoOrigenNombre",
    "aeropuertoDestinoOACI",
    "aeropuertoDestino",
    "aeropuertoDestinoNombre",
};

// Relies on the enumeration's values running from 0 to count - 1 without gaps. With a count of 9,
// raw 8 converts while 9 and -1 give nothing.
template <typename Enum>
std::optional<Enum> fromRaw(std::int64_t raw, std::int64_t count) {
    if (raw < 0 || raw >= count) return std::nullopt;
    return static_cast<Enum>(raw);
}

}  // namespace

// The count is written by hand, so a new case must raise it or its raw value will be rejected.
std::optional<OpenPoiError> openPoiErrorFromRaw(std::int64_t raw) { return fromRaw<OpenPoiError>(raw, 2); }

std::optional<CreateFlightError> createFlightErrorFromRaw(std::int64_t raw) {
    return fromRaw<CreateFlightError>(raw, kFlightKeys.size());
}

std::optional<OpenCategoryListError> openCategoryListErrorFromRaw(std::int64_t raw) {
    return fromRaw<OpenCategoryListError>(raw, 2);
}

platform::Error toError(OpenPoiError error) { return {"Palvexa.OpenPoiError", static_cast<std::int64_t>(error)}; }

platform::Error toError(CreateFlightError error) {
    return {"Palvexa.CreateFlightError", static_cast<std::int64_t>(error)};
}

platform::Error toError(OpenCategoryListError error) {
    return {"Palvexa.OpenCategoryListError", static_cast<std::int64_t>(error)};
}

// The checked access throws std::out_of_range for a value cast from outside the table instead of
// reading past its end.
std::string missingKey(CreateFlightError error) { return kFlightKeys.at(static_cast<std::size_t>(error)); }

std::string localizedDescription(CreateFlightError error) {
    return platform::localized("Key missing: ") + missingKey(error);
}

std::string localizedDescription(OpenCategoryListError error) {
    return platform::localized(error == OpenCategoryListError::airportNotReady
                                   ? "Airport is not ready"
                                   : platform::textKey("Category don't exist"));
}

}  // namespace palvexa
