/*
 * Works out a resource's experience with the profile's bonus and a trade price that falls with
 * sales and recovers later. The price is held twice: a float takes the fractional steps, and a
 * whole number follows it, down in LowerPrice and up in RaisePrice. GetSellValue plays the same
 * fall on local copies, so asking for a value changes no price.
 */
#include "Config/ResourceDefinition.h"

#include "Config/Config.h"
#include "Config/ConfigTableReader.h"
#include "Config/PlayerProfile.h"
#include "Config/PuzzleDefinition.h"

#include <algorithm>
#include <cmath>

namespace {

int clampPrice(int price, int maximum)
{
    return std::max(0, std::min(price, maximum));
}

} // namespace

int ResourceDefinition::GetActivePuzzleId() const
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* active = config != nullptr ? config->GetActivePuzzleOfGroup(miPuzzleGroupId) : nullptr;
    return active != nullptr ? active->miID : 0;
}

bool ResourceDefinition::CompareResources(const ResourceDefinition* a, const ResourceDefinition* b)
{
    return a != nullptr && b != nullptr && a->miDisplayOrder < b->miDisplayOrder;
}

int ResourceDefinition::GetExperienceWithBonus() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (profile == nullptr)
        return miExperience;
    const float bonus = profile->GetExperienceBonus(true);
    return CheckedInt(miExperience + std::ceil(static_cast<float>(miExperience) * bonus));
}

void ResourceDefinition::SetMaxTradePrice(std::int32_t price)
{
    miMaxTradePrice = price;
    miCurrentTradePrice = price;
    mfCurrentTradePrice = static_cast<float>(price);
}

void ResourceDefinition::LowerPrice()
{
    mfCurrentTradePrice = std::max(mfCurrentTradePrice - mfPriceDrop, 0.0f);
    // Rounded up on the way down: from 10 with a drop of 0.4, two sales leave 9.2 and still charge
    // 10; the third leaves 8.8 and charges 9.
    const int ceiling = CheckedInt(std::ceil(mfCurrentTradePrice));
    if (ceiling < miCurrentTradePrice)
        miCurrentTradePrice = ceiling;
    miCurrentTradePrice = clampPrice(miCurrentTradePrice, miMaxTradePrice);
}

void ResourceDefinition::RaisePrice()
{
    mfCurrentTradePrice = std::min(mfCurrentTradePrice + mfPriceRecovery, static_cast<float>(miMaxTradePrice));
    // Rounded down on the way up, so the whole price rises only when the float has reached the
    // next whole number.
    const int floor = CheckedInt(std::floor(mfCurrentTradePrice));
    if (floor > miCurrentTradePrice)
        miCurrentTradePrice = floor;
    miCurrentTradePrice = clampPrice(miCurrentTradePrice, miMaxTradePrice);
}

int ResourceDefinition::GetSellValue(int count) const
{
    if (count < 1)
        return 0;
    int total = miCurrentTradePrice;
    int previous = miCurrentTradePrice;
    float price = mfCurrentTradePrice;
    for (int unit = 1; unit < count; ++unit)
    {
        price = std::max(price - mfPriceDrop, 0.0f);
        // At 0 the remaining units add nothing. Price 3, drop 1 and five units give 3 + 2 + 1 = 6.
        if (price <= 0.0f)
            break;
        previous = std::min(CheckedInt(std::ceil(price)), previous);
        total += previous;
    }
    return total;
}
