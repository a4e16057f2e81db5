/*
 * Puts a treasure map and its chest on the board and draws what they lead to. ForceSpawnMap turns
 * two random pieces into the pair and reports them through MapSpawned and ChestSpawned. MapSpawned
 * does the drawing: the level read from the map's definition selects the chest records and
 * rewards, from which one of each is chosen by chance. The results stay in the board's members,
 * and an event announces the chosen chest record.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// Maps std::rand() to a share of 2^31, so 1073741824 gives 0.5. Rounding to float can turn the
// very highest draws into exactly 1.
float UnitDraw()
{
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
}

// The configuration's sets are ordered by address; the board walks them by id.
template <typename T>
std::vector<T*> ById(const std::set<T*>& records)
{
    // With a fixed order, the same random number picks the same record in each run, wherever the
    // records lie in memory.
    std::vector<T*> sorted(records.begin(), records.end());
    std::sort(sorted.begin(), sorted.end(), [](const T* a, const T* b) { return a->miId < b->miId; });
    return sorted;
}

} // namespace

// Every refusal comes before the first change, so a refused call leaves the pieces and the map's
// members as they were.
void Board::ForceSpawnMap(int level)
{
    if (mbMapPresent)
    {
        engine::log("Board::ForceSpawnMap refused: a map is already on the board");
        return;
    }
    const Config* config = Config::GetInstance();
    // The group id is built from mode and level, with chests 100 above maps: level 2 on mode 3
    // looks for chests in group 3102 and maps in group 3002.
    const std::vector<PuzzleDefinition*> chests = config->GetPuzzleDefinitionsOfGroup(level + 1000 * meBoardMode + 100);
    const std::vector<PuzzleDefinition*> maps = config->GetPuzzleDefinitionsOfGroup(level + 1000 * meBoardMode);
    // Content without that level's treasure must not stop the game: the tool does nothing.
    if (chests.empty() || maps.empty())
    {
        engine::log("Board::ForceSpawnMap refused: no map or chest of level %d on board mode %d", level, meBoardMode);
        return;
    }

    // Empty cells are left out of the draw.
    std::vector<int> cells;
    // Cells are numbered column by column. With 8 rows, cell 19 is column 2, row 3, and the same
    // division and remainder turn the draw back into a piece below.
    const int rows = GetRowsCount();
    for (int cell = 0; cell < GetColumnsCount() * rows; ++cell)
        if (GetPuzzle(cell / rows, cell % rows) != nullptr)
            cells.push_back(cell);
    if (cells.size() < 2)
    {
        engine::log("Board::ForceSpawnMap refused: fewer than two pieces on the board");
        return;
    }
    // Shuffles by swapping each place with a random one from itself to the end. No cell appears
    // twice, so the first two entries are always different pieces.
    for (std::size_t i = 0; i + 1 < cells.size(); ++i)
        std::swap(cells[i], cells[i + static_cast<std::size_t>(std::rand()) % (cells.size() - i)]);

    Puzzle* chest = GetPuzzle(cells[0] / rows, cells[0] % rows);
    Puzzle* map = GetPuzzle(cells[1] / rows, cells[1] % rows);
    chest->ChangeTypeWithAnimation(chests.front()->miID, 0.0f, nullptr);
    map->ChangeTypeWithAnimation(maps.front()->miID, 0.0f, nullptr);
    MapSpawned(map, maps.front());
    ChestSpawned(chest, chests.front());
}

void Board::MapSpawned(Puzzle* p, PuzzleDefinition* puzzleDef)
{
    ENGINE_ASSERT(puzzleDef->IsMap());
    // This flag is what makes ForceSpawnMap refuse a second map.
    mbMapPresent = true;
    mpMapPuzzle = p;
    mpMapPuzzleDefinition = puzzleDef;
    SetMapChestTreasureDefinitions(puzzleDef->GetChestNumber());
}

// Only records the chest and plays its sound; what it holds was drawn when the map was reported.
void Board::ChestSpawned(Puzzle* p, PuzzleDefinition* puzzleDef)
{
    ENGINE_ASSERT(puzzleDef->IsChest());
    mbChestPresent = true;
    mpChestPuzzle = p;
    mpChestPuzzleDefinition = puzzleDef;
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(91, false, 0.0f, 1.0f);
}

void Board::SetMapChestTreasureDefinitions(int level)
{
    const Config* config = Config::GetInstance();
    std::vector<ChestDefinition*> chests = ById(config->GetChestDefinitionsOf(level, meBoardMode));
    for (auto it = chests.begin(); it != chests.end();)
    {
        // That record and all after it stay.
        if ((*it)->miChestNumber == 0 && (*it)->miBoardMode == 3)
            break;
        // Chest records met before that stop are kept only if the factory has an active puzzle of
        // their piece group. The iterator continues from what erase returns, since the erased
        // position is no longer valid.
        if (!mpPuzzleFactory->HasActivePuzzleOfGroup((*it)->miPieceGroupId))
            it = chests.erase(it);
        else
            ++it;
    }
    // A pack that lacks the chest leaves the map with nothing to find rather than stop the game.
    if (chests.empty())
    {
        engine::log("Board::SetMapChestTreasureDefinitions no chest of level %d for board mode %d; the map finds nothing",
                    level, static_cast<int>(meBoardMode));
        // All three are cleared together, so nothing drawn for an earlier map remains.
        mpMapTreasure = nullptr;
        mpChestTreasure = nullptr;
        mpChestCollection = nullptr;
        return;
    }
    // Each remaining record is about equally likely. The list can't be empty here because of the
    // return above.
    mpMapTreasure = chests[static_cast<std::size_t>(std::rand()) % chests.size()];

    std::vector<TreasureDefinition*> rewards = ById(config->GetTreasureDefinitionsOf(level, meBoardMode));
    const Profile* profile = Profile::GetInstance();
    // Has to be fetched before the filter below, which drops rewards of type 5 when there is no
    // collection to give.
    mpChestCollection = profile != nullptr ? profile->GetRandomTreasureCollection(level, meBoardMode) : nullptr;
    rewards.erase(std::remove_if(rewards.begin(), rewards.end(),
                                 [this](const TreasureDefinition* reward) {
                                     return (mpChestCollection == nullptr && reward->miRewardType == 5) ||
                                            reward->mfCount <= 0.0f;
                                 }),
                  rewards.end());
    // The counts act as weights: 1 and 3 become chances of 0.25 and 0.75. Counts of zero or less
    // are gone already, so the sum is positive whenever there is a reward to divide. The chances
    // are written into the configuration's own records, not into copies.
    const float sum = std::accumulate(rewards.begin(), rewards.end(), 0.0f,
                                      [](float total, const TreasureDefinition* reward) { return total + reward->mfCount; });
    for (TreasureDefinition* reward : rewards)
        reward->mfChance = reward->mfCount / sum;

    mpChestTreasure = nullptr;
    if (rewards.empty())
        engine::showMessageBox(" No treasure inside chest!\nWhy would you make chest without any treasure inside?",
                               "Error!");
    else
    {
        // Takes the shares off the draw until it is used up. With chances 0.25 and 0.75, a draw of
        // 0.6 falls to 0.35 and then to -0.4, so the second reward is chosen.
        float draw = UnitDraw();
        for (TreasureDefinition* reward : rewards)
        {
            draw -= reward->mfChance;
            if (draw <= 0.0f)
            {
                mpChestTreasure = reward;
                break;
            }
        }
        // Rounding may leave the draw above the last share.
        if (mpChestTreasure == nullptr)
            mpChestTreasure = rewards.back();
    }

    mpPuzzleFactory->SetMapEnabled(false, true);
    // Reads mpMapTreasure, which is set on every path that gets this far.
    sendEvent(new MRWEventBoardMapSpawned("MRWEventType::kMRWEventBoardMapSpawned", kMRWEventBoardMapSpawned,
                                          new MRWEventData<int>(mpMapTreasure->miId)));
}
