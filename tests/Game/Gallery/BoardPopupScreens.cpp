/*
 * Shows the popups that open over a running board: the finished board, the challenge summary and
 * the opened chest. A shared helper creates the managers, registers the popups, connects the
 * wiring and puts the board on stage, and leaves one clean-up that undoes this. Each screen then
 * sets up its numbers, asks the board for the popup and chooses how long to wait. The chest
 * screens step frames themselves until the popup reaches a given point. Popup data refers to
 * challenges and treasures by plain pointer, so the screens keep those alive through clean-ups of
 * their own.
 */
#include "Gallery.h"

#include "App/BoardSceneWiring.h"
#include "Board/Board.h"
#include "BoardScene/BoardScene.h"
#include "Config/ChallengeDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/TreasureDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/TimeManager.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/ChallengeSummaryPopup.h"
#include "Popups/ChestOpenedPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ChallengeSummaryPopupData.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVCounter.h"
#include "UI/KVPopupFactory.h"
#include "support/RunningScene.h"

#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <functional>
#include <memory>
#include <set>

namespace {

// A running board of the first village with the popups of the board wired as the game wires
// them; all of it goes after the picture.
BoardScene* boardWithPopups(gallery::Screen& screen, int mode)
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/background.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/collections_field.plist");
    CustomShaderManager::Create();
    TimeManager::Create();
    ChallengeManager::Create();
    AchievementManager::Create();
    TutorialManager::Create();
    // The creators are registered and the wiring connected before the board is created, so a popup
    // can be made as soon as the board asks for one.
    KVPopupFactory::RegisterCreators();
    BoardFinishedPopup::Register();
    ChallengeSummaryPopup::Register();
    ChestOpenedPopup::Register();
    BoardSceneWiring::Connect();
    // Registered before the early returns, so it also runs when no board was made. The board
    // leaves the stage and the pool is drained first; only then are the popup functions cleared
    // and the managers destroyed, in the reverse of their creation.
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        BoardScene::SetFinishedPopupReader(nullptr);
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        CustomShaderManager::Destroy();
    });
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (village == nullptr)
        return nullptr;
    village->GetGameRuleset()->ActivatePuzzleGroups();
    BoardScene* board = BoardScene::create(mode, -1, village);
    if (board == nullptr)
        return nullptr;
    // Unlike the setup of the board play screens, this sets no settle time, so each caller chooses
    // its own.
    screen.show(board);
    return board;
}

// Frames until the condition holds (at most `seconds`), then the picture is taken at once.
void settleUntil(gallery::Screen& screen, const std::function<bool()>& condition, float seconds = 8.0f)
{
    // The condition is tested before each frame, so nothing is stepped if it already holds. Eight
    // seconds are about 480 frames; when they run out the picture is taken anyway, and no failure
    // is reported.
    for (float t = 0; t < seconds && !condition(); t += 1.0f / 60.0f)
    {
        support::stepFrame(1.0f / 60.0f);
        engine::Director::getInstance()->getRenderer()->clean();
    }
    // No further time may pass, or the state just waited for would be gone. A caller that wants
    // some extra time sets it after this call.
    screen.settle = 0;
}

// The first pieces of the board mode's table, for a full list of tiles; without a table, the
// pieces lying on the board.
void collectSomePieces(BoardScene* board, int mode)
{
    // The set drops duplicates and sorts the ids, so the counts below are given out in the same
    // order on each run.
    std::set<int> ids;
    for (const auto& [id, definition] : board->GetGameRuleset()->GetPuzzleDefinitionsForMode(mode))
    {
        if (definition != nullptr && !definition->IsMap() && !definition->IsChest())
            ids.insert(id);
    }
    if (ids.empty())
    {
        // Filters as above, so maps and chests stay out of the list in both cases.
        for (int id : board->GetBoard()->GetPuzzleIds())
        {
            const PuzzleDefinition* definition = Config::GetInstance()->GetPuzzleDefinition(id);
            if (definition != nullptr && !definition->IsMap() && !definition->IsChest())
                ids.insert(id);
        }
    }
    // The counts shrink by about a third per kind: 14, 10, 7, 5, 4, 3. From 14, 28 / 3 is 9 in
    // whole numbers, plus 1 is 10. The added 1 keeps the count from reaching zero; it stays at 3
    // from there on.
    int count = 14;
    for (int id : ids)
    {
        board->GetBoard()->CountCollectedPuzzle(id, count);
        // The board's total is kept in step with the counts per kind: three kinds give 14 + 10 + 7
        // = 31.
        board->miPuzzlesCollected += count;
        count = count * 2 / 3 + 1;
    }
}

} // namespace

