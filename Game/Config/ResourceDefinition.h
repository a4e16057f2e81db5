#pragma once

#include "Config/BaseEntity.h"

#include <cstdint>
#include <string>

// What collected pieces turn into and what entities cost. Its fields are its own: the base
// record's stay at their defaults.
class ResourceDefinition : public BaseEntity
{
public:
    void SetId(std::int32_t id) override { miResourceId = id; }
    std::int32_t GetId() const { return miResourceId; }

    // The active kind of the group whose pieces yield this resource; 0 without one.
    int GetActivePuzzleId() const;
    int GetExperienceWithBonus() const;

    // The board whose pieces yield it (1 farm, 2 mine); others are no ship cargo.
    int GetBoardMode() const { return miCategory; }
    // Voyage moves one loaded unit gives; below 1 it cannot be loaded.
    int GetSeaValue() const { return miCategoryValue; }
    int GetMinimumSlotNumber() const { return miMinimumSlotNumber; }
    // Lists of resources run by display order; false when either is missing.
    static bool CompareResources(const ResourceDefinition* a, const ResourceDefinition* b);

    // After one unit is sold at the whole price.
    void LowerPrice();
    // Once per board of the village: the price recovers towards its maximum.
    void RaisePrice();
    // What `count` units would bring now, each sold unit lowering the price for the next.
    int GetSellValue(int count) const;

    void SetPriceDrop(float drop) { mfPriceDrop = drop < 0.0f ? 0.0f : drop; }
    void SetPriceRecovery(float recovery) { mfPriceRecovery = recovery < 0.0f ? 0.0f : recovery; }
    // Also the starting price.
    void SetMaxTradePrice(std::int32_t price);

    std::int32_t miResourceId = 0;
    // 1: the rule sets read its value column.
    std::int32_t miCategory = 0;
    std::string msResourceNameKey;
    std::string msIconImage;
    std::string msText4;
    std::string msText5;
    std::int32_t miColumn6Value = 0;
    // Tied to the group of the pieces that yield the resource once the pieces are read.
    std::int32_t miPuzzleGroupId = -1;
    // Above 0: offered in the shop.
    std::int32_t miColumn7Value = 0;
    std::int32_t miMaxTradePrice = 0;
    float mfCurrentTradePrice = 0.0f;
    std::int32_t miCurrentTradePrice = 0;
    float mfPriceRecovery = 0.0f;
    float mfPriceDrop = 0.0f;
    // Per unit, before the profile's bonus.
    std::int32_t miExperience = 0;
    std::int32_t miDisplayOrder = 0;
    // Moves one unit adds to the mine board when spent before entering it.
    std::int32_t miMineMoves = 0;
    std::int32_t miCategoryValue = 0;
    // The lowest ship slot number (2 for a row's first slot) that may carry it.
    std::int32_t miMinimumSlotNumber = 0;
};
