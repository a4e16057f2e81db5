#include "Village/ResourceTooltip.h"

#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"

#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

ResourceTooltipHooks& hooks()
{
    static ResourceTooltipHooks instance;
    return instance;
}

} // namespace

void ResourceTooltip::SetHooks(ResourceTooltipHooks value)
{
    hooks() = std::move(value);
}

const ResourceTooltipHooks& ResourceTooltip::GetHooks()
{
    return hooks();
}

engine::Node* ResourceTooltip::Show(const ResourceDefinition* resource, const VillageDefinition* village,
                                    const engine::Vec2& touch)
{
    const Config* config = Config::GetInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (resource == nullptr || config == nullptr || scene == nullptr || !hooks().createPuzzleBubble)
        return nullptr;
    const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(resource->GetActivePuzzleId());
    if (puzzle == nullptr)
        return nullptr;
    const int progress = village != nullptr ? village->GetCollectibleQuantity(resource->GetActivePuzzleId()) : 0;
    engine::Node* bubble = hooks().createPuzzleBubble(puzzle, progress);
    if (bubble == nullptr)
        return nullptr;
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0));
    engine::Vec2 position(touch.x, touch.y + Config::GetInfoBubbleOffsetY());
    const float half = bubble->getContentSize().width / 2;
    const float windowWidth = director->getWinSize().width;
    if (half + touch.x > windowWidth)
    {
        position.x = windowWidth - half;
        if (hooks().placeLabel)
            hooks().placeLabel(bubble, touch.x - position.x);
    }
    bubble->setPosition(position);
    scene->addChild(bubble, 42);
    return bubble;
}
