#include "Board/MineNormalMaps.h"

#include "Board/Puzzle.h"
#include "Config/PuzzleDefinition.h"
#include "Rules/GameRuleset.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "textures/TextureCache.h"

#include <algorithm>
#include <memory>

std::vector<std::string> MineNormalMaps::NamesFor(const GameRuleset& ruleset)
{
    std::vector<std::string> names;
    for (const auto& entry : ruleset.GetPuzzleDefinitionsForMode(2))
    {
        const PuzzleDefinition* kind = entry.second;
        if (kind == nullptr || kind->GetBoardMode() != 2)
            continue;
        const std::string image = kind->GetImageName();
        const std::size_t dot = image.find('.');
        if (dot == std::string::npos)
            continue;
        std::string name = image.substr(0, dot) + "_n" + image.substr(dot);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

std::function<bool()> MineNormalMaps::Request(const GameRuleset& ruleset)
{
    return Request(NamesFor(ruleset));
}

std::function<bool()> MineNormalMaps::Request(const std::vector<std::string>& names)
{
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    if (cache == nullptr)
        return [] { return true; };
    // Shared with the callbacks, which may come after the caller stopped asking.
    auto outstanding = std::make_shared<int>(0);
    auto linked = std::make_shared<bool>(false);
    auto warmed = std::make_shared<bool>(false);
    // The format the board's own decode would take, whatever the default is at upload time.
    const engine::Texture2D::PixelFormat format = engine::Texture2D::getDefaultAlphaPixelFormat();
    for (const std::string& name : names)
    {
        // A kind without a map draws unlit; the build would look for it in vain as well.
        if (engine::FileUtils::getInstance()->fullPathForFilename(name).empty() ||
            cache->getTextureForKey(name) != nullptr)
            continue;
        ++*outstanding;
        cache->addImageAsync(
            name,
            [outstanding, linked, warmed](engine::Texture2D* map) {
                --*outstanding;
                // The maps arrive in frames before the build, which pay for the lit program and
                // the draw state the board's first frame would otherwise compile: the link with
                // the first map, the draw with the next, both at once when no other is to come.
                if (*warmed || map == nullptr)
                    return;
                if (!*linked && *outstanding > 0)
                {
                    *linked = true;
                    if (!Puzzle::LinkLightProgram())
                        *warmed = true;
                    return;
                }
                *warmed = Puzzle::WarmLightProgram(map);
            },
            format);
    }
    return [outstanding] { return *outstanding == 0; };
}
