#pragma once

#include "actions/ActionInterval.h"

// Fades the alpha of the target program's dark overlay colour ("u_overlayColor").
class OverlayShaderOpacityAction : public engine::ActionInterval
{
public:
    static OverlayShaderOpacityAction* create(float fromAlpha, float toAlpha, float duration);

    OverlayShaderOpacityAction* clone() const override;
    // None: null.
    OverlayShaderOpacityAction* reverse() const override;
    void update(float t) override;

private:
    OverlayShaderOpacityAction() = default;

    float mfFrom = 0.0f;
    float mfTo = 0.0f;
};
