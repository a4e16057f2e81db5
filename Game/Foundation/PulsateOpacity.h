#pragma once

#include "Foundation/PulsateAction.h"

#include <cstdint>

// Fades the target to B in 0.3 s, then swings its opacity A, B every 0.8 s until stopped.
class PulsateOpacity : public PulsateAction
{
public:
    static PulsateOpacity* create(std::uint8_t a, std::uint8_t b);

    bool init(std::uint8_t a, std::uint8_t b);

    PulsateOpacity* clone() const override;
    PulsateOpacity* reverse() const override;

private:
    PulsateOpacity() = default;

    std::uint8_t mA = 0;
    std::uint8_t mB = 0;
};
