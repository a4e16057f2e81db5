#pragma once

#include "audio/SEPropertyModifier.h"

namespace engine {

// Fades the gain of a source handle; stopping stops it.
class SESoundSourceFader : public SEPropertyModifier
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
