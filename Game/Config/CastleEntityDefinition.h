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
