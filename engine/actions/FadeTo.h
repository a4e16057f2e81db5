#pragma once

#include "actions/ActionInterval.h"

#include <cstdint>

namespace engine {

// Fades the target's opacity to a value.
class FadeTo : public ActionInterval
{
public:
    static FadeTo* create(float d, std::uint8_t opacity);

    bool initWithDuration(float d, std::uint8_t opacity);

    FadeTo* clone() const override;
    // No reverse: null.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    // Overshooting eases wrap the value into a byte by its low 8 bits.
    void update(float t) override;

protected:
    FadeTo() = default;

    friend class FadeIn;
    friend class FadeOut;

    std::uint8_t _toOpacity = 0;
    std::uint8_t _fromOpacity = 0;
};

} // namespace engine
