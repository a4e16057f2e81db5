#pragma once

#include "scene/Node.h"
#include "text/Color3B.h"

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
    // The paint colours of the building's roof (primary) and wall (secondary) parts.
    void SetPrimaryColor(const engine::Color3B& color) { mPrimaryColor = color; }
    void SetSecondaryColor(const engine::Color3B& color) { mSecondaryColor = color; }
    const engine::Color3B& GetPrimaryColor() const { return mPrimaryColor; }
    const engine::Color3B& GetSecondaryColor() const { return mSecondaryColor; }

private:
    bool initWithEntity(const BaseEntity* entity);

    const BaseEntity* mpEntity = nullptr;
    int miStartAnimationsCount = 0;
    engine::Color3B mPrimaryColor = engine::Color3B(255, 255, 255);
    engine::Color3B mSecondaryColor = engine::Color3B(255, 255, 255);
};
