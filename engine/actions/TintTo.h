#pragma once

#include "actions/ActionInterval.h"
#include "text/Color3B.h"

#include <cstdint>

namespace engine {

// Tints the target's colour to a value, each channel on its own.
class TintTo : public ActionInterval
{
public:
    static TintTo* create(float d, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    bool initWithDuration(float d, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    TintTo* clone() const override;
    // No reverse: null.
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;

    Color3B _to;
    Color3B _from;
};

} // namespace engine
