/*
 * Shows the popups that close a village and mark a new level, some as they open and some after
 * steps a player would take. withVillageEndPopups prepares the managers and popup creators,
 * openEndOfVillage and openLevelUp set the profile and add the popup, and the screens drive it
 * from there. settleUntil runs frames until the popup reaches a wanted state, so buttons are
 * pressed only when they respond. The managers are global, which is why the clean-up must first
 * get rid of the nodes that may still use them.
 */
#include "Gallery.h"

#include "App/KingdomWiring.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Popups/EndOfVillagePopup.h"
#include "Popups/LevelUpPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVRewardButton.h"
#include "UI/VillagePopupData.h"
#include "support/DemoPackView.h"
#include "support/RunningScene.h"

#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <functional>

namespace {

// The popup factory with the two popups of a village's end and of a new level; all of it goes
// after the picture.
VillageDefinition* withVillageEndPopups(gallery::Screen& screen)
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/coatOfArms.plist");
    AchievementManager::Create();
    TutorialManager::Create();
    KVPopupFactory::RegisterCreators();
    EndOfVillagePopup::Register();
    LevelUpPopup::Register();
    screen.cleanUps.push_back([] {
        // An empty scene replaces the running one and the pool is drained, so the popups are gone
        // before their creators and managers are. Destroying the managers first could leave live
        // popups calling into them.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
    });
    return Config::GetInstance()->GetVillageDefinition(1);
}

// Tools and workers of a village that was played through.
void stockVillage(VillageDefinition* village)
{
    Profile* profile = Profile::GetInstance();
    GameRuleset* rules = village->GetGameRuleset();
    // Tool ids and counts pair up by index, so 1002 gets 12. The two arrays and the loop's 4 must
    // change together.
    const int tools[] = {1003, 1018, 1002, 1039};
    const int counts[] = {6, 3, 12, 1};
    for (int i = 0; i < 4; ++i)
    {
        profile->UnlockTool(tools[i]);
        profile->AddTools(tools[i], counts[i]);
        if (rules != nullptr)
            rules->SetEntityAvailabilityCount(tools[i], 5);
    }
    // Done once after the loop, when the availability counts are all in.
    if (rules != nullptr)
        rules->RebuildAvailableEntities();
    profile->AddWorkers(2001, 9);
    profile->AddWorkers(2002, 4);
    profile->ChangeFreeWorkerCount(3);
}

void settleUntil(gallery::Screen& screen, const std::function<bool()>& condition, float seconds = 12.0f)
{
    // Checks the condition before each frame, so one that already holds costs no frame. The limit
    // of 12 seconds is about 720 frames; reaching it ends the wait without any sign, and the
    // caller carries on.
    for (float t = 0; t < seconds && !condition(); t += 1.0f / 60.0f)
    {
        support::stepFrame(1.0f / 60.0f);
        // The frames are stepped without being drawn, so the draw commands gathered in them are
        // thrown away here.
        engine::Director::getInstance()->getRenderer()->clean();
    }
    // The picture is to catch the moment just reached. A screen that wants more time sets settle
    // again after this call.
    screen.settle = 0;
}

EndOfVillagePopup* openEndOfVillage(gallery::Screen& screen)
{
    VillageDefinition* village = withVillageEndPopups(screen);
    if (village == nullptr)
        return nullptr;
    stockVillage(village);
    screen.scene->TryToAddPopup(11, new VillagePopupData(village, false), false);
    return dynamic_cast<EndOfVillagePopup*>(screen.scene->GetPopupOfType(11));
}

LevelUpPopup* openLevelUp(gallery::Screen& screen, int level, bool offer)
{
    VillageDefinition* village = withVillageEndPopups(screen);
    if (village == nullptr)
        return nullptr;
    Profile* profile = Profile::GetInstance();
    profile->Level = level;
    // The first village under way: no crest is offered until every village is done.
    profile->SetVillageStatus(1, offer ? 3 : 1);
    // Status 3 stands for a finished village. The crest choice needs it on every one, and it has
    // to be set before the popup is added.
    if (offer)
        for (const auto& entry : Config::GetInstance()->GetVillageDefinitions())
            profile->SetVillageStatus(entry.first, 3);
    screen.scene->TryToAddPopup(6, new VillagePopupData(village, false), false);
    return dynamic_cast<LevelUpPopup*>(screen.scene->GetPopupOfType(6));
}

} // namespace

GALLERY_SCREEN("village end", "end of village, leave question")
{
    if (openEndOfVillage(screen) == nullptr)
        return;
    screen.settle = 1.0f;
}

GALLERY_SCREEN("village end", "end of village, tools flying")
{
    EndOfVillagePopup* popup = openEndOfVillage(screen);
    if (popup == nullptr)
        return;
    // The menu is disabled while the popup comes in; the yes button is pressed only once it
    // accepts input.
    settleUntil(screen, [popup] { return popup->GetMenu()->isEnabled(); });
    popup->YesCallback();
    // Stops as soon as two tools are counted, while the rest are still on their way.
    settleUntil(screen, [popup] { return popup->GetToolsCounter() >= 2; });
}

GALLERY_SCREEN("village end", "end of village, continue")
{
    EndOfVillagePopup* popup = openEndOfVillage(screen);
    if (popup == nullptr)
        return;
    settleUntil(screen, [popup] { return popup->GetMenu()->isEnabled(); });
    popup->YesCallback();
    // The button may not exist at first and may be hidden afterwards, so both are tested on each
    // frame.
    settleUntil(screen, [popup] { return popup->GetContinueButton() != nullptr && popup->GetContinueButton()->isVisible(); });
    screen.settle = 1.2f;
}

GALLERY_SCREEN("village end", "level up, reward")
{
    if (openLevelUp(screen, 12, false) == nullptr)
        return;
    screen.settle = 1.2f;
}

LevelUpPopup* openCrestChoice(gallery::Screen& screen)
{
    // The crests on the player's coat of arms, as the game's wiring draws them.
    const KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([rewards] {
        LevelUpPopup::SetHooks({});
        BoardScene::SetExperienceDropMaker(nullptr);
        KVRewardButton::SetHooks(rewards);
    });
    Profile* profile = Profile::GetInstance();
    profile->CoatLeftColor = {200, 40, 40};
    profile->CoatRightColor = {40, 80, 170};
    return openLevelUp(screen, 30, true);
}

GALLERY_SCREEN("village end", "level up, choose a crest")
{
    if (openCrestChoice(screen) == nullptr)
        return;
    screen.settle = 1.2f;
}

// The chosen crest's tile framed: its corners and edges each from their own piece.
GALLERY_SCREEN("village end", "level up, a crest chosen")
{
    LevelUpPopup* popup = openCrestChoice(screen);
    // An empty list of tiles has no front element, so the screen ends here with the popup as it
    // is.
    if (popup == nullptr || popup->GetTiles().empty())
        return;
    // Waits for the popup's own actions to finish. A tap worked out while it still moves would use
    // a place the tile then leaves.
    settleUntil(screen, [popup] { return popup->getNumberOfRunningActions() == 0; });
    engine::Node* tile = popup->GetTiles().front();
    const engine::Size size = tile->getContentSize();
    // The tile's middle is converted from its own coordinates to world ones, as the tap is given
    // on the screen.
    testsupport::tapAt(tile->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    screen.settle = 1.2f;
}