GALLERY_SCREEN("board popups", "board finished, best result and paid continue")
{
    BoardScene* board = boardWithPopups(screen, 1);
    if (board == nullptr)
        return;
    GameRuleset* rules = board->GetGameRuleset();
    // The offer to continue, its price, the pieces and the experience are all set before the popup
    // is asked for, as it is shown from them.
    rules->GetFarmParams()->mbContinueAllowed = true;
    rules->GetFarmParams()->miContinuePrice = 5;
    collectSomePieces(board, 1);
    board->miExperienceGained = 128;
    board->ShowBoardFinishedPopup();
    screen.settle = 1.0f;
}

GALLERY_SCREEN("board popups", "board finished, mine after a continue")
{
    BoardScene* board = boardWithPopups(screen, 2);
    if (board == nullptr)
        return;
    GameRuleset* rules = board->GetGameRuleset();
    rules->GetMineParams()->mbContinueAllowed = true;
    rules->GetMineParams()->miContinuePrice = 10;
    // A high score of 1000 is stored for mode 2 before the popup is shown, so this result is
    // measured against an earlier one.
    Profile::GetInstance()->SetBoardHighscore(2, 1000);
    collectSomePieces(board, 2);
    board->miExperienceGained = 75;
    // Marks one continue as already used, which is what sets this screen apart from the one above.
    board->miMineMovesExtensions = 1;
    board->ShowBoardFinishedPopup();
    screen.settle = 1.0f;
}

GALLERY_SCREEN("board popups", "board finished, sea back in the harbour")
{
    // The sea's caption takes two lines at this width, above the fish and shells the voyage brought.
    // A voyage with moves, which does not end as it starts: its own end would come first.
    SeaParameters* sea = Config::GetInstance()->GetVillageDefinition(1)->GetGameRuleset()->GetSeaParams();
    // The parameters belong to the shared ruleset, so the old values are copied here and captured
    // by value for the clean-up.
    const int shipMoves = sea->miShipMoves;
    const int islandMoves = sea->miIslandMoves;
    sea->miShipMoves = 10;
    sea->miIslandMoves = 5;
    // Registered before the board is created, so the old moves come back even if that fails. It
    // goes to the front of the list, ahead of the entry that boardWithPopups adds.
    screen.cleanUps.insert(screen.cleanUps.begin(), [sea, shipMoves, islandMoves] {
        sea->miShipMoves = shipMoves;
        sea->miIslandMoves = islandMoves;
    });
    BoardScene* board = boardWithPopups(screen, 3);
    if (board == nullptr)
        return;
    collectSomePieces(board, 3);
    board->ShowBoardFinishedPopup();
    screen.settle = 1.0f;
}

