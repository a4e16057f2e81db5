/*
 * Runs the sea board, on which a chain that starts at the ship is a voyage and any other chain is
 * an ordinary collection. ActualCollection removes the chain's pieces, queues replacements in the
 * factory and changes state; FillBoard takes plain pieces from the front of that queue, so the two
 * must agree on count and order. RunVoyage moves the ship in the grid at once while its picture
 * follows by actions, pausing to shoot a pirate or open a chest. The ship carries two references,
 * one for mpShip and one for its cell.
 */
#include "Board/SeaBoard.h"

#include "Board/BoardSave.h"
#include "Board/BoardSceneInterface.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/Ship.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/PlaySoundAction.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/PuzzlesMoveDoneData.h"
#include "UI/KVPopup.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/Vector.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Ids of the two base pieces. Each starts a line of kinds, and the refill code swaps between the
// two lines.
constexpr int kSeaLine23 = 23;
constexpr int kSeaLine28 = 28;

// The ship's own event: its id is shared by the failed and the finished voyage.
class MRWEventShipMovement : public MRWEvent
{
public:
    using MRWEvent::MRWEvent;
};

void PlaySound(int soundId)
{
    SoundPlayHook::PlaySound(soundId, false, 0.0f, 1.0f);
}

bool IsBase(const PuzzleDefinition* kind)
{
    return kind != nullptr && kind->IsPuzzleId23Or28();
}

bool IsChest(const Puzzle* piece)
{
    return piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->IsChest();
}

bool IsMap(const Puzzle* piece)
{
    return piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->IsMap();
}

bool IsPirate(const Puzzle* piece)
{
    return piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->IsPuzzleIdIn251To253();
}

// A missing kind grades 0, below the grade 2 at which a voyage becomes tied to one kind, so null
// restricts nothing.
int GradeOf(const PuzzleDefinition* kind)
{
    return kind != nullptr ? kind->miTier : 0;
}

// The standard random shuffle, driven by rand() so that a seeded run repeats.
void ShuffleWithRand(std::vector<int>& cells)
{
    // Walks down from the end and swaps each slot with one at or before it. An empty or
    // one-element list never enters the loop, so the modulo cannot be by zero.
    for (std::size_t i = cells.size(); i > 1; --i)
        std::swap(cells[i - 1], cells[static_cast<std::size_t>(std::rand()) % i]);
}

std::vector<int> ShuffledCells(int count)
{
    // A negative count gives an empty list. Callers number cells as column * rows + row, so with 8
    // rows the value 19 decodes to column 2, row 3.
    std::vector<int> cells(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        cells[static_cast<std::size_t>(i)] = i;
    ShuffleWithRand(cells);
    return cells;
}

PuzzleDefinition* FirstOfGroup(int groupId)
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return nullptr;
    // An empty group gives null, as a missing config does; callers must be ready for content that
    // lacks a treasure piece.
    const std::vector<PuzzleDefinition*> kinds = config->GetPuzzleDefinitionsOfGroup(groupId);
    return kinds.empty() ? nullptr : kinds.front();
}

PuzzleDefinition* NextLevelOf(const PuzzleDefinition* kind)
{
    // A next group of -1 marks the end of a line, which is what ends the walk in InsertLine.
    const Config* config = Config::GetInstance();
    return kind != nullptr && config != nullptr && kind->miNextGroupId != -1 ? config->GetActivePuzzleOfGroup(kind->miNextGroupId)
                                                                             : nullptr;
}

void InsertChestIds(std::set<int>& ids, bool with266)
{
    // Highlighting during a voyage asks for 266 as well; the legality check and
    // GetConnectablePuzzleIds leave it out.
    for (int id = 103; id <= 120; ++id)
        ids.insert(id);
    if (with266)
        ids.insert(266);
}

// Every kind on the next-level line after `kind`.
void InsertLine(std::set<int>& ids, const PuzzleDefinition* kind)
{
    std::vector<const PuzzleDefinition*> walked;
    for (const PuzzleDefinition* next = NextLevelOf(kind); next != nullptr; next = NextLevelOf(next))
    {
        // Next-level groups come from the config and could lead back to a kind already visited;
        // without this check the walk would not end.
        if (std::find(walked.begin(), walked.end(), next) != walked.end())
            break;
        walked.push_back(next);
        ids.insert(next->miID);
    }
}

// A voyage's extra ids for one of its kinds, beside the kind's own connections.
void ExtendVoyageIds(std::set<int>& ids, const PuzzleDefinition* kind, const PuzzleDefinition* top, bool chestWith266)
{
    if (kind == nullptr)
        return;
    // While the voyage's highest tier is below 2, a base piece opens its whole line and the
    // chests. Once a tier 2 kind is in the chain, the base opens just that kind, so a second
    // upgraded kind drops out of the intersection.
    if (IsBase(kind))
    {
        if (GradeOf(top) < 2)
        {
            InsertLine(ids, kind);
            InsertChestIds(ids, chestWith266);
        }
        else if (top != nullptr)
            ids.insert(top->miID);
    }
    // Chests, coins and runes belong to neither line, so either base may come next to them.
    if (kind->IsChest() || kind->miID == SeaBoard::kSeaCoinId || kind->miID == SeaBoard::kSeaRuneId)
    {
        ids.insert(kSeaLine23);
        ids.insert(kSeaLine28);
    }
    // An upgraded piece leads back to the base of its own line: a kind in the line of 23 adds 23
    // and not 28.
    if (kind->IsInLineOfPuzzle23())
        ids.insert(kSeaLine23);
    else if (kind->IsInLineOfPuzzle28())
        ids.insert(kSeaLine28);
}

std::set<int> Intersect(const std::set<int>& a, const std::set<int>& b)
{
    std::set<int> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.begin()));
    return out;
}

// The piece left behind where the ship sailed: the other base line, or else the ruleset's next
// piece (either line at random unless one is forced). A forced piece that is no plain piece (a
// second ship, a pirate, a treasure) would break the board; the draw takes its place.
int BaseBehindShip(const PuzzleDefinition* kind, const GameRuleset* rules)
{
    // The base alternates along the route: a piece from the line of 28 leaves 23 behind, and one
    // from the line of 23 leaves 28. Kinds in neither line, such as a chest, go on to the ruleset.
    if (kind != nullptr && kind->IsInLineOfPuzzle28())
        return kSeaLine23;
    if (kind != nullptr && kind->IsInLineOfPuzzle23())
        return kSeaLine28;
    if (rules == nullptr)
        return std::rand() % 2 == 1 ? kSeaLine28 : kSeaLine23;
    const int next = rules->GetNextPirateId();
    const Config* config = Config::GetInstance();
    // A forced id of 0 means that nothing is forced, and the ruleset's own draw is taken as it is.
    // A forced id must pass the plain piece test, which also turns down an id without a
    // definition.
    if (rules->miForcedNextPirateId == 0 ||
        GameRuleset::IsPlainSeaPiece(config != nullptr ? config->GetPuzzleDefinition(next) : nullptr))
        return next;
    return std::rand() % 2 == 1 ? kSeaLine28 : kSeaLine23;
}

// One reference held for as long as the pointer lives.
std::shared_ptr<Puzzle> Retained(Puzzle* piece)
{
    // The retain happens now and the release when the last copy of the pointer goes. A callback
    // that captures it therefore gives the reference back even when its action is dropped before
    // it runs.
    piece->retain();
    return std::shared_ptr<Puzzle>(piece, [](Puzzle* held) { held->release(); });
}

float RandUnit()
{
    // Divides by 2 to the 31st in double, where the integer is exact. The cast to float can round
    // the largest value up to 1.0, so code that makes an index from the result must clamp it.
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
}

} // namespace

SeaBoard::SeaBoard()
{
    // ChooseRemoveAnimation returns this for chests, maps and removals that skip credit.
    meSpecialRemoveAnimation = Puzzle::kRemoveFlatten;
}

SeaBoard::~SeaBoard()
{
    // Sound 23 is the one a voyage starts in ActualCollection; it must not play on after the board
    // is gone.
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->StopSound(23);
    // Pairs with the registration in RegisterEvents, so that no ship event reaches a destroyed
    // board.
    unregisterFromEvent(this, kMRWEventShipMovementFailed);
    // The base tear-down validates the year's challenges.
    if (mpShip != nullptr)
        mpShip->release();
    mpShip = nullptr;
}

// Ship and cells.

Ship* SeaBoard::MakeShip() const
{
    // Gives null when the config or the ship kind is missing. The new ship belongs to neither
    // mpShip nor a cell yet; callers retain it for the first, and PutIntoCell does so for the
    // second.
    const Config* config = Config::GetInstance();
    PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(kShipId) : nullptr;
    if (kind == nullptr)
        return nullptr;
    const SeaParameters* sea = mpGameRuleset != nullptr ? mpGameRuleset->GetSeaParams() : nullptr;
    // Until the sea names its ship pictures, the kind's own picture stands for them.
    const std::string image = sea != nullptr && !sea->msShipImage.empty() ? sea->msShipImage : kind->GetImageName();
    Ship* ship = Ship::create(kind, image);
    // The anchor is the middle of the bottom edge, so a position names the ship's foot. Code that
    // needs its centre adds half the height to y.
    if (ship != nullptr)
        ship->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    return ship;
}

