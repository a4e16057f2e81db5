/*
 * Maps one collection record to a JSON object with an id and a list of item flags; both directions
 * need an object.
 */
#include "Online/ServerKingdomCollectionData.h"

#include "base/Macros.h"

void ServerKingdomCollectionData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::AddInt(object, "CollectionID", CollectionID, allocator);
    rapidjson::Value items(rapidjson::kArrayType);
    for (std::int32_t item : Items)
        items.PushBack(item, allocator);
    // AddMember takes over the array's content, so items is null afterwards.
    object.AddMember("Items", items, allocator);
}

void ServerKingdomCollectionData::Deserialize(const rapidjson::Value& object)
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::ReadInt(object, "CollectionID", CollectionID);
    ServerJson::ReadIntList(object, "Items", Items);
}
