#pragma once

#include "text/Color3B.h"

#include <cstdint>
#include <string>
#include <vector>

// What buildings, workers, tools, resources and castles share: ids, price, requirements and
// the picture. Owned by Config.
class BaseEntity
{
public:
    BaseEntity() = default;
    explicit BaseEntity(std::int32_t id) : miId(id) {}
    virtual ~BaseEntity() = default;
    BaseEntity(const BaseEntity&) = delete;
    BaseEntity& operator=(const BaseEntity&) = delete;

    virtual std::int32_t GetPrice() const { return miPrice; }
    virtual void SetId(std::int32_t id) { miId = id; }
    // The base duration shortened by a player factor.
    virtual float GetDurationFor(float factor) const { return static_cast<float>(miDuration) / factor; }

    std::int32_t GetId() const { return miId; }
    const std::string& GetNameKey() const { return msNameKey; }
    const std::string& GetGraphicName() const { return msGraphicName; }

    // The paint colours of the two slots; without a choice the paint table's defaults, and
    // built-in colours where the table has none.
    engine::Color3B GetPrimaryColor() const;
    engine::Color3B GetSecondaryColor() const;

    // With nothing to be built on, only -1 (an empty spot) qualifies.
    bool CanBeBuiltOn(std::int32_t entityId) const;

    // Each keeps the first of a repeated id and reports the repetition.
    void AddBuildOn(std::int32_t entityId);
    void AddRequiredEntity(std::int32_t entityId);
    void AddRequiredCollection(std::int32_t collectionId);
    void AddUnlockedEntity(std::int32_t entityId);

    std::int32_t miId = -1;
    // Buildings are also filed by it.
    std::int32_t miSecondId = -1;
    // Sort key of the village's buy lists.
    std::int32_t miPriority = -1;
    std::int32_t miUnlockLevel = -1;
    std::int32_t miPrice = -1;
    std::int32_t miDuration = -1;
    std::string msNameKey;
    // A sprite, an animation or an object description name.
    std::string msGraphicName;
    // The entities this one upgrades.
    std::vector<std::int32_t> mvBuildOn;
    // A currency number: -1 none, 1 coins, 2 runes, 3 influence.
    std::int32_t miPriceCurrency = -1;
    // 2: the graphic is an object description.
    std::int32_t miGraphicKind = 0;
    std::int32_t miFirstColorId = -1;
    std::int32_t miSecondColorId = -1;
    std::vector<std::int32_t> mvRequiredEntities;
    std::vector<std::int32_t> mvRequiredCollections;
    // Offered once this one is built or hired.
    std::vector<std::int32_t> mvUnlockedEntities;
};
