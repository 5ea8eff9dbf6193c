#pragma once
// Barometric altimeter: elevation relative to the first sample and floor-change events from
// a sliding mean, with a threshold that adapts to the noise seen while nothing changed.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace orbena {

enum STATUS { NO_CHANGE = 0, UP = 1, DOWN = 2 };

class Altimeter {
public:
    void Update(const unsigned long long& timestamp, const float& pressure, float dt);
    void init(const unsigned long long& timestamp, const float& pressure);
    void calculateStatus(unsigned long long timestamp, float elevation);
    void calculateProbabilityStatus();
    void setSensorNoise(const unsigned long long& timestamp, const float& value);
    bool checkSensorNoiseValues(const unsigned long long& timestamp);
    // elevation (m), probability, floor change (1/0), direction (0, 1 up, 2 down)
    std::vector<float> getDataMessage() const;

    static float calculateAbsoluteElevation(float pressure);
    void calculateMoveDirection(float diff);
    // The sample accepted by the once-a-second gate, or zeros.
    std::pair<unsigned long long, float> handleBarometerData(unsigned long long timestamp, float pressure, float dt);
    float getMaxSensorNoise() const;
    void updateSensorNoiseValue(unsigned long long timestamp, float value);

    float threshold() const { return noiseThreshold; }
    const std::map<unsigned long long, float>& noiseRecord() const { return sensorNoise; }

private:
    int windowSize = 15;
    size_t maxNoiseEntries = 30;
    float elevation = 0;
    float referenceElevation = 0;
    float previousMean = 0;
    float timeAccum = 0;
    std::deque<float> meanWindow;
    float probability = 0;
    bool statusChange = false;
    bool initialised = false;
    STATUS direction = NO_CHANGE;
    std::deque<STATUS> statusWindow;
    float noiseThreshold = 0.12f;
    std::map<unsigned long long, float> sensorNoise;
};

}  // namespace orbena
