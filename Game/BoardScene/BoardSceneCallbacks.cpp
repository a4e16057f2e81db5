// The board scene's answers to its board: what collected pieces pay, experience, the moves
// warnings and the hint bubble over the finger.
#include "BoardScene/BoardScene.h"

#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardScene/TimeFlowBar.h"

#include "Board/AwaitingAction.h"
#include "Board/Board.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Rules/GameRuleset.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseElasticOut.h"
#include "actions/RemoveSelf.h"
#include "actions/RotateTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

namespace {

constexpr int kNoVillageId = 999999999;
constexpr int kDoublingFlag = 64;
constexpr int kSeaMode = 3;
// Both orders are among the scene's own children, where the board sits at 1 and the inventory at
// 5. Warnings therefore cover the play area and the panels, and experience drops fly over the
// warnings.
constexpr int kWarningZOrder = 31;
constexpr int kExperienceDropZOrder = 1000;
constexpr int kWarningSound = 19;
constexpr float kResourceDropOffsetY = -50.0f;

// Kept inside a function so that it is built on first use. A maker set during static
// initialisation then works whatever the order of the source files. All board scenes share it.
BoardScene::ExperienceDropMaker& experienceDropMaker()
{
    static BoardScene::ExperienceDropMaker maker;
    return maker;
}

// Callers pass a freshly allocated event and must not touch it afterwards: it goes to the event
// manager, or is deleted here when there is none.
void post(MRWEvent* event)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

void playSound(int soundId)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(soundId, false, 0.0f, 1.0f);
}

// A turned picture that grows out of the board's centre and goes.
void popWarning(engine::Node* warning, float scale)
{
    warning->setRotation(-15.0f);
    warning->setScale(0.0f);
    // The turn and the growth run side by side: upright after 0.12 s, full size after 0.7 s with
    // an elastic overshoot. The removal is sequenced behind the growth, so the node takes itself
    // off the scene and callers keep no pointer to it.
    warning->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(0.7f, scale)),
                                 engine::RemoveSelf::create(true)),
        engine::RotateTo::create(0.12f, 0.0f)));
}

} // namespace

void BoardScene::SetExperienceDropMaker(ExperienceDropMaker maker)
{
    // An empty function switches the drops off again, because SpawnExperienceDrop tests for one.
    experienceDropMaker() = std::move(maker);
}

