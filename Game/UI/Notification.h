#pragma once

#include "scene/Node.h"

#include <cstdint>

// The banner kinds of the banner queue, by value (1007 is the dialog banner).
using NotificationType = std::int32_t;

// Base of every in-game banner. When a banner has hidden itself it sends "Notification hidden"
// (193) with itself as payload.
class Notification : public engine::Node
{
public:
    NotificationType GetNotificationType() const { return meType; }

protected:
    explicit Notification(NotificationType type) : meType(type) {}

    NotificationType meType;
};