Ship* SeaBoard::CreateShip(int column, int row)
{
    if (column < 0 || column >= GetColumnsCount() || row < 0 || row >= GetRowsCount())
        return nullptr;
    Ship* ship = MakeShip();
    if (ship == nullptr)
        return nullptr;
    // PutIntoCell overwrites a slot without releasing what stood there, so a piece left in this
    // cell would keep its reference for good.
    ENGINE_ASSERT(GetPuzzle(column, row) == nullptr && "the ship's cell is free");
    // This reference is for mpShip; PutIntoCell takes a second one for the cell.
    ship->retain();
    if (mpShip != nullptr)
        mpShip->release();
    mpShip = ship;
    PutIntoCell(ship, column, row);
    return ship;
}

void SeaBoard::PutIntoCell(Puzzle* piece, int column, int row)
{
    // The grid grows on first use. A column gets twice as many slots as there are visible rows, so
    // 8 rows make 16 slots, and the column and row must already be in range.
    if (mGrid.size() < static_cast<std::size_t>(GetColumnsCount()))
        mGrid.resize(static_cast<std::size_t>(GetColumnsCount()));
    auto& cells = mGrid[static_cast<std::size_t>(column)];
    if (cells.size() < static_cast<std::size_t>(2 * GetRowsCount()))
        cells.resize(static_cast<std::size_t>(2 * GetRowsCount()), nullptr);
    piece->meBoardMode = meBoardMode;
    // A piece that already hangs in the scene, such as one being put back, must not be added a
    // second time.
    if (piece->getParent() == nullptr)
        addChild(piece, piece->getLocalZOrder());
    PlacePuzzle(piece, column, row);
    Puzzle*& cell = cells[static_cast<std::size_t>(row)];
    // Storing the same piece again takes no further reference, which keeps the cell at exactly
    // one.
    if (cell != piece)
    {
        // The cell's old piece has given up its reference already.
        piece->retain();
        cell = piece;
    }
}

void SeaBoard::EmptyCell(int column, int row)
{
    // Clears the slot without a release. The caller takes charge of the cell's reference:
    // RunVoyage carries it to the ship's new cell, while PlaceShip leaves it to Remove.
    if (column < 0 || column >= static_cast<int>(mGrid.size()) || row < 0)
        return;
    auto& cells = mGrid[static_cast<std::size_t>(column)];
    if (static_cast<std::size_t>(row) < cells.size())
        cells[static_cast<std::size_t>(row)] = nullptr;
}

Puzzle* SeaBoard::TakeWaitingPuzzle()
{
    // The collection queues one piece per emptied cell; should it fall short, the cell still fills.
    if (mpPuzzleFactory->mdSpawnedPuzzles.empty())
        mpPuzzleFactory->CreatePuzzles(1, 0, false);
    ENGINE_ASSERT(!mpPuzzleFactory->mdSpawnedPuzzles.empty() && "the factory made a piece");
    // The queue's reference passes to the caller. The refill code puts the piece into a cell,
    // which takes its own reference, and then releases this one.
    Puzzle* piece = mpPuzzleFactory->mdSpawnedPuzzles.front();
    mpPuzzleFactory->mdSpawnedPuzzles.pop_front();
    return piece;
}

void SeaBoard::Splash(const engine::Vec2& boardPoint)
{
    MRWParticle* splash = CreateCachedParticle(GetParticleTemplateCache(), "Particles/water_particle.plist");
    if (splash == nullptr || mpBoardScene == nullptr)
        return;
    // The particle hangs in the scene and not on the board, so the board point has to be converted
    // first. It removes itself when it has finished.
    splash->setAutoRemoveOnFinish(true);
    splash->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    splash->setPosition(convertToWorldSpace(boardPoint));
    mpBoardScene->addChild(splash, 111);
}

// First fill, landing, removal.

void SeaBoard::StartFillBoard()
{
    // The base fill comes first because PlaceShip swaps the ship for a piece that already lies on
    // the board.
    Board::StartFillBoard();
    PlaceShip();
}

void SeaBoard::PlaceShip()
{
    // Puts the ship in place of a random piece that is no map, chest or pirate. The shuffled list
    // visits each cell at most once and ends at the first that fits.
    const int rows = GetRowsCount();
    for (int k : ShuffledCells(GetColumnsCount() * rows))
    {
        Puzzle* beneath = GetPuzzle(k / rows, k % rows);
        if (beneath == nullptr || IsMap(beneath) || IsChest(beneath) || IsPirate(beneath))
            continue;
        Ship* ship = MakeShip();
        if (ship == nullptr)
            break;
        // The first voyage reads this id to choose which base line to leave in the ship's old
        // cell.
        miPuzzleBeneath = beneath->GetPuzzleId();
        // The normal look sets a z of its own; the ship keeps the one of the piece it covers.
        ship->SetNormalLook();
        ship->setLocalZOrder(beneath->getLocalZOrder());
        ship->retain();
        if (mpShip != nullptr)
            mpShip->release();
        mpShip = ship;
        // The slot is cleared without a release, so the covered piece stays alive while its cell
        // and z are still read. Its reference goes last, in Remove.
        EmptyCell(beneath->miColumn, beneath->miRow);
        PutIntoCell(ship, beneath->miColumn, beneath->miRow);
        // These lists hold plain pointers to pieces; the covered piece must leave them before its
        // reference is given up.
        RemoveFromTurnObstacles(beneath);
        RemoveFromMorphers(beneath);
        mvBackgroundPuzzles.erase(std::remove(mvBackgroundPuzzles.begin(), mvBackgroundPuzzles.end(), beneath),
                                  mvBackgroundPuzzles.end());
        beneath->mbReadyForRemoval = true;
        // Gives up the cell's reference.
        beneath->Remove();
        return;
    }
    // Reached when no cell held a suitable piece, or when the ship could not be made.
    engine::showMessageBox("Somehow didnt find a puzzle where we can put the ship...", "Error");
}

void SeaBoard::SpawnNewPuzzle(Puzzle* piece, float delay)
{
    SpawnNewPuzzle(piece, delay, false);
}

void SeaBoard::SpawnNewPuzzle(Puzzle* piece, float delay, bool splash)
{
    ENGINE_ASSERT(piece && "Puzzle is nullptr");
    // Plays the landing of a piece. Refill code has usually put it into its cell already;
    // otherwise the old occupant is released here and the piece stored in its place.
    Puzzle* old = GetPuzzle(piece->miColumn, piece->miRow);
    if (old != piece)
    {
        if (old != nullptr)
            old->release();
        EmptyCell(piece->miColumn, piece->miRow);
        PutIntoCell(piece, piece->miColumn, piece->miRow);
    }
    piece->HideWhileAboveScreenTop();
    // The toggle flips visibility, so it may run just for a hidden piece; on a visible one it
    // would make the piece vanish after the delay.
    if (!piece->isVisible())
        piece->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ToggleVisibility::create()));

    engine::Vector<engine::FiniteTimeAction*> landing;
    landing.pushBack(engine::DelayTime::create(delay));
    // The position is read when the callback runs, so the splash appears where the piece is at
    // that moment, at half its height.
    if (splash)
        landing.pushBack(engine::CallFunc::create([this, piece]() {
            Splash(engine::Vec2(piece->getPositionX(), piece->getPositionY() + piece->getContentSize().height / 2.0f));
        }));
    // The piece is squashed to 0.92 of its height, stretched to 1.06, squashed to 0.96 and settles
    // at 1, which takes 0.55 seconds after the delay.
    landing.pushBack(engine::ScaleTo::create(0.1f, 1.0f, 0.92f));
    landing.pushBack(engine::ScaleTo::create(0.1f, 1.0f, 1.06f));
    landing.pushBack(engine::ScaleTo::create(0.15f, 1.0f, 0.96f));
    landing.pushBack(engine::ScaleTo::create(0.2f, 1.0f, 1.0f));
    engine::Action* action = engine::Sequence::create(landing);
    action->setTag(kTagLanding);
    piece->runAction(action);
}

void SeaBoard::RemovePuzzle(Puzzle* piece, float duration, float delay, bool flag, bool skipCredit, bool withParticles,
                            PUZZLE_ID effectKind)
{
    if (piece == nullptr)
        return;
    // One pirate leaving holds back all three kinds.
    if (IsPirate(piece))
    {
        // The value is read before the base removes the piece, and it replaces whatever was left
        // of an earlier cooldown. ActualCollection counts it down by one per ordinary chain and
        // not on voyages.
        const int cooldown = piece->GetDefinition()->miCooldown;
        for (int id = 251; id <= 253; ++id)
            mmPuzzleCooldownMap[id] = cooldown;
    }
    Board::RemovePuzzle(piece, duration, delay, flag, skipCredit, withParticles, effectKind);
}

int SeaBoard::ChooseRemoveAnimation(Puzzle* piece, bool skipCredit)
{
    // The treasure flags stay: the sea's chest and map handling clears them itself.
    const PuzzleDefinition* kind = piece->GetDefinition();
    if (skipCredit || IsChest(piece) || IsMap(piece))
        return meSpecialRemoveAnimation;
    // Turn obstacles shrink where they stand. Other credited pieces fly off, including one whose
    // definition is missing.
    return kind != nullptr && kind->IsTurnObstacle() ? Puzzle::kRemoveShrink : Puzzle::kRemoveFly;
}

// Refill.