// Works in two stages. Experience, gold and runes are paid on every kind of board; then, only
// where resources go to a village, the piece advances the progress towards whole units of its
// resource. The remainder stays in the village for the next piece.
void BoardScene::OnPuzzleCollected(std::int32_t puzzleId, std::int32_t count, const engine::Vec2& worldPosition,
                                   float duration)
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* piece = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    // Also covers a missing config, so `config` can be used unchecked from here on.
    if (piece == nullptr)
        return;
    ResourceDefinition* resource = config->GetResourceDefinition(piece->miResourceId);
    miPuzzlesCollected += count;

    // Without a ruleset no experience is granted, yet the resource check further down lets
    // resources through in that case. The two tests treat null differently.
    const bool grantsExperience = mpGameRuleset != nullptr && mpGameRuleset->IsExperienceEnabled();
    const int experience = piece->GetExperienceWithBonus();
    if (experience > 0 && grantsExperience)
    {
        AddExperienceGainedOnBoard(count * experience);
        SpawnExperienceDrop(count * experience, worldPosition);
    }
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr && piece->miGoldPerPiece > 0)
        profile->AddGold(piece->miGoldPerPiece);
    if (profile != nullptr && piece->miRunesPerPiece > 0)
        profile->AddRunes(piece->miRunesPerPiece);

    if (resource == nullptr || mpVillageDefinition == nullptr ||
        (mpGameRuleset != nullptr && !mpGameRuleset->AreResourcesToVillage()))
        return;

    // Progress is kept under the collected piece's id, not the resource's, so two pieces that make
    // the same resource fill up separately.
    const int stored = mpVillageDefinition->GetCollectibleQuantity(puzzleId);
    if (stored < 0)
        engine::log("BoardScene::OnPuzzleCollected: progress %i of piece %i is negative, counting from 0", stored,
                    puzzleId);
    const int before = mpVillageDefinition->GetResourceQuantity(resource->GetId());
    // The resource's active piece, which may differ from the collected one, sets both the pieces
    // needed per unit and the doubling. With no active piece, one piece makes one unit.
    const PuzzleDefinition* active = config->GetPuzzleDefinition(resource->GetActivePuzzleId());
    // A table that asks for fewer than one piece per unit would never leave the loop below.
    const long long need = std::max(1, active != nullptr ? active->GetResearchDependentValue3() : 1);
    const long long gain = active != nullptr && active->HasFlag(kDoublingFlag) ? 2 : 1;
    const long long multiplier = profile != nullptr ? profile->miResourceMultiplier : 1;
    // Wide sums: a hand-edited save may hold numbers near the int limits.
    long long progress = std::max(stored, 0) + std::max(0LL, gain * count * multiplier);
    long long quantity = before;
    // With 4 stored, 5 pieces collected, a gain of 2 and a multiplier of 1, progress is 4 + 10 =
    // 14. At 6 per unit that gives 2 units and leaves 2.
    if (progress >= need)
    {
        quantity += progress / need;
        progress %= need;
    }
    // Written before the early return below, because most of the value of a small selection may be
    // progress alone. The number is below `need`, which came from an int, so the cast loses
    // nothing.
    mpVillageDefinition->SetCollectibleQuantity(puzzleId, static_cast<int>(progress));

    // `gained` is taken from the capped total, so events and experience report what was really
    // added. One below INT_MAX, a harvest of 3 units counts as 1; at INT_MAX it counts as 0 and
    // nothing is announced.
    const int after = static_cast<int>(std::min<long long>(quantity, INT_MAX));
    const int gained = after - before;
    if (gained < 1)
        return;
    // Stored before the events go out, so that a listener asking the village finds the new amount.
    mpVillageDefinition->SetResourceQuantity(resource->GetId(), after, true, true);
    post(new MRWEventResourceHarvested("Puzzle Selected", kMRWEventPuzzleSelected147,
                                       new ActionIntIntData(resource->GetId(), gained)));
    post(new MRWEventResourceGathered("ResourceGathered", kMRWEventResourceGathered,
                                      new ActionIntIntData(resource->GetId(), gained)));
    if (!grantsExperience)
        return;
    // This comes on top of the experience paid for the pieces themselves. The product is formed in
    // 64 bits and capped, since quantity times experience could exceed an int.
    const int resourceExperience = static_cast<int>(
        std::min<long long>(static_cast<long long>(resource->GetExperienceWithBonus()) * gained, INT_MAX));
    AddExperienceGainedOnBoard(resourceExperience);
    const int resourceId = resource->GetId();
    // Only the picture waits, for half of `duration`; the experience is already credited. The
    // action belongs to the scene, so it ends with the scene that the callback uses. Id and amount
    // are captured by value because the locals are gone by then.
    runAction(engine::Sequence::create(engine::DelayTime::create(duration * 0.5f),
                                       engine::CallFunc::create([this, resourceId, resourceExperience] {
                                           SpawnExperienceDropAtResource(resourceId, resourceExperience);
                                       })));
}

void BoardScene::AddExperienceGainedOnBoard(int amount)
{
    // The floor at 0 matters because of the unsigned cast: -1 would otherwise become 4294967295
    // points. The total and the event below do not depend on a profile being present.
    if (Profile* profile = Profile::GetInstance())
        profile->AddExperience(static_cast<unsigned>(std::max(amount, 0)));
    miExperienceGained += amount;
    post(new MRWEventGainedExperienceOnBoard("MRWEventType::kMRWEventGainedExperienceOnBoard",
                                             kMRWEventGainedExperienceOnBoard,
                                             new ActionIntIntData(amount, meBoardMode)));
}

