/*
 * Declares an ease over an interval action; clone and reverse are narrowed to this class, which
 * create also returns.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuarticActionInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuarticActionInOut* create(ActionInterval* action);

    EaseQuarticActionInOut* clone() const override;
    EaseQuarticActionInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseQuarticActionInOut() = default;
};

} // namespace engine
