/*
 * Declares an ease built through create, since the constructor is protected; clone and reverse
 * both return this same type.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseCubicActionIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseCubicActionIn* create(ActionInterval* action);

    EaseCubicActionIn* clone() const override;
    EaseCubicActionIn* reverse() const override;
    void update(float t) override;

protected:
    EaseCubicActionIn() = default;
};

} // namespace engine