void BoardScene::SpawnExperienceDrop(int amount, const engine::Vec2& position)
{
    if (!experienceDropMaker())
        return;
    engine::Node* drop = experienceDropMaker()(amount);
    if (drop == nullptr)
        return;
    // The drop becomes a child of the scene, so the position is read in scene space. The world
    // positions passed in rely on the two spaces coinciding.
    drop->setPosition(position);
    addChild(drop, kExperienceDropZOrder);
}

void BoardScene::SpawnExperienceDropAtResource(int resourceId, int amount)
{
    // A resource worth no experience shows no drop.
    if (amount < 1)
        return;
    const engine::Vec2 counter =
        mpInventoryNode != nullptr ? mpInventoryNode->GetResourceCounterWorldPosition(resourceId) : engine::Vec2::ZERO;
    SpawnExperienceDrop(amount, counter + engine::Vec2(0.0f, kResourceDropOffsetY));
}

bool BoardScene::CanContinueOnIslandMoves() const
{
    // The bar is tested before it is read, so a scene without one answers false. With 2 of 5
    // island moves used the answer can be true; with 5 of 5 it is false.
    return meBoardMode == kSeaMode && miMineMovesExtensions > 0 && mpTimeFlowBar != nullptr &&
           mpTimeFlowBar->GetIslandMoves() < mpTimeFlowBar->GetMaxIslandMoves();
}

engine::Vec2 BoardScene::GetResourceSlotWorldPosition(std::int32_t resourceId)
{
    return mpInventoryNode != nullptr ? mpInventoryNode->GetResourceCounterWorldPosition(resourceId)
                                      : engine::Vec2::ZERO;
}

void BoardScene::RefreshInventoryTools()
{
    if (mpInventoryNode != nullptr)
        mpInventoryNode->ReloadTools();
}

bool BoardScene::IsToolAwaitingTarget() const
{
    return mpBoard != nullptr && mpBoard->mpAwaitingAction != nullptr;
}

const std::map<int, int>* BoardScene::GetVillagePuzzleProgress() const
{
    // Points at the village's map without copying it, so it must not be kept beyond the life of
    // the village.
    return mpVillageDefinition != nullptr ? &mpVillageDefinition->GetCollectibles() : nullptr;
}

void BoardScene::SetVillagePuzzleProgress(const std::map<int, int>& progress)
{
    if (mpVillageDefinition != nullptr)
        mpVillageDefinition->SetCollectibles(progress);
}

const std::map<int, int>* BoardScene::GetVillageResources() const
{
    return mpVillageDefinition != nullptr ? &mpVillageDefinition->GetResources() : nullptr;
}

void BoardScene::SetVillageResources(const std::map<int, int>& resources)
{
    if (mpVillageDefinition == nullptr)
        return;
    // Goes entry by entry, so a resource absent from `resources` is not touched here; it is not
    // reset to 0.
    for (const auto& resource : resources)
        mpVillageDefinition->SetResourceQuantity(resource.first, resource.second, false, false);
}

int BoardScene::GetVillageID() const
{
    return mpVillageDefinition != nullptr ? mpVillageDefinition->GetId() : kNoVillageId;
}

void BoardScene::ShowMovesLeftWarning(int movesLeft)
{
    // The range check also selects the picture: 3 moves left shows end_farm3.png, and any count
    // outside 1 to 3 shows nothing.
    if (movesLeft < 1 || movesLeft > 3 || mpBoard == nullptr)
        return;
    char name[32];
    std::snprintf(name, sizeof(name), "end_farm%i.png", movesLeft);
    engine::Sprite* warning = engine::Sprite::createWithSpriteFrameName(name);
    if (warning == nullptr)
    {
        engine::log("BoardScene::ShowMovesLeftWarning: no picture %s", name);
        return;
    }
    const engine::Size& board = mpBoard->getContentSize();
    // Half the board's size added to its position gives its centre: a 600 by 600 board at (20, 30)
    // puts the warning at (320, 330).
    warning->setPosition(mpBoard->getPosition() + engine::Vec2(board.width / 2.0f, board.height / 2.0f));
    addChild(warning, kWarningZOrder);
    popWarning(warning, 1.1f);
    playSound(kWarningSound);
}

