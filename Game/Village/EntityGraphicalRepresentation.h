#pragma once

#include "scene/Node.h"

class BaseEntity;

// The village's picture of a building, worker, tool or castle. Only what the configuration
// calls is here so far: the node remembers the entity it shows and how often its animations
// were started, and reports a layered building whose description is missing.
class EntityGraphicalRepresentation : public engine::Node
{
public:
    // Autoreleased; null without an entity.
    static EntityGraphicalRepresentation* create(const BaseEntity* entity);
    // Starts the idle loops of the node's animated layers.
    static void StartAnimations(EntityGraphicalRepresentation* node);

    const BaseEntity* GetEntity() const { return mpEntity; }
    int GetStartAnimationsCount() const { return miStartAnimationsCount; }

private:
    bool initWithEntity(const BaseEntity* entity);

    const BaseEntity* mpEntity = nullptr;
    int miStartAnimationsCount = 0;
};
