#pragma once
// A change of realtime parameters while positioning runs: which devices' positions to follow.
#include <functional>
#include <string>
#include <vector>

class OBNLocationParametersUpdateBuilder {
public:
    virtual ~OBNLocationParametersUpdateBuilder() = default;
    virtual void setUpdateDevicesToFollow(bool update) = 0;
    virtual void setDevicesToFollow(std::vector<std::string> deviceIdentifiers) = 0;
};

class OBNLocationParametersUpdate : public OBNLocationParametersUpdateBuilder {
public:
    // An update with defaults, changed by `block` when one is given.
    static OBNLocationParametersUpdate updateWithBlock(
        const std::function<void(OBNLocationParametersUpdateBuilder&)>& block) {
        OBNLocationParametersUpdate update;
        if (block) block(update);
        return update;
    }

    void setUpdateDevicesToFollow(bool update) override { updateDevicesToFollow = update; }
    void setDevicesToFollow(std::vector<std::string> deviceIdentifiers) override {
        devicesToFollow = std::move(deviceIdentifiers);
    }

    bool updateDevicesToFollow = false;
    std::vector<std::string> devicesToFollow;
};
