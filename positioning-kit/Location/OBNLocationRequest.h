#pragma once
// What a caller asks of positioning. Only the options the sensor managers read are here so far.
#include <cstdint>
#include <memory>

class OBNOutdoorLocationOptions {
public:
    std::int64_t computeInterval = 0;     // ms between single GPS requests; 0: continuous updates
    std::int64_t backgroundAccuracy = 1;  // 0 best for navigation, 1 best, 2 hundred metres, 3 three km
};

class OBNLocationRequest {
public:
    std::shared_ptr<OBNOutdoorLocationOptions> outdoorLocationOptions = std::make_shared<OBNOutdoorLocationOptions>();
};