void BoardScene::ShowBoardBlocked()
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    if (mpBoard == nullptr || texts == nullptr)
        return;
    // The text wraps at half the width beside the side panel because the notice grows to 1.5 times
    // its size. In a window 1024 wide it wraps at 336 and ends up about 504 wide, inside the 673
    // available.
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    engine::Label* label = texts->CreateLabel(texts->GetString("t_board_blocked"), 10, engine::TextHAlignment::CENTER,
                                              static_cast<unsigned>((windowWidth - kSidePanelWidth) / 2.0f));
    if (label == nullptr)
        return;
    // The warning animation scales and turns this holder, with the label centred on its origin, so
    // the text grows about its own middle. The label goes when the holder is removed.
    engine::Node* notice = engine::Node::create();
    notice->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size& board = mpBoard->getContentSize();
    notice->setPosition(mpBoard->getPosition() + engine::Vec2(board.width / 2.0f, board.height / 2.0f));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    notice->addChild(label);
    addChild(notice, kWarningZOrder);
    popWarning(notice, 1.5f);
}

void BoardScene::ShowNextCollectibleBubble(NextCollectibleBubble* bubble, const engine::Vec2& fingerPosition)
{
    if (bubble == nullptr)
        return;
    // Passing the bubble already on show is allowed: it is kept and merely moved. Another one is
    // removed first, so the scene holds at most one.
    if (mpNextCollectibleBubble != nullptr && mpNextCollectibleBubble != bubble)
        RemoveNextCollectibleBubble();
    mpNextCollectibleBubble = bubble;
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A node may have only one parent, so a bubble that is already attached is not added again.
    // INT_MAX puts it above the scene's other children.
    if (bubble->getParent() == nullptr)
        addChild(bubble, INT_MAX);
    // Has to follow the assignment of the member, since the move works on the stored bubble.
    MoveNextCollectibleBubble(fingerPosition);
}

void BoardScene::MoveNextCollectibleBubble(const engine::Vec2& fingerPosition)
{
    if (mpNextCollectibleBubble == nullptr)
        return;
    const engine::Size& size = mpNextCollectibleBubble->getContentSize();
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    // The target is the bubble's centre; adding half the height keeps its lower edge the
    // configured offset above the finger, whatever its size.
    engine::Vec2 target = fingerPosition + engine::Vec2(0.0f, Config::GetInfoBubbleOffsetY() + size.height / 2.0f);
    const float low = size.width / 2.0f + 1.0f;
    const float high = windowWidth - size.width / 2.0f - 1.0f;
    // For a bubble 200 wide in a window of 1024 the centre stays within 101 to 923. A finger at
    // 1000 gives 923, and the pointer is aimed 77 to the right to stay over it. Taking the maximum
    // last means that a bubble wider than the window keeps its left edge on screen.
    const float clamped = std::max(low, std::min(target.x, high));
    mpNextCollectibleBubble->AimPointer(target.x - clamped);
    target.x = clamped;
    mpNextCollectibleBubble->setPosition(target);
}

void BoardScene::RemoveNextCollectibleBubble()
{
    if (mpNextCollectibleBubble == nullptr)
        return;
    NextCollectibleBubble* bubble = mpNextCollectibleBubble;
    // Cleared before the removal, which may destroy the bubble, so the member never points at a
    // dead node.
    mpNextCollectibleBubble = nullptr;
    bubble->removeFromParentAndCleanup(true);
}

