/*
 * Builds the bubble for a pressed resource, fills in the village's count of its active puzzle
 * piece and hands it to the running scene. The returned pointer lets the caller remove it.
 */
#include "Village/ResourceTooltip.h"

#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Popups/PuzzleToResourceBubble.h"

#include "director/Director.h"
#include "scene/Scene.h"

engine::Node* ResourceTooltip::Show(const ResourceDefinition* resource, const VillageDefinition* village,
                                    const engine::Vec2& touch)
{
    const Config* config = Config::GetInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (resource == nullptr || config == nullptr || scene == nullptr)
        return nullptr;
    const int puzzleId = resource->GetActivePuzzleId();
    PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(config->GetPuzzleDefinition(puzzleId));
    if (bubble == nullptr)
        return nullptr;
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0));
    // Without a village the progress shows as 0 instead of failing.
    bubble->SetProgress(village != nullptr ? village->GetCollectibleQuantity(puzzleId) : 0);
    engine::Vec2 position(touch.x, touch.y + Config::GetInfoBubbleOffsetY());
    const float half = bubble->getContentSize().width / 2;
    const float windowWidth = director->getWinSize().width;
    // In a window 800 wide, a bubble with half width 100 touched at 750 would reach 850; it moves
    // to 700 and the arrow shifts by 50, back under the finger.
    if (half + touch.x > windowWidth)
    {
        position.x = windowWidth - half;
        bubble->PlaceArrow(touch.x - position.x);
    }
    bubble->setPosition(position);
    scene->addChild(bubble, 42);
    return bubble;
}
