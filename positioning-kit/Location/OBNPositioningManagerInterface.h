#pragma once
// What the facade asks of a positioning manager (indoor or outdoor).
#include <memory>

#include "Location/OBNLocationRequest.h"
#include "Model/OBNLocation.h"

class OBNPositioningManagerInterface {
public:
    virtual ~OBNPositioningManagerInterface() = default;
    virtual void startPositioningWithLocationRequest(const std::shared_ptr<OBNLocationRequest>& request,
                                                     const std::shared_ptr<OBNLocation>& estimatedInitialLocation) = 0;
    virtual void stopPositioning() = 0;
    virtual bool isPositioning() const = 0;
};
