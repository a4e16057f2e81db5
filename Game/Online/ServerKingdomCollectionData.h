#pragma once

#include "Online/ServerJson.h"

#include <cstdint>
#include <vector>

// One collection of a kingdom record: its id and its item flags, 1 found or 0.
class ServerKingdomCollectionData
{
public:
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    // Needs an object.
    void Deserialize(const rapidjson::Value& object);

    std::int32_t CollectionID = 0;
    std::vector<std::int32_t> Items;
};
