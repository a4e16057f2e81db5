#include "Progress/LandSave.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"

namespace {

constexpr engine::Color3B kFallbackRoofColor(169, 40, 8);
constexpr engine::Color3B kFallbackWallsColor(255, 213, 179);

engine::Color3B colorOr(const ColorDefinition* color, const engine::Color3B& fallback)
{
    return color != nullptr ? color->mColor : fallback;
}

} // namespace

LandSave::LandSave(const LandDefinition* land) : mpLand(land)
{
    const Config* config = Config::GetInstance();
    mCastleRoofColor = colorOr(config != nullptr ? config->mpDefaultColor2 : nullptr, kFallbackRoofColor);
    mCastleWallsColor = colorOr(config != nullptr ? config->mpDefaultColor3 : nullptr, kFallbackWallsColor);
}

void LandSave::Reset()
{
    mmDecorsCounts.clear();
}

std::int32_t LandSave::CountBuiltCastles() const
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return 0;
    std::int32_t built = 0;
    for (const auto& entry : mmDecorsCounts)
    {
        const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(entry.first);
        if (castle != nullptr && !castle->mbFixedPrice)
            built += entry.second;
    }
    return built;
}

std::int32_t LandSave::GetDecorCount(std::int32_t castleEntityId) const
{
    const auto found = mmDecorsCounts.find(castleEntityId);
    return found == mmDecorsCounts.end() ? 0 : found->second;
}

void LandSave::SetDecorCount(std::int32_t castleEntityId, std::int32_t count)
{
    mmDecorsCounts[castleEntityId] = count;
}
