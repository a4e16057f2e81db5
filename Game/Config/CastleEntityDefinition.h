#pragma once

#include "Config/BaseEntity.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One entry of a castle's lists of three.
struct CastleEntry
{
    std::int32_t miValue = 0;
    float mfValue1 = 0.0f;
    float mfValue2 = 0.0f;
};

// A building of the kingdom map, built in one land. Its price grows with the castles that
// land already holds. Owned by Config.
class CastleEntityDefinition : public BaseEntity
{
public:
    CastleEntityDefinition() = default;

    // The base price, plus the castle price step for every castle built in the land, unless
    // the price is fixed or the land is unknown.
    std::int32_t GetPrice() const override;
    void SetId(std::int32_t id) override;
    float GetDurationFor(float factor) const override;

    std::int32_t GetBonusValue() const { return miBonusValue; }
    // 0 when the castle does not require the id.
    std::int32_t GetRequiredEntityCount(std::int32_t id) const;
    // Null when the key has no entries.
    const std::vector<CastleEntry>* FindGroupedEntries(std::int32_t key) const;

    // What the land save and the profile read of the neutral columns: the decoration spot type
    // (column 13), the castle-part value (column 19, 1 or more), the kingdom-building flag
    // (column 17), the completed villages required (column 14, -1 none), the experience bonus
    // (column 21), the per-village actions (column 22, keyed by village id).
    std::int32_t GetSpotType() const { return miValue1; }
    bool IsCastlePart() const { return miValue2 >= 1; }
    bool IsKingdomBuilding() const { return miValue3 != 0; }
    std::int32_t GetRequiredCompletedVillages() const { return miSecondId; }
    double GetExperienceBonus() const { return mdValue; }
    std::int32_t GetOrder() const { return miPriority; }
    // Castle parts take the castle's roof and wall colours.
    bool IsPaintable() const { return IsCastlePart(); }
    // Seconds between two castle taxes that this entity adds (column 12).
    std::int32_t GetTaxInterval() const { return static_cast<std::int32_t>(GetDurationFor(1.0f)); }
    const std::vector<std::int32_t>& GetFollowUps() const { return mvUnlockedEntities; }
    const std::vector<std::int32_t>& GetPredecessors() const { return mvBuildOn; }
    const std::vector<CastleEntry>& GetScriptedActions() const { return mvEntries; }
    const std::vector<CastleEntry>* GetVillageActions(std::int32_t villageId) const { return FindGroupedEntries(villageId); }

    std::int32_t miValue1 = 0;
    std::int32_t miLandId = -1;
    std::int32_t miBonusValue = 0;
    std::int32_t miValue2 = 0;
    // Required amount per id.
    std::map<std::int32_t, std::int32_t> mmRequirements;
    double mdValue = 0.0;
    bool mbFixedPrice = false;
    // The id with at least three digits.
    std::string msIdText;
    std::int32_t miValue3 = 0;
    std::vector<CastleEntry> mvEntries;
    std::map<std::int32_t, std::vector<CastleEntry>> mmGroupedEntries;
};
