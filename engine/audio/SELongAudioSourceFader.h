#pragma once

#include "audio/SEPropertyModifier.h"

namespace engine {

// Fades a music channel; stopping pauses it.
class SELongAudioSourceFader : public SEPropertyModifier
{
public:
    using SEPropertyModifier::SEPropertyModifier;

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() const override;
};

} // namespace engine
