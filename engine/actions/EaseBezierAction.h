#pragma once

#include "actions/ActionEase.h"

namespace engine {

// An ease along a cubic curve through four control values (all 0 until set).
class EaseBezierAction : public ActionEase
{
public:
    static EaseBezierAction* create(ActionInterval* action);

    EaseBezierAction* clone() const override;
    // The same curve with the control values in reverse order.
    EaseBezierAction* reverse() const override;
    void update(float t) override;
    virtual void setControlValues(float p0, float p1, float p2, float p3);

protected:
    EaseBezierAction() = default;

    float _p0 = 0.0f;
    float _p1 = 0.0f;
    float _p2 = 0.0f;
    float _p3 = 0.0f;
};

} // namespace engine
