#pragma once

#include "events/Event.h"

namespace engine {

class Node;

// A widget lost focus and another gained it. Widgets (nodes) are borrowed pointers.
class EventFocus : public Event
{
public:
    EventFocus(Node* widgetLoseFocus, Node* widgetGetFocus)
        : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus)
    {
    }

    Node* getWidgetGetFocus() const { return _widgetGetFocus; }
    Node* getWidgetLoseFocus() const { return _widgetLoseFocus; }

private:
    Node* _widgetGetFocus;
    Node* _widgetLoseFocus;
};

} // namespace engine