float SeaBoard::FillBoard()
{
    // Fills the emptied cells and returns the time in seconds that the animation takes. An empty
    // chain fills every gap, a chain from the ship goes to RunVoyage, and any other refills cell
    // by cell in chain order.
    const std::vector<Puzzle*> chain = mvPuzzleChain;
    float result = 0.45f;
    if (chain.empty())
    {
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
            {
                if (GetPuzzle(column, row) != nullptr)
                    continue;
                Puzzle* piece = TakeWaitingPuzzle();
                // The piece starts hidden so that the toggle in SpawnNewPuzzle shows it when its
                // delay has passed.
                piece->setVisible(false);
                PutIntoCell(piece, column, row);
                // The cell has taken its own reference, so the one that came with the queue is
                // given back here, leaving one.
                piece->release();
                SpawnNewPuzzle(piece, 0.045f, true);
            }
    }
    else if (mpShip != nullptr && chain.front() == mpShip)
        result = RunVoyage(chain);
    else
    {
        const int perNextLevel = GetNextLevelChainLengthFor(GetChainCollectibleId(chain));
        const bool upgrades = AllowsNextLevelPuzzles();
        // Next-level pieces never stand in for plain ones: without upgrades they are let go.
        std::deque<Puzzle*> nextLevel;
        auto& queue = mpPuzzleFactory->mdSpawnedPuzzles;
        // Next-level pieces are pulled out of the queue first, so that TakeWaitingPuzzle below
        // finds plain pieces at the front.
        for (auto it = queue.begin(); it != queue.end();)
        {
            if ((*it)->mbResultOfLongChain)
            {
                nextLevel.push_back(*it);
                it = queue.erase(it);
            }
            else
                ++it;
        }
        if (!upgrades)
        {
            for (Puzzle* piece : nextLevel)
                piece->release();
            nextLevel.clear();
        }
        float lastDelay = -1.0f;
        for (std::size_t i = 0; i < chain.size(); ++i)
        {
            const Puzzle* collected = chain[i];
            if (collected == nullptr)
                continue;
            Puzzle* piece = nullptr;
            // Every perNextLevel-th cell gets an upgraded piece while any remain: with 7 and a
            // chain of 15, the cells at index 6 and 13. The test for at least 1 also guards the
            // modulo.
            if (upgrades && perNextLevel >= 1 && (i + 1) % static_cast<std::size_t>(perNextLevel) == 0 && !nextLevel.empty())
            {
                piece = nextLevel.front();
                nextLevel.pop_front();
            }
            else
                piece = TakeWaitingPuzzle();
            piece->setVisible(false);
            PutIntoCell(piece, collected->miColumn, collected->miRow);
            piece->release();
            // Landings follow each other 0.045 seconds apart after a first 0.1. A chain of 5 ends
            // with a delay of 0.28, so the result is 0.73.
            lastDelay = 0.045f * static_cast<float>(i) + 0.1f;
            SpawnNewPuzzle(piece, lastDelay, true);
        }
        // More upgraded pieces may have been queued than the chain had places for; their
        // references would otherwise be lost with the local list.
        for (Puzzle* piece : nextLevel)
            piece->release();
        // The delay stays at -1 when the chain held nothing but null entries, and the plain 0.45
        // is returned.
        result = lastDelay < 0.0f ? 0.45f : lastDelay + 0.45f;
    }

    const BoardSceneInterface* bar = GetTimeBarScene();
    // The bonus island comes once, when the island moves have run out but the ship can still sail
    // to it.
    if (mpGameRuleset != nullptr && mpGameRuleset->IsBonusIslandEnabled() && !mbBonusIslandSpawned && bar != nullptr &&
        bar->GetTimeBarIslandMovesLeft() < 1 && bar->GetTimeBarMovesLeft() > 0)
    {
        // A map or chest already on the board takes the island's place; setting the flag stops
        // this test from passing on later refills.
        if (mbChestPresent || mbMapPresent)
            mbBonusIslandSpawned = true;
        else
            SpawnBonusIsland();
    }
    return result;
}

float SeaBoard::RunVoyage(const std::vector<Puzzle*>& chain)
{
    // Refills the route, builds the ship's animation and moves the ship to the last cell in the
    // grid, all before the first action has run. The chain starts with the ship, and mvShipPath
    // and mvShipDirections hold one entry fewer than the chain.
    const std::size_t n = chain.size();
    Ship* ship = mpShip;
    Puzzle* pirate = nullptr;
    int pirateIndex = -1;
    // Looks for a pirate beside the cells the ship passes through, leaving out its start and its
    // last cell; a chain under 3 has none. The first such cell wins, so a voyage fires at one
    // pirate at most.
    for (std::size_t i = 1; n >= 3 && i + 1 < n && pirate == nullptr; ++i)
    {
        if (chain[i] == nullptr)
            continue;
        // The neighbour set is ordered by address; the lowest cell keeps runs repeatable.
        for (Puzzle* neighbour : GetNeighbourSet(chain[i], false, false))
        {
            if (!IsPirate(neighbour))
                continue;
            if (pirate == nullptr || neighbour->miColumn < pirate->miColumn ||
                (neighbour->miColumn == pirate->miColumn && neighbour->miRow < pirate->miRow))
                pirate = neighbour;
        }
        if (pirate != nullptr)
            pirateIndex = static_cast<int>(i);
    }

    // The ship leaves its cell; its cell reference goes with it to the last cell.
    EmptyCell(ship->miColumn, ship->miRow);
    int lastIndex = -1;
    // The last cell is left out because the ship ends there. Index 0 is the ship's old cell, which
    // takes the first piece queued by ActualCollection.
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const Puzzle* left = chain[i];
        if (left == nullptr)
            continue;
        Puzzle* piece = TakeWaitingPuzzle();
        piece->setVisible(false);
        PutIntoCell(piece, left->miColumn, left->miRow);
        piece->release();
        const int index = static_cast<int>(i);
        // The 0.09 matches the length of one MoveTo below. From the firing cell on, pieces also
        // wait the 0.7 seconds that the shot takes: with the shot at index 2, cell 3 fills after
        // 0.27 + 0.7 = 0.97.
        float delay = 0.09f * static_cast<float>(i);
        if (pirate != nullptr && index >= pirateIndex)
            delay += 0.7f;
        // The cell from which the ship fires gets its piece without a splash.
        SpawnNewPuzzle(piece, delay, index != pirateIndex);
        lastIndex = index;
    }
    // Covers the last landing: a chain of 5 refills up to index 3, which gives 0.27 + 0.45 = 0.72.
    // A shot adds 0.7 further down.
    float duration = 0.09f * static_cast<float>(std::max(lastIndex, 0)) + 0.45f;

    // The voyage is built as two lists. Steps up to and including the arrival at a chest run now;
    // later ones wait on the ship until ContinueVoyage runs them.
    engine::Vector<engine::FiniteTimeAction*> now;
    engine::Vector<engine::FiniteTimeAction*> afterChest;
    engine::Vector<engine::FiniteTimeAction*>* actions = &now;
    // Before moving, the ship takes the first point off the chalk line and splashes at its own old
    // place.
    actions->pushBack(engine::CallFunc::create([this, ship]() {
        if (mpChalkLine != nullptr)
            mpChalkLine->RemoveFirstPoint();
        Splash(engine::Vec2(ship->getPositionX(), ship->getPositionY() + ship->getContentSize().height / 2.0f));
    }));
    const bool canOpenChest = CanOpenChest();
    for (std::size_t k = 0; k < mvShipPath.size(); ++k)
    {
        const int direction = mvShipDirections[k];
        // Step k sails from chain[k] to chain[k + 1], so the ship turns before it moves.
        actions->pushBack(engine::CallFunc::create([ship, direction]() { ship->SetDirection(direction); }));
        // The ship stands on the cell beside the pirate at this point and has not yet sailed on.
        if (pirate != nullptr && static_cast<int>(k) == pirateIndex)
        {
            actions->pushBack(engine::DelayTime::create(0.2f));
            // The callback may run after the pirate has left the board, so it holds a reference of
            // its own.
            const std::shared_ptr<Puzzle> target = Retained(pirate);
            actions->pushBack(engine::CallFunc::create([this, target, ship]() { ShootThePirate(target.get(), ship); }));
            actions->pushBack(engine::DelayTime::create(0.5f));
            // Equals the two waits around the shot, 0.2 + 0.5, and has to change together with
            // them and with the delay in the refill loop above.
            duration += 0.7f;
        }
        actions->pushBack(engine::MoveTo::create(0.09f, mvShipPath[k]));
        // Path entry k ends on chain[k + 1], so that is the cell to test for a chest.
        const bool chestHere = canOpenChest && k + 1 < n && IsChest(chain[k + 1]);
        if (chestHere)
        {
            // Set while the voyage is being built, well before the ship reaches the chest, so the
            // board already counts as paused during the first half.
            mbPaused = true;
            actions->pushBack(engine::CallFunc::create([this]() {
                if (mpChalkLine != nullptr)
                    mpChalkLine->setVisible(false);
                ChangeState(kBoardStateOpeningChest);
                ChestOpened();
                if (mOpenChest)
                    mOpenChest();
            }));
        }
        actions->pushBack(engine::CallFunc::create([this]() {
            if (mpChalkLine != nullptr)
                mpChalkLine->RemoveFirstPoint();
        }));
        // The switch comes after the chalk point of the chest's cell has been queued, so that
        // point still goes in the first half.
        if (chestHere)
            actions = &afterChest;
    }
    // Ends whichever list was filled last. After a chest stop the finish is therefore posted only
    // once the queued half has run.
    actions->pushBack(engine::CallFunc::create([this]() { PostShipMovement("Ship movement finished"); }));

    ship->runAction(engine::Sequence::create(now));
    // Replaces what an earlier voyage left; without a chest stop the list is empty.
    ship->mvQueuedActions = afterChest;

    const Puzzle* last = chain.back();
    // The grid and the ship's coordinates change now, while the picture is still sailing. Code
    // that asks for the ship's cell in the meantime gets its destination.
    ship->miColumn = last->miColumn;
    ship->miRow = last->miRow;
    auto& cells = mGrid[static_cast<std::size_t>(last->miColumn)];
    if (Puzzle* occupant = cells[static_cast<std::size_t>(last->miRow)]; occupant != nullptr && occupant != ship)
        occupant->release();
    // No retain here: the reference that the old cell held moves along with the ship, since
    // EmptyCell did not release it.
    cells[static_cast<std::size_t>(last->miRow)] = ship;
    ship->SetSelectionState(Puzzle::kStateFree);
    return duration;
}

