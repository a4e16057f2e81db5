#pragma once

#include <string>

namespace engine {

// Something whose named property a tween drives; `value` is the property's new value.
class ActionTweenDelegate
{
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

} // namespace engine
