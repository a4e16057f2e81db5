/*
 * Stages the speech bubbles for the gallery: texts, icons, content gates and the piece-to-resource
 * bubble. EntityBubble screens build a bubble with one of its factories and hand it to place,
 * which positions it, adds it to the scene and pops it in. PuzzleToResourceBubble screens do those
 * steps by hand and set an anchor and progress as well. The gate screens make their own spot and
 * tie its lifetime to the screen's clean-ups.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/Profile.h"
#include "UI/EntityBubble.h"

#include <memory>

namespace {

std::string localised(const std::string& key)
{
    return LocalisationManager::GetInstance()->GetString(key);
}

// Takes what a factory returned, null included, in which case nothing is added. The bubble joins
// the scene before popIn is called on it.
void place(gallery::Screen& screen, EntityBubble* bubble, float x, float y)
{
    if (bubble == nullptr)
        return;
    bubble->setPosition(x, y);
    screen.scene->addChild(bubble, 42);
    bubble->popIn();
}

} // namespace

GALLERY_SCREEN("bubbles", "texts, above and below")
{
    place(screen, EntityBubble::createWithTexts(localised("no_influence_h1"), localised("no_influence_t1"), false),
          screen.width * 0.3f, screen.height * 0.45f);
    place(screen, EntityBubble::createWithTexts("", localised("hold_t"), true), screen.width * 0.7f,
          screen.height * 0.6f);
}

GALLERY_SCREEN("bubbles", "bonus village and castle icons")
{
    place(screen, EntityBubble::createForBonusDrop(1, 250, false, 3725.0f), screen.width * 0.3f,
          screen.height * 0.3f);
    const auto& entities = Config::GetInstance()->GetEntityDefinitions();
    // The first definition in the map stands for the entity; with an empty map the factory is
    // given null.
    const BaseEntity* entity = entities.empty() ? nullptr : entities.begin()->second.get();
    place(screen,
          EntityBubble::createWithIcons(entity, {200, 40, 40}, {40, 40, 200}, 1, 2, 12, true, 600.0f),
          screen.width * 0.65f, screen.height * 0.75f);
}

GALLERY_SCREEN("bubbles", "content gate with six puzzles")
{
    // A spot of its own, asking for six puzzles of the pack, the second of them unlocked.
    auto spot = std::make_shared<LandSpotDefinition>();
    spot->miSpotId = 3;
    spot->miValue1 = 120;
    spot->msName = "spot_village_03";
    for (const auto& entry : Config::GetInstance()->GetPuzzleDefinitions())
    {
        // The size is tested before a push, so the list stops at six ids, or holds fewer when the
        // pack has fewer puzzles.
        if (spot->mvIds.size() == 6)
            break;
        spot->mvIds.push_back(entry.first);
    }
    // Index 1 is the second puzzle, so the list must hold at least two before it is read.
    if (spot->mvIds.size() > 1)
        Profile::GetInstance()->UnlockPuzzle(spot->mvIds[1], false);
    place(screen, EntityBubble::createContentGate(spot.get(), 3, [](engine::Ref*) {}, false, false),
          screen.width * 0.5f, screen.height * 0.92f);
    // The gate was given a bare pointer to the spot. This empty clean-up does nothing when called;
    // its captured shared_ptr keeps the spot alive after the function returns, for as long as the
    // clean-up exists.
    screen.cleanUps.push_back([spot] {});
}

GALLERY_SCREEN("bubbles", "content gate, travel, tail left")
{
    auto spot = std::make_shared<LandSpotDefinition>();
    spot->miSpotId = 4;
    spot->msName = "spot_village_04";
    for (const auto& entry : Config::GetInstance()->GetPuzzleDefinitions())
    {
        if (spot->mvIds.size() == 2)
            break;
        spot->mvIds.push_back(entry.first);
    }
    EntityBubble* gate = EntityBubble::createContentGate(spot.get(), 1, [](engine::Ref*) {}, true, false);
    place(screen, gate, screen.width * 0.3f, screen.height * 0.5f);
    screen.cleanUps.push_back([spot] {});
}

GALLERY_SCREEN("bubbles", "piece to resource, progress and texts")
{
    const Config* config = Config::GetInstance();
    PuzzleDefinition* wheat = config->GetPuzzleDefinition(1);
    if (PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(wheat))
    {
        bubble->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        bubble->SetProgress(2);
        bubble->setPosition(screen.width * 0.3f, screen.height * 0.55f);
        screen.scene->addChild(bubble, 32);
    }
    // Pushed inside the left edge, the pointer still over the touched item.
    if (PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(config->GetPuzzleDefinition(2)))
    {
        bubble->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        bubble->SetProgress(4);
        // The bubble is anchored at its middle, so x = 40 + shift equals half its width and puts
        // its left edge at 0. A bubble 300 wide has a shift of 110 and stands at x = 150; the
        // arrow is given -110, which leads back to x = 40.
        const float shift = bubble->getContentSize().width / 2.0f - 40.0f;
        bubble->setPosition(40.0f + shift, screen.height * 0.25f);
        bubble->PlaceArrow(-shift);
        screen.scene->addChild(bubble, 32);
    }
    if (PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::createWithTexts("no_influence_h1", "no_influence_t1"))
    {
        bubble->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        bubble->setPosition(screen.width * 0.7f, screen.height * 0.55f);
        screen.scene->addChild(bubble, 32);
    }
}