// Snapshots and queries.

void SeaBoard::SaveShip(BoardSave* save)
{
    if (save == nullptr || mpShip == nullptr)
        return;
    // The piece beneath is saved with the ship because no cell of the grid shows it.
    save->SetShip({mpShip->miColumn, mpShip->miRow}, {mpShip->GetDirection(), miPuzzleBeneath});
}

void SeaBoard::RestoreShip(BoardSave* save)
{
    if (save == nullptr)
        return;
    // Puts a new ship into the saved cell and drops the old one. A saved cell outside the present
    // board leaves everything as it was.
    const ShipSave& saved = save->mShip;
    Ship* ship = MakeShip();
    if (ship == nullptr || saved.column < 0 || saved.column >= GetColumnsCount() || saved.row < 0 ||
        saved.row >= GetRowsCount())
        return;
    // The occupant may be the old ship itself. Its cell reference goes here, while the one held
    // for mpShip keeps it alive until the release below.
    if (Puzzle* occupant = GetPuzzle(saved.column, saved.row))
    {
        occupant->removeFromParent();
        occupant->release();
        EmptyCell(saved.column, saved.row);
    }
    ship->retain();
    if (mpShip != nullptr)
    {
        // The old ship goes unless a cell still holds it.
        if (GetPuzzle(mpShip->miColumn, mpShip->miRow) != mpShip)
            mpShip->removeFromParent();
        mpShip->release();
    }
    mpShip = ship;
    // The slot was emptied above, as PutIntoCell requires, and the cell takes the new ship's
    // second reference.
    PutIntoCell(ship, saved.column, saved.row);
    miPuzzleBeneath = saved.puzzleBeneath;
}

void SeaBoard::UndoShip(BoardSave* save)
{
    if (save == nullptr)
        return;
    // Takes a voyage back by swapping the ship with the piece in its saved cell. With the ship at
    // column 4, row 2 and a saved column 1, row 5, the piece from there goes to column 4, row 2.
    const ShipSave& saved = save->mShip;
    if (mpShip != nullptr && (mpShip->miColumn != saved.column || mpShip->miRow != saved.row))
    {
        Puzzle* other = GetPuzzle(saved.column, saved.row);
        const int column = mpShip->miColumn;
        const int row = mpShip->miRow;
        // The picture's position is kept before the ship moves, because the other piece needs it
        // afterwards.
        const engine::Vec2 position = mpShip->getPosition();
        if (other != nullptr)
        {
            mpShip->setPosition(other->getPosition());
            other->miColumn = column;
            other->miRow = row;
            other->setPosition(position);
        }
        else
            mpShip->setPosition(GetCellPosition(saved.column, saved.row));
        mpShip->miColumn = saved.column;
        mpShip->miRow = saved.row;
        // Both pieces stay in the grid and merely trade slots, so no reference changes. Without
        // another piece, the ship's former slot becomes null.
        mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = other;
        mGrid[static_cast<std::size_t>(saved.column)][static_cast<std::size_t>(saved.row)] = mpShip;
    }
    // Restored even when the ship has not moved, so that the next voyage leaves the base that fits
    // the restored board.
    miPuzzleBeneath = saved.puzzleBeneath;
}

std::map<int, int> SeaBoard::CountPuzzlesById() const
{
    std::map<int, int> counts = Board::CountPuzzlesById();
    // The ship is taken out of the count, provided it stands in the cell it names. An entry that
    // falls to 0 is erased, so the ship's id does not appear with a count of 0.
    if (mpShip != nullptr && GetPuzzle(mpShip->miColumn, mpShip->miRow) == mpShip)
    {
        const auto found = counts.find(mpShip->GetPuzzleId());
        if (found != counts.end() && --found->second <= 0)
            counts.erase(found);
    }
    return counts;
}

std::vector<int> SeaBoard::GetPuzzleIds() const
{
    std::vector<int> ids = Board::GetPuzzleIds();
    // The covered kind still belongs to the board although no cell holds it. Its id is appended
    // without a check and may repeat one in the list.
    ids.push_back(miPuzzleBeneath);
    return ids;
}

bool SeaBoard::HasFinalCollectionPuzzles() const
{
    if (mpShip == nullptr)
        return false;
    // The final collection is made by the ship, so only pieces next to it count.
    for (const Puzzle* neighbour : GetNeighbourSet(mpShip, false, false))
        if (IsFinalCollectionPuzzle(neighbour))
            return true;
    return false;
}

void SeaBoard::HighlightFinalCollectionPuzzles()
{
    mbOverlayLook = true;
    // Dims the whole board first and then lights the final pieces beside the ship. The ship comes
    // last, as the first pass has dimmed it too.
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row))
                piece->SetSelectionState(Puzzle::kStateDimmed);
    if (mpShip == nullptr)
        return;
    for (Puzzle* neighbour : GetNeighbourSet(mpShip, false, false))
        neighbour->SetSelectionState(IsFinalCollectionPuzzle(neighbour) ? Puzzle::kStateFree : Puzzle::kStateDimmed);
    mpShip->SetSelectionState(Puzzle::kStateFree);
}

bool SeaBoard::AllowsNextLevelPuzzles() const
{
    // One pirate on the board is enough to stop upgrades; FillBoard then releases the next-level
    // pieces that were queued.
    return GetFirstPirate() == nullptr;
}

// Chains.

bool SeaBoard::StartChain(engine::Touch* touch, engine::Event* event)
{
    const engine::Vec2 location = convertToNodeSpace(touch->getLocation());
    Puzzle* piece = GetPuzzleAtTouch(location);
    if (piece == nullptr)
        return false;
    // A touch on the ship starts a voyage. It is refused before the event is sent when the ship is
    // locked or has no moves left.
    if (mpShip != nullptr && piece == mpShip)
    {
        if (mbShipLocked || !HasMoveLeft())
            return false;
        sendEvent(new MRWEventSeaBoardShipMovementChainStarted("SeaBoard ship movement chain started",
                                                               kMRWEventSeaBoardShipMovementChainStarted));
        // The old chain goes before ExtendChain runs, so that the voyage grows from this touch
        // alone.
        mvPuzzleChain.clear();
        mLastTouchLocation = location;
        if (!ExtendChain(location))
            return false;
        mbOverlayLook = true;
        if (mpChalkLine != nullptr)
            mpChalkLine->meStyle = 2;
        return true;
    }

    sendEvent(new MRWEventSeaBoardMapShuffleChainStarted("SeaBoard map shuffle chain started",
                                                         kMRWEventSeaBoardMapShuffleChainStarted));
    if (mpChalkLine != nullptr)
    {
        mpChalkLine->meStyle = 0;
        if (const PuzzleDefinition* next = NextLevelOf(piece->GetDefinition()))
        {
            const std::string image = next->GetImageName();
            // Swaps the extension for a small variant: fish.png becomes fish_small.png. A name
            // without a dot is kept whole and gets the same ending.
            mpChalkLine->msStarImage = image.substr(0, image.find('.')) + "_small.png";
            mpChalkLine->mfStarScale = 0.8f;
            mpChalkLine->miMaxStars = -1;
        }
    }
    // The chalk line is set up for the next level before the base starts the chain, and a map
    // chain replaces those settings below.
    if (!Board::StartChain(touch, event))
        return false;
    if (mbMapChain && mpChalkLine != nullptr && mpMapTreasure != nullptr)
    {
        // The chest's group is built from mode and number: on the sea, mode 3, chest number 2
        // gives 3102. A map chain shows that chest as its single star.
        if (const PuzzleDefinition* chest = FirstOfGroup(1000 * meBoardMode + 100 + mpMapTreasure->miChestNumber))
        {
            mpChalkLine->msStarImage = chest->GetImageName();
            mpChalkLine->mfStarScale = 0.5f;
            mpChalkLine->miMaxStars = 1;
        }
    }
    return true;
}

