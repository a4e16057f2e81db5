#pragma once

#include "math/Rect.h"
#include "scene/Node.h"

#include <functional>
#include <string>

namespace engine {

// Receives the activated item.
using MenuCallback = std::function<void(Ref*)>;

// A node a menu forwards its tracked touch to: highlighted while the finger is on it and
// activated when the finger is lifted on it.
class MenuItem : public Node
{
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);

    ~MenuItem() override;

    // "<MenuItem | tag = %d>".
    std::string getDescription() const override;

    // Calls the callback with the item, when enabled and a callback is set.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const;

    bool initWithCallback(const MenuCallback& callback);
    void setCallback(const MenuCallback& callback) { _callback = callback; }
    // The item's rectangle in its parent's space.
    Rect rect() const;

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = false;
    MenuCallback _callback;
    Ref* _target = nullptr; // released by the destructor when set
};

} // namespace engine
