#pragma once

#include "actions/FadeTo.h"

namespace engine {

// Fades the target in to full opacity, or, when made by a `FadeOut`'s reverse, back to the
// opacity that fade-out started from.
class FadeIn : public FadeTo
{
public:
    static FadeIn* create(float d);

    ~FadeIn() override;

    // A clone has no link: it always fades to 255.
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Retains `action` for this action's lifetime.
    void setReverseAction(FadeTo* action);

protected:
    FadeIn() = default;

    FadeTo* _reverseAction = nullptr;
};

} // namespace engine
