#pragma once

#include "scene/Node.h"

class KVCounter;
class ResourceDefinition;

// A resource's icon over a "present/needed" counter, on the lacking background while fewer are
// present than needed.
class ResourceCounter : public engine::Node
{
public:
    // Callers pass lacking = present < needed.
    static ResourceCounter* create(const ResourceDefinition* resource, int present, int needed, bool lacking);

    virtual bool init(int present, int needed, bool lacking);

    KVCounter* GetCounter() const { return mpCounter; }

private:
    ResourceCounter() = default;

    const ResourceDefinition* mpResource = nullptr; // the content tables'
    KVCounter* mpCounter = nullptr;                 // a child
};