void SeaBoard::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    // The ship's chain is handled here, any other by the base; the hint timer, the bubble and the
    // closing event below serve both.
    if (!mvPuzzleChain.empty() && mpShip != nullptr && mvPuzzleChain.front() == mpShip)
    {
        mbTouchClaimed = false;
        if (!mbFinalCollection)
            mbOverlayLook = false;
        // The ship alone is no voyage. The event lets HandleEvent resume a state change that was
        // held back for the ship.
        if (mvPuzzleChain.size() == 1)
            PostShipMovement("Ship movement failed");
        // Cleared before Collect and set by ActualCollection, so afterwards it tells whether
        // anything was collected. If so, the chalk line stays, because the sailing ship takes its
        // points away one by one.
        mbCollectedThisTouch = false;
        Collect();
        if (!mbCollectedThisTouch && mpChalkLine != nullptr)
            mpChalkLine->Clear();
        Board::HighlightConnectable(nullptr);
        mbMapChain = false;
    }
    else
        Board::onTouchEnded(touch, event);
    StopHintTimer();
    if (mpBoardScene != nullptr)
        mpBoardScene->RemoveNextCollectibleBubble();
    sendEvent(new MRWEventSeaBoardTouchEnded("SeaBoard touch ended", kMRWEventSeaBoardTouchEnded));
}

std::set<int> SeaBoard::GetConnectablePuzzleIds(int puzzleId) const
{
    std::set<int> ids = Board::GetConnectablePuzzleIds(puzzleId);
    // The ship may sail to a chest whatever its own definition lists as connections.
    if (puzzleId == kShipId)
        InsertChestIds(ids, false);
    return ids;
}

bool SeaBoard::IsWithinShipRange(const Puzzle* piece) const
{
    if (mvPuzzleChain.empty())
        return true;
    // Adds the steps already in the chain to the distance still to go. The ship and two pieces
    // make 2 steps, so a piece 2 cells further reaches 4 and needs a range of at least 4.
    const int reach = GetCellDistance(mvPuzzleChain.back(), piece) + static_cast<int>(mvPuzzleChain.size()) - 1;
    return reach <= GetShipRange();
}

int SeaBoard::GetShipRange() const
{
    const SeaParameters* sea = mpGameRuleset != nullptr ? mpGameRuleset->GetSeaParams() : nullptr;
    // Without sea parameters the range is 0, which puts every cell beyond the ship's own out of
    // reach.
    return sea != nullptr ? sea->miMaxChainLength : 0;
}

bool SeaBoard::CanShipChainContinueWith(const Puzzle* last, const Puzzle* candidate) const
{
    // Widens what CanConnectWith allows on a voyage, judging by the end of the chain and by the
    // kinds gathered so far. The caller tests the range separately.
    const PuzzleDefinition* next = candidate->GetDefinition();
    const PuzzleDefinition* end = last->GetDefinition();
    if (next == nullptr || end == nullptr)
        return false;
    const PuzzleDefinition* top = mvPuzzleChain.empty() ? nullptr : mvPuzzleChain.front()->GetDefinition();
    bool allBaseOrChest = true;
    const PuzzleDefinition* firstBase = nullptr;
    // Starts after the ship and gathers three facts: the highest tier, whether there are only
    // bases and chests so far, and the first base kind met.
    for (std::size_t i = 1; i < mvPuzzleChain.size(); ++i)
    {
        const PuzzleDefinition* kind = mvPuzzleChain[i]->GetDefinition();
        if (kind == nullptr)
            continue;
        if (top == nullptr || kind->miTier > top->miTier)
            top = kind;
        allBaseOrChest = allBaseOrChest && (kind->IsChest() || IsBase(kind));
        if (firstBase == nullptr && IsBase(kind))
            firstBase = kind;
    }
    // A chest can be passed only while the chain holds just bases and chests. After ship, 23,
    // chest the next piece must be 23 again; with no base so far, either base will do.
    if (end->IsChest())
        return allBaseOrChest && (next == firstBase || (firstBase == nullptr && IsBase(next)));
    // From a piece whose tier is not 1, the chain goes on with the same kind, or steps down to a
    // tier 1 piece of its line or a tier 1 chest.
    if (end->miTier != 1)
    {
        if (next == end)
            return true;
        if (next->miTier != 1)
            return false;
        return next->IsInLineOf(end->miID) || next->IsChest();
    }
    if (!end->IsInLineOf(next->miID) && !next->IsChest())
        return false;
    // Once the chain holds a kind of tier 2 or more, only that kind may follow a tier 1 piece.
    // After ship, 23, an upgraded kind and 23 again, another upgraded kind of the line is turned
    // down.
    return GradeOf(top) < 2 || next == top;
}

void SeaBoard::HighlightConnectable(Puzzle* piece)
{
    // Null ends the chain's highlighting, which the base resets.
    if (piece == nullptr)
    {
        Board::HighlightConnectable(nullptr);
        return;
    }
    const bool voyage = !mvPuzzleChain.empty() && mpShip != nullptr && mvPuzzleChain.front() == mpShip;
    if (voyage)
    {
        const bool fromChest = IsChest(piece);
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
            {
                Puzzle* other = GetPuzzle(column, row);
                // Only pieces that are still free are tested again. Within one call the highlight
                // can therefore narrow but not bring back a dimmed piece.
                if (other == nullptr || other == piece || other->GetSelectionState() != Puzzle::kStateFree)
                    continue;
                const bool inRange = IsWithinShipRange(other);
                const bool connects = piece->CanConnectWith(other);
                const bool continues = CanShipChainContinueWith(piece, other);
                const bool ok = inRange && (connects || continues);
                if (other->GetPuzzleId() == kSeaRuneId || other->GetPuzzleId() == kSeaCoinId)
                {
                    engine::log(other->GetPuzzleId() == kSeaRuneId ? "sea rune" : "sea coin");
                    engine::log("%d && (%d || %d) == %d", inRange ? 1 : 0, connects ? 1 : 0, continues ? 1 : 0, ok ? 1 : 0);
                }
                if (fromChest)
                    engine::log("sea chest");
                const bool dimmed = !ok || (other == mpShip && mbShipLocked);
                other->SetSelectionState(dimmed ? Puzzle::kStateDimmed : Puzzle::kStateFree);
            }
        return;
    }

    // An empty chain counts as no move left, so every piece but the given one is dimmed.
    const bool movesLeft = !mvPuzzleChain.empty() && HasIslandMoveFor(mvPuzzleChain.front());
    const bool mapChain = mbMapPresent && !mvPuzzleChain.empty() && IsMap(mvPuzzleChain.front());
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* other = GetPuzzle(column, row);
            if (other == nullptr || other == piece)
                continue;
            if (!movesLeft)
            {
                other->SetSelectionState(Puzzle::kStateDimmed);
                continue;
            }
            if (other->GetSelectionState() != Puzzle::kStateFree)
                continue;
            bool lit;
            // A map chain runs over the pieces of the group that its treasure names, and may end
            // on a chest.
            if (mapChain)
            {
                const PuzzleDefinition* kind = other->GetDefinition();
                lit = IsChest(other) ||
                      (mpMapTreasure != nullptr && kind != nullptr && kind->miGroupId == mpMapTreasure->miPieceGroupId);
            }
            else
                lit = piece->CanConnectWith(other);
            other->SetSelectionState(lit ? Puzzle::kStateFree : Puzzle::kStateDimmed);
        }
}

void SeaBoard::VoyageKinds(const std::vector<Puzzle*>& chain, std::vector<const Puzzle*>& kinds,
                           const PuzzleDefinition*& top) const
{
    top = nullptr;
    // Keeps one piece per id, in chain order, so the ship stays at the front: ship, 23, 23, 28
    // gives three entries. On equal tiers the first kind found remains the top one.
    std::set<int> seen;
    for (const Puzzle* piece : chain)
    {
        const PuzzleDefinition* kind = piece->GetDefinition();
        if (kind != nullptr && (top == nullptr || kind->miTier > top->miTier))
            top = kind;
        if (seen.insert(piece->GetPuzzleId()).second)
            kinds.push_back(piece);
    }
}

void SeaBoard::UpdateHighlights()
{
    auto isChainState = [](int state) {
        return state == Puzzle::kStateInChain || state == Puzzle::kStateChainEnd || state == Puzzle::kStateInChainFar;
    };
    const bool voyage = !mvPuzzleChain.empty() && mpShip != nullptr && mvPuzzleChain.front() == mpShip;
    if (!voyage)
    {
        // An ordinary chain with a move left is the base's affair. Without one, every piece
        // outside the chain is dimmed.
        if (!mvPuzzleChain.empty() && HasIslandMoveFor(mvPuzzleChain.front()))
        {
            Board::UpdateHighlights();
            return;
        }
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
                if (Puzzle* piece = GetPuzzle(column, row); piece != nullptr && !isChainState(piece->GetSelectionState()))
                    piece->SetSelectionState(Puzzle::kStateDimmed);
        return;
    }
    // HighlightFinalCollectionPuzzles has set the look for the final collection, and it must not
    // be painted over.
    if (mbFinalCollection)
        return;

    std::vector<const Puzzle*> kinds;
    const PuzzleDefinition* top = nullptr;
    VoyageKinds(mvPuzzleChain, kinds, top);
    std::set<int> ids;
    std::set<int> groups;
    // The set starts as what the ship connects to, with the chests added while nothing above tier
    // 1 has been collected.
    if (GradeOf(top) <= 1)
        InsertChestIds(ids, true);
    const std::set<int> firstIds = kinds.front()->GetConnectionPuzzles();
    ids.insert(firstIds.begin(), firstIds.end());
    groups = kinds.front()->GetConnectionGroups();
    // Each further kind can only take ids away, since a piece must suit everything already in the
    // chain. Extra ids are added to the kind's own set first, or the rules for lines and chests
    // would be lost in the intersection.
    for (std::size_t i = 1; i < kinds.size(); ++i)
    {
        std::set<int> own = kinds[i]->GetConnectionPuzzles();
        ExtendVoyageIds(own, kinds[i]->GetDefinition(), top, true);
        ids = Intersect(ids, own);
        groups = Intersect(groups, kinds[i]->GetConnectionGroups());
    }
    // Added after the intersections, because a kind need not list itself among its connections and
    // would drop out.
    for (const Puzzle* kind : kinds)
        ids.insert(kind->GetPuzzleId());

    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            // Pieces in the chain keep their chain look; the rest are judged by id or group, and
            // by range.
            if (piece == nullptr || isChainState(piece->GetSelectionState()))
                continue;
            const PuzzleDefinition* kind = piece->GetDefinition();
            const bool known = ids.count(piece->GetPuzzleId()) > 0 || (kind != nullptr && groups.count(kind->miGroupId) > 0);
            piece->SetSelectionState(IsWithinShipRange(piece) && known ? Puzzle::kStateFree : Puzzle::kStateDimmed);
        }
}

