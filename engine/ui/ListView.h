#pragma once

#include "ui/ScrollView.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace ui {

// A scroll view whose items stand in one line, with a common gravity across the line and a
// common margin between neighbours. A touch on any widget inside an item reports the item.
class ListView : public ScrollView
{
public:
    enum class Gravity : std::int32_t
    {
        LEFT = 0,
        RIGHT = 1,
        CENTER_HORIZONTAL = 2,
        TOP = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
    };
    enum class EventType : std::int32_t
    {
        SELECTION_START = 0,
        SELECTION_END = 1,
    };

    using SelectionSelector = void (Ref::*)(Ref* sender, EventType type);
    using SelectionCallback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();

    ~ListView() override;

    bool init() override;
    std::string getDescription() const override;
    // Only the two line directions; `NONE` and `BOTH` are ignored.
    void setDirection(Direction direction) override;
    // Re-runs `refreshView` after a change of items, gravity, margin or size.
    void sortAllChildren() override;
    void interceptChildTouch(TouchEventType type, Widget* sender, const Vec2& point) override;

    // Retained; null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    // Null, or an item already in the list, is ignored.
    void pushBackItem(Widget* item);
    const Vector<Widget*>& getItems() const { return _items; }
    // Null when out of range.
    Widget* getItem(std::size_t index) const;
    virtual void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    virtual void setItemMargin(float margin);
    float getItemMargin() const { return _itemsMargin; }
    // The item last touched; -1 when the touched widget belongs to no item.
    std::int64_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void refreshView();

    // The selector runs first, then the callback; the listener is not retained.
    void addSelectionListener(Ref* listener, SelectionSelector selector);
    void addSelectionListener(const SelectionCallback& callback) { _selectionCallback = callback; }

protected:
    ListView() = default;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void applyItemLayoutParameter(Widget* item);
    // `index` is the item's place in the items, -1 for none; the refresh knows it already.
    void applyItemLayoutParameter(Widget* item, std::ptrdiff_t index);
    void updateContainerSize();
    void dispatchSelectionEvent(EventType type);

    Widget* _model = nullptr; // retained
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0.0f;
    Ref* _selectionListener = nullptr; // not retained
    SelectionSelector _selectionSelector = nullptr;
    SelectionCallback _selectionCallback;
    std::int64_t _curSelectedIndex = 0;
    bool _refreshViewDirty = true;
};

} // namespace ui
} // namespace engine
