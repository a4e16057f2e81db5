#pragma once

#include "actions/FadeTo.h"

namespace engine {

// Fades the target out to opacity 0, or, when made by a `FadeIn`'s reverse, back to the
// opacity that fade-in started from.
class FadeOut : public FadeTo
{
public:
    static FadeOut* create(float d);

    ~FadeOut() override;

    // A clone has no link: it always fades to 0.
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Retains `action` for this action's lifetime.
    void setReverseAction(FadeTo* action);

protected:
    FadeOut() = default;

    FadeTo* _reverseAction = nullptr;
};

} // namespace engine
