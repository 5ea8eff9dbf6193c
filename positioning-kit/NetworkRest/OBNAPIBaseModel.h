#pragma once
// Base of the API records that carry creation and update dates.
#include <optional>

#include "Model/OBNDate.h"

class OBNAPIBaseModel {
public:
    virtual ~OBNAPIBaseModel() = default;

    std::optional<OBNDate> createdAt;
    std::optional<OBNDate> updatedAt;
};
