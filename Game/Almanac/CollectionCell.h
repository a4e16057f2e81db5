#pragma once

#include "scene/Node.h"

class CollectionDefinition;

// One collection in the book's museum: its name, its five items (those not found yet faded) and
// how many are found.
class CollectionCell : public engine::Node
{
public:
    static constexpr float kHeight = 76.0f;
    static constexpr float kItemSide = 36.0f;

    // Null for a null definition.
    static CollectionCell* create(const CollectionDefinition* collection, float width);

    const CollectionDefinition* GetCollection() const { return mpCollection; }
    int GetFoundCount() const { return miFound; }

private:
    CollectionCell() = default;
    bool init(const CollectionDefinition* collection, float width);
    void AddItems(float width);

    const CollectionDefinition* mpCollection = nullptr; // the configuration's
    int miFound = 0;
};
