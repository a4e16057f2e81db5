#pragma once

#include "base/Vector.h"
#include "scene/Layer.h"

#include <cstdint>
#include <string>

namespace engine {

class MenuItem;

// A full-window layer that follows one touch at a time and forwards it to the menu item under
// the finger: highlighted while the finger is on it, activated when it is lifted on it. The
// touches it claims are swallowed. Its colour and opacity cascade to the items.
class Menu : public Layer
{
public:
    enum class State : std::int32_t
    {
        WAITING = 0,
        TRACKING_TOUCH = 1,
    };

    static Menu* create();
    // The items end with a null.
    static Menu* createWithItems(MenuItem* firstItem, ...);
    static Menu* create(const Vector<MenuItem*>& items);

    ~Menu() override;

    // "<Menu | Tag = %d>".
    std::string getDescription() const override;

    using Layer::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void onEnter() override;
    // A touch being followed is dropped and its item unselected.
    void onExit() override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Touches are taken only while enabled.
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    bool initWithArray(const Vector<MenuItem*>& items);
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

protected:
    Menu() = default;

    // The enabled, visible item that contains the touch, the one drawn last first; or null.
    MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr; // not retained
};

} // namespace engine