std::set<int> SeaBoard::GetAllLegalPuzzlesForChain(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return {};
    // Ordinary chains follow the base's rules, and the ship must not turn up as a later link in
    // them.
    if (mpShip == nullptr || chain.front() != mpShip)
    {
        std::set<int> legal = Board::GetAllLegalPuzzlesForChain(chain);
        ENGINE_ASSERT(legal.count(kShipId) == 0 && "Ship should not be found in shipless chain");
        return legal;
    }
    // The chain counts the ship, so a size equal to the range still leaves one step: with range 5,
    // a chain of 5 may grow and one of 6 may not. This agrees with IsWithinShipRange for a
    // neighbouring cell.
    if (GetShipRange() < static_cast<int>(chain.size()))
        return {};
    std::vector<const Puzzle*> kinds;
    const PuzzleDefinition* top = nullptr;
    VoyageKinds(chain, kinds, top);
    std::set<int> legal = GetConnectablePuzzleIds(kinds.front()->GetPuzzleId());
    // The ship's own connections start the set, so the loop begins with the second kind.
    for (std::size_t i = 1; i < kinds.size(); ++i)
    {
        std::set<int> own = GetConnectablePuzzleIds(kinds[i]->GetPuzzleId());
        ExtendVoyageIds(own, kinds[i]->GetDefinition(), top, false);
        legal = Intersect(legal, own);
    }
    return legal;
}

int SeaBoard::GetRequiredChainLength(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return -1;
    // A map chain has no minimum here; IsMapChainLongEnough tests it against the treasure's
    // threshold.
    if (IsMap(chain.front()))
        return 0;
    if (mpShip != nullptr && chain.front() == mpShip)
    {
        // A voyage takes the ship at least one cell: the ship alone is no chain.
        const PuzzleDefinition* ship = mpShip->GetDefinition();
        return std::max(2, ship != nullptr ? ship->GetResearchDependentValue2() : 2);
    }
    // The most demanding piece decides: kinds that need 3 and 4 make the chain need 4. It stays -1
    // if no piece has a definition.
    int longest = -1;
    for (const Puzzle* piece : chain)
        if (const PuzzleDefinition* kind = piece->GetDefinition())
            longest = std::max(longest, kind->GetResearchDependentValue2());
    return longest;
}

bool SeaBoard::HasIslandMoveFor(const Puzzle* piece) const
{
    const BoardSceneInterface* bar = GetTimeBarScene();
    // Without a time bar moves are not limited.
    if (bar == nullptr)
        return true;
    const int used = bar->GetTimeBarIslandMovesUsed();
    const int max = bar->GetTimeBarIslandMovesLimit();
    // When the island moves are used up, a free move for this very kind still lets the chain
    // start. With 10 of 10 used and one free move for 23, a chain from 23 passes and one from 28
    // does not.
    if (piece != nullptr && used >= max)
    {
        const auto found = mmPuzzlesFreeMoves.find(piece->GetPuzzleId());
        return found != mmPuzzlesFreeMoves.end() && found->second > 0;
    }
    return used < max;
}

bool SeaBoard::HasMoveLeft() const
{
    const BoardSceneInterface* bar = GetTimeBarScene();
    return bar == nullptr || bar->GetTimeBarMovesUsed() < bar->GetTimeBarMovesLimit();
}

bool SeaBoard::PassesSeaTest(Puzzle* piece) const
{
    // A voyage spends ship moves, any other chain island moves.
    if (piece != nullptr && piece->GetPuzzleId() == PuzzleIds::kShip)
        return HasMoveLeft();
    return HasIslandMoveFor(piece);
}

bool SeaBoard::PlaysOnWithoutMoves() const
{
    // Continues bought for the voyage count on every sea board.
    if (Board::PlaysOnWithoutMoves())
        return true;
    // Island moves keep the game going only under the ruleset's ship moves rule; without it the
    // base's answer stands.
    if (mpGameRuleset == nullptr || !mpGameRuleset->HasSeaShipMovesRule())
        return false;
    const BoardSceneInterface* bar = GetTimeBarScene();
    return bar != nullptr && bar->GetTimeBarIslandMovesLeft() > 0;
}

bool SeaBoard::CanChainStartMove() const
{
    return !mvPuzzleChain.empty() && HasIslandMoveFor(mvPuzzleChain.front());
}

void SeaBoard::SetShipLocked(bool locked)
{
    mbShipLocked = locked;
    // Unlocking clears the flag and leaves the look alone. ActualCollection unlocks the ship as
    // well, whichever chain was collected.
    if (locked && mpShip != nullptr)
    {
        mpShip->SetSelectionState(Puzzle::kStateDimmed);
        mbOverlayLook = true;
    }
}

void SeaBoard::SetTutorialFlag(bool on)
{
    // The mark stays on the ship until it is switched off here, which ActualCollection does at the
    // first collection that follows.
    mbTutorialFlag = on;
    if (mpShip != nullptr)
        mpShip->SetSelectionState(on ? Puzzle::kStateToolTarget : Puzzle::kStateFree);
}

// Collection.

void SeaBoard::ActualCollection(std::vector<Puzzle*>& chain, int moves, bool byPlayer)
{
    // Carries out a collection: it reports the chain, removes its pieces, queues one replacement
    // per cell to be filled and changes the state. The chain may be mvPuzzleChain itself, as it is
    // for CollectMaps and OnBoardBlocked.
    if (chain.empty())
        return;
    if (mbTutorialFlag)
        SetTutorialFlag(false);
    mbCollectedThisTouch = true;
    mbShipLocked = false;
    const bool voyage = mpShip != nullptr && chain.front() == mpShip;
    mbBonusIslandJustSpawned = false;
    // Sent while the pieces are still in their cells, before any of them is removed.
    sendEvent(new MRWEventPuzzlesCollected("Puzzles Collected", kMRWEventPuzzlesCollected,
                                           new PuzzlesCollectedData(chain, byPlayer, byPlayer && !voyage)));
    // A collection of 0 moves, such as that of a spent map, reports no move.
    if (moves > 0)
        sendEvent(new MRWEventPuzzlesMoveDone("Puzzles Move Done", kMRWEventPuzzlesMoveDone,
                                              new PuzzlesMoveDoneData(moves, !voyage, meBoardMode, false)));
    const std::size_t n = chain.size();
    if (voyage)
    {
        ENGINE_ASSERT(n >= 2 && "puzzlesToCollect->size() >= 2");
        PlaySound(23);
        mvShipPath.clear();
        mvShipDirections.clear();
        // The route is recorded before the pieces are removed, while their positions still mark
        // the cells. A chain of 5 gives 4 steps, which RunVoyage reads by index.
        for (std::size_t i = 0; i + 1 < n; ++i)
        {
            const engine::Vec2 from = chain[i]->getPosition();
            const engine::Vec2 to = chain[i + 1]->getPosition();
            mvShipPath.push_back(to);
            mvShipDirections.push_back(GetDirectionBetween(from, to));
        }
        std::set<int> sounded;
        // The ship at index 0 stays on the board. Each kind sounds once, so 23, 23, 28 plays two
        // sets of sounds.
        for (std::size_t j = 1; j < n; ++j)
        {
            Puzzle* piece = chain[j];
            if (sounded.insert(piece->GetPuzzleId()).second && piece->GetDefinition() != nullptr)
                piece->GetDefinition()->PlayCollectSounds();
            RemovePuzzle(piece, 0.0f, 0.0f, false, false, true, 0);
        }
        const Config* config = Config::GetInstance();
        // The first piece queued goes into the ship's old cell, so it is chosen by the kind the
        // ship was covering. RunVoyage relies on this order.
        CreatePuzzles(1,
                      BaseBehindShip(config != nullptr ? config->GetPuzzleDefinition(miPuzzleBeneath) : nullptr,
                                     mpGameRuleset),
                      false);
        // One piece for each cell the ship passes through. With the one above that makes n - 1,
        // exactly the cells that RunVoyage fills; the last cell needs none.
        for (std::size_t j = 1; j + 1 < n; ++j)
            CreatePuzzles(1, BaseBehindShip(chain[j]->GetDefinition(), mpGameRuleset), false);
        // The last piece is now the one beneath the ship. This must follow the first CreatePuzzles
        // call, which still needed the old value.
        miPuzzleBeneath = chain.back()->GetPuzzleId();
    }
    else
    {
        // Counted down before the removals below, so a pirate that leaves with this chain starts
        // its cooldown at the full value.
        for (auto& cooldown : mmPuzzleCooldownMap)
            if (cooldown.second > 0)
                --cooldown.second;
        if (const PuzzleDefinition* first = chain.front()->GetDefinition())
        {
            if (first->IsInLineOfPuzzle23() || first->IsInLineOfPuzzle28())
                PlaySound(25);
            else
                first->PlayCollectSounds();
        }
        const bool mapChain = std::any_of(chain.begin(), chain.end(), IsMap);
        for (std::size_t i = 0; i < n; ++i)
        {
            const float delay = 0.045f * static_cast<float>(i);
            if (mbRefillWithBasePuzzles)
                RemovePuzzle(chain[i], 0.2f, delay, true, true, true, 0);
            else
                RemovePuzzle(chain[i], 0.2f, delay, moves == 0, moves > 0, true, 0);
        }
        // Pieces already waiting in the queue count towards the refill: a chain of 7 with one
        // waiting needs 6 more.
        const int waiting = static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size());
        if (mapChain)
        {
            // The queue must start empty here, since the position in it decides which cell
            // receives the chest.
            ENGINE_ASSERT(waiting == 0 && "waitingPuzzles == 0");
            const int chestAt = mpMapTreasure != nullptr ? mpMapTreasure->miChainThreshold : -1;
            for (std::size_t i = 0; i < mvPuzzleChain.size(); ++i)
            {
                // A threshold of 4 puts the chest into the chain's fifth cell. A chain that ends
                // sooner, such as a map collected on its own, gets plain pieces only.
                if (static_cast<int>(i) == chestAt && mpMapPuzzleDefinition != nullptr)
                {
                    CreatePuzzles(1, mpMapPuzzleDefinition->GetAssociatedChestID(), false);
                    // The map is spent once its chest is queued, which allows another one to come.
                    mbMapPresent = false;
                    mpMapPuzzle = nullptr;
                }
                else
                    CreatePuzzles(1, 0, false);
            }
        }
        else
        {
            const int count = static_cast<int>(n) - waiting;
            // Set by OnBoardBlocked. Each piece gets its own draw between the two bases, so the
            // refill is a mix of both lines.
            if (mbRefillWithBasePuzzles)
            {
                for (int i = 0; i < count; ++i)
                    CreatePuzzles(1, RandUnit() < 0.5f ? kSeaLine23 : kSeaLine28, false);
            }
            else if (count > 0)
                CreatePuzzles(count, 0, false);
        }
    }
    // The flag serves one collection; the next refill draws by weight again.
    mbRefillWithBasePuzzles = false;
    // Comes last, when the queue already holds every piece the refill will take.
    ChangeState(kBoardStateSpawningNewPuzzles);
}

