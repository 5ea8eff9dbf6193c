#pragma once
// An address as the cloud's records give it: the text and whether it is absolute.
#include <string>

class OBNURL {
public:
    OBNURL() : OBNURL(std::string()) {}
    // Absolute unless the text begins with "/".
    explicit OBNURL(std::string direction);
    std::string description() const;

    std::string direction;
    bool isAbsolute = true;
};
