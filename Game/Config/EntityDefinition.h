#pragma once

#include "Config/BaseEntity.h"
#include "Config/EntityType.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A triple a;b;c of the timed-entries column, kept as {b, c, a}. The village starts a timed
// event for a building with an entry whose second element is 3 and third is 1.
struct EntityTimedEntry
{
    std::int32_t miSecond = 0;
    std::int32_t miThird = 0;
    std::int32_t miFirst = 0;
};

// What a worker does for the player (or a building's bonus, or a tool's action).
struct EntityEffect
{
    std::int32_t miKind = 0;
    float mfParameter1 = 0.0f;
    float mfParameter2 = 0.0f;
};

// A building, worker or tool.
class EntityDefinition : public BaseEntity
{
public:
    EntityType GetEntityType() const { return meEntityType; }

    // Keeps the first amount of a repeated resource and reports the repetition.
    void AddPrice(std::int32_t resourceId, std::int32_t amount);
    void AddTimedEntry(const std::pair<std::int32_t, std::int32_t>& secondAndThird, std::int32_t first);
    void AddEffect(const std::pair<std::int32_t, float>& kindAndParameter1, float parameter2);

    // Without a profile the plain experience.
    int GetExperienceWithBonus() const;
    bool IsFreeTool() const;
    // A decoration: its unlocking follows the player's influence.
    bool IsBuildingWithBonus() const;
    bool HasCurrencyPriceOnly() const;

    std::vector<EntityTimedEntry> mvTimedEntries;
    std::vector<EntityEffect> mvEffects;
    // Resource id to amount.
    std::map<std::int32_t, std::int32_t> mmCost;
    // For tools: 1 farm, 2 mine, 3 sea, 0 every board.
    std::int32_t miToolBoardMode = 0;
    EntityType meEntityType = EntityType::ENTITY_NONE;
    std::int32_t miExperience = -1;
    // Played when a tool is used; 0 none. The entity table has no column for it yet.
    std::int32_t miSoundId = 0;
    // The walking figure shows "<graphic>_skirt.png" in place of animated legs.
    bool mbSkirt = false;
    // Hiring plays sound 48 with the flag, 47 without.
    bool mbVoice = false;
    bool mbUnlocked = false;
    // Above 0 for decorations.
    float mfInfluenceValue = 0.0f;
    std::int32_t miColumn22Value = 0;
};