// Events.

void SeaBoard::PostShipMovement(const char* text)
{
    sendEvent(new MRWEventShipMovement(text, kMRWEventShipMovementFailed));
}

bool SeaBoard::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventShipMovementFailed)
    {
        // Runs for a finished voyage as well as a failed one, and goes on with a state change that
        // was waiting for the ship.
        if (mbStateChangePending)
            ResumeFromPause();
    }
    else if (event.GetType() == kMRWEventPopupDestroyed)
    {
        // A payload of another type casts to null and is ignored. Closing the chest popup is what
        // sends the ship on its way again.
        const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        const KVPopup* popup = data != nullptr ? data->GetValue() : nullptr;
        if (popup != nullptr && popup->GetPopupType() == KVPopupTypeChestOpened)
            ContinueVoyage();
    }
    // The base sees the event too, including those handled above.
    return Board::HandleEvent(event);
}

void SeaBoard::ContinueVoyage()
{
    // After a short wait the ship runs the steps stored by RunVoyage, and the chalk line that was
    // hidden at the chest returns. Ship and line are checked when the callback runs, not when it
    // is scheduled.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this]() {
                                           if (mpShip != nullptr)
                                               mpShip->RunQueuedActions();
                                           if (mpChalkLine != nullptr)
                                               mpChalkLine->setVisible(true);
                                       })));
}

void SeaBoard::RegisterEvents()
{
    registerForEvent(this, kMRWEventShipMovementFailed);
    Board::RegisterEvents();
}

// Treasures and the bonus island.

void SeaBoard::ForceSpawnMap(int level)
{
    // Turns a random piece other than the ship into the map of the given level.
    ENGINE_ASSERT(!mbMapPresent && "Can't spawn map when it's already present on board");
    const int rows = GetRowsCount();
    Puzzle* target = nullptr;
    for (int k : ShuffledCells(GetColumnsCount() * rows))
    {
        Puzzle* piece = GetPuzzle(k / rows, k % rows);
        if (piece != nullptr && piece != mpShip)
        {
            target = piece;
            break;
        }
    }
    ENGINE_ASSERT(target != nullptr && "mapIndex != -1");
    // Map groups on the sea start at 3000, so level 2 is group 3002.
    PuzzleDefinition* map = FirstOfGroup(level + 3000);
    if (map == nullptr)
    {
        engine::log("SeaBoard::ForceSpawnMap refused: no map of level %d", level);
        // The board must return to waiting for input here too, because the callback that would
        // otherwise do it is never set.
        ChangeState(kBoardStateWaitingForInput);
        return;
    }
    target->ChangeTypeWithAnimation(map->miID, 0.0f, [this]() { ChangeState(kBoardStateWaitingForInput); });
    // Called without waiting for the animation; only the change of state waits for its end.
    MapSpawned(target, map);
}

void SeaBoard::ForceSpawnChest(int level)
{
    ENGINE_ASSERT(mbMapPresent && "CHEST can only be spawned when map is present");
    // The map's definition must be set by now, and its chest number has to equal the level asked
    // for.
    ENGINE_ASSERT(mpMapPuzzleDefinition->GetChestNumber() == level && "CHEST level doesn't match MAP level");
    const int rows = GetRowsCount();
    Puzzle* target = nullptr;
    for (int k : ShuffledCells(GetColumnsCount() * rows))
    {
        Puzzle* piece = GetPuzzle(k / rows, k % rows);
        // The map is left out as a target because CollectMaps has to find it afterwards.
        if (piece != nullptr && piece != mpShip && !IsMap(piece))
        {
            target = piece;
            break;
        }
    }
    ENGINE_ASSERT(target != nullptr && "chestIndex != -1");
    PuzzleDefinition* chest = FirstOfGroup(level + 3100);
    if (chest == nullptr)
    {
        engine::log("SeaBoard::ForceSpawnChest refused: no chest of level %d", level);
        return;
    }
    target->ChangeTypeWithAnimation(chest->miID, 0.0f, nullptr);
    ChestSpawned(target, chest);
    // The map has done its work once the chest is there, and is collected without costing a move.
    CollectMaps();
}

void SeaBoard::CollectMaps()
{
    // Builds a chain from the first map of each column and collects it as a free move that the
    // player did not make. The previous chain is lost.
    mvPuzzleChain.clear();
    for (const auto& column : mGrid)
        for (int row = 0; row < GetRowsCount() && static_cast<std::size_t>(row) < column.size(); ++row)
        {
            Puzzle* piece = column[static_cast<std::size_t>(row)];
            // The skipped piece is a map that SpawnBonusIsland is turning into a base; it stays in
            // its cell.
            if (IsMap(piece) && piece != mpMapBecomingBase)
            {
                mvPuzzleChain.push_back(piece);
                break;
            }
        }
    if (mvPuzzleChain.empty())
        return;
    ActualCollection(mvPuzzleChain, 0, false);
    // The map has left the board: a later map must be allowed to come.
    mbMapPresent = false;
    mpMapPuzzle = nullptr;
}

void SeaBoard::SpawnBonusIsland()
{
    // Set before anything can fail, so the island is tried once and not again on each refill.
    mbBonusIslandSpawned = true;
    mbBonusIslandJustSpawned = true;
    if (mbChestPresent)
        return;
    // Three lists by preference: tier 1 pieces more than 3 cells from the ship, then any of tier
    // 1, then any piece left. A far piece is also in the other two.
    std::vector<Puzzle*> far;
    std::vector<Puzzle*> near;
    std::vector<Puzzle*> all;
    Puzzle* map = nullptr;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row); map == nullptr && IsMap(piece))
                map = piece;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            // The map turns into a base piece below; the island goes elsewhere.
            if (piece == nullptr || piece == mpShip || piece == map)
                continue;
            all.push_back(piece);
            if (GradeOf(piece->GetDefinition()) != 1)
                continue;
            near.push_back(piece);
            // Without a ship every tier 1 piece counts as far.
            if (mpShip == nullptr || GetCellDistance(piece, mpShip) > 3)
                far.push_back(piece);
        }
    const std::vector<Puzzle*>& list = !far.empty() ? far : (!near.empty() ? near : all);
    if (list.empty())
    {
        engine::showMessageBox("I tried and still couldn't spawn the map, no places Captain!", "Ahoy, ahoy");
        return;
    }
    // Rounds to the nearest index: for 5 pieces a draw of 0.5 gives 2.5 and picks index 2. The two
    // ends come up half as often as the rest, and the clamp below keeps the index inside the list.
    const auto index =
        static_cast<std::size_t>(RandUnit() * static_cast<float>(list.size() - 1) + 0.5f);
    Puzzle* target = list[std::min(index, list.size() - 1)];
    if (map != nullptr)
    {
        mpMapPuzzle = map;
        // Cleared before the type changes, so the board no longer counts a map while the piece
        // becomes a base.
        mbMapPresent = false;
        map->ChangeTypeWithAnimation(RandUnit() > 0.5f ? kSeaLine23 : kSeaLine28, 0.0f, nullptr);
        mpMapPuzzle = nullptr;
    }
    // The treasure of level 0 has to be set before SpawnChestOn places the chest that belongs to
    // it.
    SetMapChestTreasureDefinitions(0);
    // The map turns into a base piece; it is not collected as a map.
    mpMapBecomingBase = map;
    SpawnChestOn(0, target);
    // The exception holds for the one CollectMaps call inside SpawnChestOn; left set, it would
    // keep a later map on that piece from being collected.
    mpMapBecomingBase = nullptr;
}

