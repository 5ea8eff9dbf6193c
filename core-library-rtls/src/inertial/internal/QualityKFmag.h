#pragma once
// Watches whether the filter with magnetometer turns like the one without: when their yaw
// changes disagree by more than 6 degrees over half a second, the compass is not trusted.

class QualityKFmag {
public:
    void handleWKFag(float yawChange, float dt);
    void handleWKFmag(float yawChange, float dt);
    void estimateQuality();
    bool isKFmagStable() const { return !unstable; }
    float quality() const { return kfQuality; }

private:
    float yawChangeAG = 0, timeAG = 0;
    float yawChangeMag = 0, timeMag = 0;
    float kfQuality = 0;
    int holdOff = 0;
    float lastDifference = 0;
    bool unstable = false;
};
