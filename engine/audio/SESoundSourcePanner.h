#pragma once

#include "audio/SEPropertyModifier.h"

namespace engine {

// Moves a source handle between the speakers; stopping stops it.
class SESoundSourcePanner : public SEPropertyModifier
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
