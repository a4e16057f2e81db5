/*
 * Declares an ease over an interval action; clone and reverse both return this type, with no
 * partner class.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseSineInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseSineInOut* create(ActionInterval* action);

    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseSineInOut() = default;
};

} // namespace engine