GALLERY_SCREEN("board popups", "challenge summary, full result")
{
    // Progress equals the target, 40 of 40, which gives the full result.
    auto challenge = std::make_shared<ChallengeDefinition>(901);
    challenge->miTargetAmount = 40;
    challenge->miProgress = 40;
    BoardScene* board = boardWithPopups(screen, 2);
    if (board == nullptr)
        return;
    // The function does nothing when called; its capture is the point. It shares ownership of the
    // challenge, which the popup's data knows only by plain pointer and which would otherwise end
    // when this function returns.
    screen.cleanUps.insert(screen.cleanUps.begin(), [challenge] {});
    board->TryToAddPopup(36, new ChallengeSummaryPopupData(challenge.get(), false), false);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("board popups", "challenge summary, try again")
{
    auto challenge = std::make_shared<ChallengeDefinition>(902);
    challenge->miTargetAmount = 40;
    // At 23 of 40 the target is missed, so the summary offers another try.
    challenge->miProgress = 23;
    challenge->miType = 11;
    challenge->miTargetId = 1;
    BoardScene* board = boardWithPopups(screen, 1);
    if (board == nullptr)
        return;
    screen.cleanUps.insert(screen.cleanUps.begin(), [challenge] {});
    board->TryToAddPopup(36, new ChallengeSummaryPopupData(challenge.get(), false), false);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("board popups", "chest opened, counting")
{
    BoardScene* board = boardWithPopups(screen, 1);
    if (board == nullptr)
        return;
    auto coins = std::make_shared<TreasureDefinition>();
    coins->miChestNumber = 2;
    coins->miRewardType = 1;
    coins->miRewardId = 1;
    coins->miRewardAmount = 15;
    screen.cleanUps.insert(screen.cleanUps.begin(), [coins] {});
    board->TryToAddPopup(19, new ChestOpenedPopupData(coins.get(), nullptr, 0, 1), false);
    // The popup is fetched by the same type, 19, that it was added under. If it did not open, the
    // cast gives null and the waiting is skipped.
    auto* popup = dynamic_cast<ChestOpenedPopup*>(board->GetPopupOfType(19));
    if (popup != nullptr)
        settleUntil(screen, [popup] { return popup->GetCounter()->GetValue() >= 6; });
}

GALLERY_SCREEN("board popups", "chest opened, counted")
{
    BoardScene* board = boardWithPopups(screen, 1);
    if (board == nullptr)
        return;
    // This differs from the coins above in the reward id, 2 instead of 1, and in the amount.
    auto runes = std::make_shared<TreasureDefinition>();
    runes->miChestNumber = 3;
    runes->miRewardType = 1;
    runes->miRewardId = 2;
    runes->miRewardAmount = 35;
    screen.cleanUps.insert(screen.cleanUps.begin(), [runes] {});
    board->TryToAddPopup(19, new ChestOpenedPopupData(runes.get(), nullptr, 0, 1), false);
    auto* popup = dynamic_cast<ChestOpenedPopup*>(board->GetPopupOfType(19));
    if (popup != nullptr)
        settleUntil(screen, [popup] { return popup->GetState() == ChestOpenedPopup::kFinished; });
    // Has to follow settleUntil, which sets the time to 0. The half second shows the popup a
    // little after it has finished counting.
    screen.settle = 0.5f;
}

GALLERY_SCREEN("board popups", "chest opened, collection item")
{
    BoardScene* board = boardWithPopups(screen, 1);
    if (board == nullptr)
        return;
    auto item = std::make_shared<TreasureDefinition>();
    item->miChestNumber = 1;
    item->miRewardType = 5;
    // A missing collection is allowed for: the found mark is then skipped, and the popup's data
    // gets null.
    CollectionDefinition* collection = Config::GetInstance()->GetCollectionDefinition(1);
    if (collection != nullptr)
        Profile::GetInstance()->SetCollectionItemFound(collection->GetId(), 2, true);
    screen.cleanUps.insert(screen.cleanUps.begin(), [item] {});
    // Item 2 is the one marked as found above; the two numbers must agree for the popup to show an
    // item the player has.
    board->TryToAddPopup(19, new ChestOpenedPopupData(item.get(), collection, 2, 1), false);
    auto* popup = dynamic_cast<ChestOpenedPopup*>(board->GetPopupOfType(19));
    if (popup != nullptr)
        settleUntil(screen, [popup] { return popup->GetState() == ChestOpenedPopup::kFinished; });
    screen.settle = 0.7f;
}