int BoardScene::GetNextCollectibleBubbleKind() const
{
    return mpNextCollectibleBubble != nullptr ? mpNextCollectibleBubble->GetKind() : -1;
}

bool BoardScene::IsNextCollectibleBubbleVisible() const
{
    return mpNextCollectibleBubble != nullptr && mpNextCollectibleBubble->isVisible();
}

bool BoardScene::ShowNextCollectibleBubbleOfKind(int kind, std::int32_t pieceId, const ChestDefinition* chest,
                                                 const MorpherDefinition* morpher, const engine::Vec2& fingerPosition)
{
    NextCollectibleBubble* bubble = nullptr;
    // `chest` is used only for kinds 2 and 3 and `morpher` only for 5 and 6. Kinds not listed get
    // the plain bubble for the piece.
    if (kind == 2 || kind == 3)
        bubble = NextCollectibleBubble::createForChest(this, chest, pieceId, kind);
    else if (kind == 5 || kind == 6)
        bubble = NextCollectibleBubble::createForMorpher(this, morpher, pieceId, kind);
    else if (kind == 7)
        bubble = NextCollectibleBubble::createForIsland(this, kind);
    else
        bubble = NextCollectibleBubble::create(this, pieceId, kind);
    // The old bubble is replaced only after the new one exists, so a failed creation leaves the
    // current one showing.
    if (bubble == nullptr)
        return false;
    ShowNextCollectibleBubble(bubble, fingerPosition);
    return true;
}

void BoardScene::SetNextCollectibleBubbleCount(int count)
{
    if (mpNextCollectibleBubble != nullptr)
        mpNextCollectibleBubble->SetCount(count);
}

void BoardScene::ShowNextCollectibleBubbleLocked()
{
    if (mpNextCollectibleBubble != nullptr)
        mpNextCollectibleBubble->ShowLocked();
}

void BoardScene::ShowNextCollectibleBubbleOpenChest()
{
    if (mpNextCollectibleBubble != nullptr)
        mpNextCollectibleBubble->ShowOpenChest();
}

bool BoardScene::IsNextCollectibleBubbleOpenChestShown() const
{
    return mpNextCollectibleBubble != nullptr && mpNextCollectibleBubble->IsOpenChestShown();
}

int BoardScene::GetTimeBarMovesUsed() const
{
    return mpTimeFlowBar->miMovesUsed;
}

int BoardScene::GetTimeBarMovesLimit() const
{
    return mpTimeFlowBar->miMovesLimit;
}

int BoardScene::GetTimeBarMovesLeft() const
{
    return mpTimeFlowBar->GetMovesLeft();
}

int BoardScene::GetTimeBarIslandMovesUsed() const
{
    return mpTimeFlowBar->miSecondMovesUsed;
}

int BoardScene::GetTimeBarIslandMovesLimit() const
{
    return mpTimeFlowBar->miSecondMovesLimit;
}

int BoardScene::GetTimeBarIslandMovesLeft() const
{
    return mpTimeFlowBar->GetIslandMovesLeft();
}

int BoardScene::GetTimeBarCurrentTier() const
{
    return mpTimeFlowBar->GetCurrentTier();
}

const std::vector<int>& BoardScene::GetTimeBarTierIds() const
{
    // Hands on the bar's own list, so the reference is good only while the bar lives.
    return mpTimeFlowBar->GetTierIds();
}

const std::vector<int>& BoardScene::GetTimeBarTierLengths() const
{
    return mpTimeFlowBar->GetTierLengths();
}

void BoardScene::TradeTimeBarMoveForIslandMove()
{
    // Moves one used move from the normal count to the island count, leaving their sum unchanged:
    // 7 normal and 2 island become 6 and 3.
    mpTimeFlowBar->miSecondMovesUsed += 1;
    mpTimeFlowBar->miMovesUsed -= 1;
}