void SeaBoard::SpawnChestOn(int level, Puzzle* piece)
{
    // On the sea, mode 3, level 0 gives group 3100, the same numbering that ForceSpawnChest uses.
    const int group = level + 1000 * meBoardMode + 100;
    PuzzleDefinition* chest = FirstOfGroup(group);
    if (chest == nullptr)
    {
        // Content without the chest piece: the map is spent and the board plays on without a chest.
        engine::log("SeaBoard::SpawnChestOn: no chest piece in group %d; no chest is placed", group);
        return;
    }
    piece->ChangeTypeWithAnimation(chest->miID, 0.0f, nullptr);
    ChestSpawned(piece, chest);
    CollectMaps();
}

bool SeaBoard::IsMapChainLongEnough() const
{
    // The map itself counts, so a threshold of 4 needs 5 pieces. A pirate on the board blocks the
    // chest altogether.
    return !mvPuzzleChain.empty() && IsMap(mvPuzzleChain.front()) && mpMapTreasure != nullptr &&
           mpMapTreasure->miChainThreshold < static_cast<int>(mvPuzzleChain.size()) && GetFirstPirate() == nullptr;
}

bool SeaBoard::CanOpenChest() const
{
    // The voyage has to pass or reach the chest. RunVoyage asks this while mvPuzzleChain still
    // holds the route.
    return mbChestPresent && !mvPuzzleChain.empty() && mpShip != nullptr && mvPuzzleChain.front() == mpShip &&
           std::any_of(mvPuzzleChain.begin(), mvPuzzleChain.end(), IsChest);
}

int SeaBoard::GetNextLevelChainLength() const
{
    // Threshold plus one is the shortest chain that IsMapChainLongEnough accepts, so the count
    // shown to the player and the test agree.
    if (!mvPuzzleChain.empty() && IsMap(mvPuzzleChain.front()))
        return mpMapTreasure != nullptr ? mpMapTreasure->miChainThreshold + 1 : 0;
    return Board::GetNextLevelChainLength();
}

int SeaBoard::GetPuzzlesForNextLevelCount() const
{
    return GetNextLevelChainLength();
}

// Pirates and the blocked board.

void SeaBoard::ShootThePirate(Puzzle* pirate, Ship* ship)
{
    PlaySound(169);
    // Positions name the foot of a piece, so half the height is added to reach the centres. The
    // fire is drawn midway between them.
    const engine::Vec2 pirateCentre(pirate->getPositionX(), pirate->getPositionY() + pirate->getContentSize().height / 2.0f);
    const engine::Vec2 shipCentre(ship->getPositionX(), ship->getPositionY() + ship->getContentSize().height / 2.0f);
    if (SamAnim::SamAnimNode* fire = SamAnim::SamAnimNode::Create("Animations/ship_fire.sam"))
    {
        fire->setPosition(convertToWorldSpace((pirateCentre + shipCentre) * 0.5f));
        fire->setScale(2.0f);
        if (mpBoardScene != nullptr)
            mpBoardScene->addChild(fire, 111);
        fire->PlaySectionOnceAndRemove("01");
    }
    // The hit keeps the pirate alive; should the shot never land, its reference still goes.
    const std::shared_ptr<Puzzle> target = Retained(pirate);
    // The hit lands 0.2 seconds after the shot, well inside the 0.5 that RunVoyage waits before
    // the ship sails on.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), PlaySoundAction::create(170),
                                       engine::DelayTime::create(0.1f), engine::CallFunc::create([this, target, pirateCentre]() {
                                           OnPirateHit(target.get(), pirateCentre);
                                       })));
}

void SeaBoard::OnPirateHit(Puzzle* pirate, const engine::Vec2& centre)
{
    // A pirate that left the board meanwhile takes no hit.
    if (GetPuzzle(pirate->miColumn, pirate->miRow) != pirate)
        return;
    if (MRWParticle* planks = CreateCachedParticle(GetParticleTemplateCache(), "Particles/plank_particle.plist"))
    {
        planks->setAutoRemoveOnFinish(true);
        planks->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        planks->setPosition(centre);
        addChild(planks, INT_MAX);
    }
    // Each shot takes one point of power; a pirate with power left flashes and stays.
    pirate->SetPower(pirate->miPower - 1);
    pirate->FlashRed();
    if (pirate->miPower > 0)
        return;

    sendEvent(new MRWEventDefeatedPirate("Defeated pirate", kMRWEventDefeatedPirate,
                                         new MRWEventData<int>(pirate->GetPuzzleId())));
    if (const PuzzleDefinition* kind = pirate->GetDefinition(); kind != nullptr && mpBoardScene != nullptr)
    {
        // The experience is given by hand here, and the removal below is told to skip the credit.
        const int experience = kind->GetExperienceWithBonus();
        mpBoardScene->SpawnExperienceDrop(
            experience, mpBoardScene->convertToNodeSpace(convertToWorldSpace(pirate->getPosition())));
        mpBoardScene->AddExperienceGainedOnBoard(experience);
    }
    // The pirate boss also unlocks two entities, each only if it has a definition and is active in
    // this village.
    if (pirate->GetPuzzleId() == 253)
    {
        Profile* profile = Profile::GetInstance();
        if (profile != nullptr)
            profile->DefeatedPirateBoss = true;
        const Config* config = Config::GetInstance();
        VillageDefinition* village = mpBoardScene != nullptr ? mpBoardScene->GetVillageDefinition() : nullptr;
        for (int entityId : {2116, 2121})
        {
            EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
            if (entity == nullptr || village == nullptr)
                continue;
            if (!village->IsPuzzleActive(entityId))
                continue;
            entity->mbUnlocked = true;
            if (profile != nullptr)
                profile->AddWorkers(entityId, 0);
        }
        TryTutorial(kTutorialPirateBossDefeated);
        // The hook holds a single function, so one that is already waiting would be overwritten.
        ENGINE_ASSERT(mOnWaitingForInput == nullptr && "mfPostSave == nullptr");
        mOnWaitingForInput = [this]() {
            if (mpPreviousMoveSave != nullptr)
                mpPreviousMoveSave->mbCleared = true;
            // Emptying the function destroys this closure: nothing may follow.
            mOnWaitingForInput = nullptr;
        };
    }
    // The removal must come before the replacement, because PutIntoCell overwrites the slot
    // without releasing the old piece. The pirate's column and row are still read afterwards,
    // which the caller's reference allows.
    RemovePuzzle(pirate, 0.2f, 0.0f, false, true, true, 0);
    ReplaceDefeatedPirate(pirate);
}

void SeaBoard::ReplaceDefeatedPirate(Puzzle* pirate)
{
    const int id = mpGameRuleset != nullptr ? mpGameRuleset->GetBaseSeaPuzzleId() : (std::rand() % 2 == 1 ? kSeaLine28 : kSeaLine23);
    const Config* config = Config::GetInstance();
    PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(id) : nullptr;
    if (kind == nullptr)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "There is no definition for puzzle ID: %i", id);
        engine::showMessageBox(text, "POZOR POZOR");
        return;
    }
    Puzzle* piece = Puzzle::create(kind);
    if (piece == nullptr)
        return;
    piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    piece->setLocalZOrder(pirate->getLocalZOrder());
    // The new piece is in its cell before SpawnNewPuzzle runs, so that call finds it there and
    // only plays the landing.
    PutIntoCell(piece, pirate->miColumn, pirate->miRow);
    SpawnNewPuzzle(piece, 0.1f, true);
}

void SeaBoard::OnBoardBlocked()
{
    // A ship that can still sail keeps the game going: an island move is traded for a ship move
    // and the player goes on.
    if (mpShip != nullptr && !GetLegalNeighbours(mpShip).empty())
    {
        // One island move used, one move given back; a move given back posts nothing.
        if (BoardSceneInterface* bar = GetTimeBarScene())
            bar->TradeTimeBarMoveForIslandMove();
        ChangeState(kBoardStateWaitingForInput);
        return;
    }
    // The ship is boxed in. The new chain leaves it out, so ActualCollection takes the ordinary
    // branch and refills with base pieces, which the ship can use.
    mvPuzzleChain.clear();
    mbRefillWithBasePuzzles = true;
    if (mpShip == nullptr)
        return;
    // The pieces around the ship that a tool could take, as one collection that costs no move.
    for (int column = mpShip->miColumn - 1; column <= mpShip->miColumn + 1; ++column)
        for (int row = mpShip->miRow - 1; row <= mpShip->miRow + 1; ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece != nullptr && piece != mpShip && piece->CanBeCollectedByTool())
                mvPuzzleChain.push_back(piece);
        }
    ActualCollection(mvPuzzleChain, 0, false);
}
