/*
 * Takes payment for a board, remembers how to undo it, and changes the scene. Enter compares the
 * holdings before and after the payment and turns the difference into a refund. That refund goes
 * both to the cloud save manager and, through CreateTransition, into the fade's builder.
 * BuildBoard runs it only when no board scene comes back, then falls back to the village or an
 * empty scene. All copies of a refund share one flag, so whichever runs first is the only one to
 * pay.
 */
#include "Popups/BoardEntrySequence.h"

#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TransitionDefferedFade.h"
#include "Progress/Profile.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/SceneRoutes.h"

#include "base/Log.h"
#include "director/Director.h"
#include "scene/Scene.h"

#include <map>
#include <memory>
#include <utility>

namespace {

// What an entry's price can take: the currencies and the village's resources (food).
struct Holdings
{
    int gold = 0;
    int runes = 0;
    std::map<int, int> resources;
};

// Copies the values, so a later payment cannot alter the snapshot. Without a profile or village
// the matching parts stay zero or empty in both snapshots and yield no refund.
Holdings holdingsOf(const VillageDefinition* village)
{
    Holdings held;
    if (const Profile* profile = Profile::GetInstance())
    {
        held.gold = profile->Gold;
        held.runes = profile->Runes;
    }
    if (village != nullptr)
        held.resources = village->GetResources();
    return held;
}

// Puts back exactly what the payment changed; whatever else changed since stays.
std::function<void()> refundOf(const Holdings& before, const Holdings& after, VillageDefinition* village)
{
    // Holds the amounts to add back: food at 50 before and 30 after gives +20. A resource missing
    // afterwards counts as 0, so its full quantity returns.
    std::map<int, int> resources;
    for (const auto& [id, quantity] : before.resources)
    {
        const auto now = after.resources.find(id);
        const int left = now != after.resources.end() ? now->second : 0;
        if (left != quantity)
            resources[id] = quantity - left;
    }
    // A resource that exists only since the payment gets a negative amount, so the refund takes it
    // away again.
    for (const auto& [id, quantity] : after.resources)
        if (before.resources.count(id) == 0 && quantity != 0)
            resources[id] = -quantity;
    const int gold = before.gold - after.gold;
    const int runes = before.runes - after.runes;
    // An empty function tells the callers that there is nothing to undo, so a free entry registers
    // no undo.
    if (gold == 0 && runes == 0 && resources.empty())
        return nullptr;
    // Once, however often the builder runs.
    auto done = std::make_shared<bool>(false);
    // Copying the function copies the shared pointer, not the flag, which is how the copies know
    // of each other. The village is held as a raw pointer and must still exist when the refund
    // runs.
    return [gold, runes, resources, village, done] {
        if (*done)
            return;
        *done = true;
        engine::log("BoardEntrySequence: no board; the entry's %d coins, %d runes and %zu resources are given back", gold,
                    runes, resources.size());
        Profile* profile = Profile::GetInstance();
        if (profile != nullptr)
        {
            // Set rather than added: a refund is no income for the achievements.
            profile->SetGold(profile->Gold + gold);
            profile->SetRunes(profile->Runes + runes);
        }
        if (village != nullptr)
        {
            for (const auto& [id, amount] : resources)
                village->SetResourceQuantity(id, village->GetResourceQuantity(id) + amount, true, true);
            village->Save();
        }
        if (profile != nullptr)
            profile->Save();
    };
}

} // namespace

engine::Scene* BoardEntrySequence::BuildBoard(int boardKind, int entryOrigin, VillageDefinition* village,
                                              const std::function<void()>& giveBack)
{
    engine::Scene* board = SceneRoutes::CreateBoardScene(boardKind, entryOrigin, village);
    if (board != nullptr)
        return board;
    engine::log("BoardEntrySequence::BuildBoard: the board of kind %d could not be built; back to the village",
                boardKind);
    // The refund is about to run here, so the undo kept for an unfinished entry is dropped first.
    CloudSaveManager::GetInstance()->clearUnfinishedChangeUndo();
    // Before the village is made, so that it shows what the player holds again.
    if (giveBack)
        giveBack();
    if (village != nullptr)
        if (KVScene* back = SceneRoutes::CreateVillageScene(village, 0, -1, nullptr))
            return back;
    // The fade needs a scene to show, so even without a village the builder returns one.
    return engine::Scene::create();
}

TransitionDefferedFade* BoardEntrySequence::CreateTransition(int boardKind, int entryOrigin, VillageDefinition* village,
                                                             std::function<void()> giveBack)
{
    TransitionDefferedFade* fade = TransitionDefferedFade::create(
        engine::Color3B(0, 0, 0),
        [boardKind, entryOrigin, village, giveBack] { return BuildBoard(boardKind, entryOrigin, village, giveBack); },
        kFadeSeconds);
    // The board's pictures decode while the screen fades.
    if (fade != nullptr)
        fade->WaitBeforeBuilding(
            SceneRoutes::PrepareBoardScene(boardKind, village != nullptr ? village->GetGameRuleset() : nullptr),
            kBoardSheetsWaitBound);
    return fade;
}

void BoardEntrySequence::Enter(KVPopup* popup, int boardKind, VillageDefinition* village,
                               const std::function<void()>& pay)
{
    KVScene* scene = popup != nullptr ? popup->GetScene() : nullptr;
    if (scene != nullptr)
        scene->SetNotificationsAllowed(false);
    std::function<void()> giveBack;
    if (pay)
    {
        // The two snapshots enclose the payment, so pay must take its price before it returns;
        // anything charged later would be missing from the refund.
        const Holdings before = holdingsOf(village);
        pay();
        giveBack = refundOf(before, holdingsOf(village), village);
        // Paid, yet nothing of the board is saved until it first waits for the player: a game
        // that ends before then gives the price back instead of losing it.
        if (giveBack)
            CloudSaveManager::GetInstance()->setUnfinishedChangeUndo(giveBack);
    }

    if (SceneRoutes::IsVillageScene(scene))
    {
        // The popup's type is read before closing and the popup is not used afterwards. The
        // builder passed on captures neither popup nor scene, since it may run when both are gone.
        scene->ClosePopupOfType(popup->GetPopupType());
        SceneRoutes::LeaveVillage(scene, [boardKind, village, giveBack]() -> engine::Scene* {
            return CreateTransition(boardKind, kOriginVillage, village, giveBack);
        });
        return;
    }
    if (TransitionDefferedFade* fade = CreateTransition(boardKind, kOriginElsewhere, village, giveBack))
        engine::Director::getInstance()->replaceScene(fade);
}
