/*
 * Makes new pieces for a board and keeps them in a pool until they are taken out by column. Init
 * has to run before pieces are made, because it loads the table that kinds are chosen from. A
 * request by column takes the tutorial's pieces first and passes the rest to CreatePuzzles, which
 * uses a forced kind, a target kind or a weighted draw; MakePuzzle then puts the piece in the
 * pool. Drawn kinds are checked against limits that look at both the board and the pool. A map
 * made by a batch switches further maps off and brings its chest into the pool.
 */
#include "Board/PuzzleFactory.h"

#include "Board/Board.h"
#include "Board/FarmBoard.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleIds.h"
#include "Board/PuzzleTutorialDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsPirate(int puzzleId)
{
    return puzzleId >= 251 && puzzleId <= 253;
}

bool IsMapId(int puzzleId)
{
    return puzzleId >= 85 && puzzleId <= 102;
}

bool IsChestId(int puzzleId)
{
    // 266 lies apart from the run 103 to 120; without it ConvertPooledPuzzle could overwrite that
    // chest, and ShufflePool would not see it as one.
    return (puzzleId >= 103 && puzzleId <= 120) || puzzleId == 266;
}

bool IsMorpherId(int puzzleId)
{
    return puzzleId >= 254 && puzzleId <= 262;
}

// Pieces of one limited kind share their limit: all pirates, all maps.
bool SameLimitedKind(int a, int b)
{
    if (IsPirate(a))
        return IsPirate(b);
    if (IsMapId(a))
        return IsMapId(b);
    // A kind outside these three does not match even itself, so CountPooledOfKind gives 0 for it.
    return a == PuzzleIds::kLava && b == PuzzleIds::kLava;
}

// Spans 0 to 1 where RAND_MAX is 2^31 - 1. The cast to float rounds the largest values up to 2^31,
// so exactly 1.0 can come out.
float Draw()
{
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

} // namespace

PuzzleFactory::PuzzleFactory()
{
    RegisterEvents();
}

PuzzleFactory::~PuzzleFactory()
{
    // The pool holds one reference to each piece in it, taken in MakePuzzle; pieces already popped
    // are no longer here and belong to their takers.
    for (Puzzle* piece : mdSpawnedPuzzles)
        piece->release();
    mdSpawnedPuzzles.clear();
    unregisterFromEvent(this, kMRWEventSeasonChanged);
}

void PuzzleFactory::RegisterEvents()
{
    registerForEvent(this, kMRWEventSeasonChanged);
    registerForEvent(this, kMRWEventMapDestroyed);
}

bool PuzzleFactory::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventSeasonChanged:
        NormalizeProbabilities();
        break;
    case kMRWEventMapDestroyed:
        mbMapEnabled = true;
        // Chests still waiting in the pool go with the map. The iterator moves on by erase's
        // result or by ++, not both, or the piece after a dropped chest would be skipped.
        for (auto it = mdSpawnedPuzzles.begin(); it != mdSpawnedPuzzles.end();)
        {
            if (IsChestId((*it)->GetPuzzleId()))
            {
                (*it)->release();
                it = mdSpawnedPuzzles.erase(it);
            }
            else
            {
                ++it;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void PuzzleFactory::Init(int boardMode, GameRuleset* ruleset)
{
    miBoardMode = boardMode;
    // Without a ruleset the table is empty apart from the present added below.
    mmPuzzleDefinitions = ruleset != nullptr ? ruleset->GetPuzzleDefinitionsForMode(boardMode) : std::map<int, PuzzleDefinition*>();
    // CreatePuzzles looks forced and target ids up in this table, so the present must be in it to
    // be requested by id. It is added before the weights are normalised so that the sum includes
    // it.
    if (mmPuzzleDefinitions.count(PuzzleIds::kPresent) == 0)
    {
        const Config* config = Config::GetInstance();
        if (PuzzleDefinition* present = config != nullptr ? config->GetPuzzleDefinition(PuzzleIds::kPresent) : nullptr)
            mmPuzzleDefinitions[PuzzleIds::kPresent] = present;
        else
            engine::log("PuzzleFactory::Init no definition of piece %d", PuzzleIds::kPresent);
    }
    NormalizeProbabilities();
}

// Refreshes the weights and scales them to add up to 1, which DrawPuzzle expects. A disabled map
// is left out of the sum and gets 0: weights 2 and 3 beside a disabled map of 5 give 0.4, 0.6 and
// 0. The results are stored in the definitions themselves, not in the factory.
void PuzzleFactory::NormalizeProbabilities()
{
    float sum = 0.0f;
    for (const auto& entry : mmPuzzleDefinitions)
    {
        PuzzleDefinition* definition = entry.second;
        definition->UpdateSpawnWeight();
        if (mbMapEnabled || !definition->IsMap())
            sum += definition->mfCurrentSpawnWeight;
    }
    // Dividing by 0 would turn the weights into NaN, so they stay as UpdateSpawnWeight left them.
    if (sum == 0.0f)
    {
        engine::log("PuzzleFactory::NormalizeProbabilities() sum == 0");
        return;
    }
    for (const auto& entry : mmPuzzleDefinitions)
    {
        PuzzleDefinition* definition = entry.second;
        definition->mfCurrentSpawnWeight =
            !mbMapEnabled && definition->IsMap() ? 0.0f : definition->mfCurrentSpawnWeight / sum;
    }
}

// The pool's reference is taken here and passes to whoever calls PopSpawnedPuzzle. Pointers put in
// `made` carry no reference of their own.
Puzzle* PuzzleFactory::MakePuzzle(PuzzleDefinition* definition, bool resultOfLongChain, std::vector<Puzzle*>* made)
{
    Puzzle* piece = Puzzle::create(definition);
    ENGINE_ASSERT(piece != nullptr && "PuzzleFactory: a piece of a defined kind");
    piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    piece->mbResultOfLongChain = resultOfLongChain;
    piece->retain();
    mdSpawnedPuzzles.push_back(piece);
    if (made != nullptr)
        made->push_back(piece);
    return piece;
}

std::vector<Puzzle*> PuzzleFactory::CreatePuzzles(int count, int forcedPuzzleId, bool resultOfLongChain)
{
    engine::log("isMapEnabled %d", mbMapEnabled ? 1 : 0);
    std::vector<Puzzle*> made;

    // An id of 0, or one missing from the table, falls through to the target or weighted choice
    // below.
    const auto forced = forcedPuzzleId != 0 ? mmPuzzleDefinitions.find(forcedPuzzleId) : mmPuzzleDefinitions.end();
    if (forced != mmPuzzleDefinitions.end())
    {
        // Forced pieces skip the limits, and this path returns before a one-batch spawning mode is
        // used up.
        for (int i = 0; i < count; ++i)
        {
            MakePuzzle(forced->second, resultOfLongChain, &made);
            if (forced->second->IsMap() && mbMapEnabled && RunMapStep(forced->second))
                --count;
        }
        return made;
    }

    // A copy for this batch: DrawPuzzle zeroes kinds in it without touching the definitions. It
    // also keeps a map's old weight after RunMapStep has disabled maps; the pooled map then fails
    // the limit check in DrawPuzzle, so a second one is not drawn.
    std::map<int, float> weights;
    for (const auto& entry : mmPuzzleDefinitions)
        weights[entry.first] = entry.second->mfCurrentSpawnWeight;

    for (int i = 0; i < count; ++i)
    {
        PuzzleDefinition* definition = nullptr;
        if (miSpawningMode == 1 || miSpawningMode == 2)
        {
            ENGINE_ASSERT(miTargetSpawning != 0 && "miTargetSpawning type not set");
            const auto target = mmPuzzleDefinitions.find(miTargetSpawning);
            ENGINE_ASSERT(target != mmPuzzleDefinitions.end() && "Puzzle type not supported");
            definition = target->second;
            ENGINE_ASSERT(definition != nullptr && "Didn't acquire PuzzleDefinition");
        }
        else
        {
            ENGINE_ASSERT(miSpawningMode == 0 && "Spawning mode not supported");
            definition = DrawPuzzle(weights);
        }
        MakePuzzle(definition, false, &made);
        // True means a chest was added beside the map, so the batch gets one piece fewer. With
        // count 5, a map second and nothing to convert, count drops to 4: four pieces are
        // returned, and the pool grows by five.
        if (definition->IsMap() && mbMapEnabled && RunMapStep(definition))
            --count;
    }

    if (miSpawningMode == 1)
    {
        miSpawningMode = 0;
        miTargetSpawning = 0;
    }
    // Marks the pool's newest piece rather than the last of `made`, since a chest added by
    // RunMapStep is in the pool but not in `made`.
    if (!mdSpawnedPuzzles.empty())
        mdSpawnedPuzzles.back()->mbLastPuzzle = true;
    return made;
}

// Draws from the given kinds alone and ignores the spawning mode. Ids missing from the table are
// skipped, and fewer than `count` pieces come back once every kind is at its limit.
std::vector<Puzzle*> PuzzleFactory::CreatePuzzlesFromSet(std::set<int> puzzleIds, int count, bool resultOfLongChain)
{
    std::vector<Puzzle*> made;
    std::map<int, float> weights;
    float total = 0.0f;
    for (const int id : puzzleIds)
    {
        const auto entry = mmPuzzleDefinitions.find(id);
        if (entry == mmPuzzleDefinitions.end() || entry->second == nullptr)
            continue;
        // A disabled map stays out even when the others are drawn alike.
        if (entry->second->IsMap() && !mbMapEnabled)
            continue;
        weights[id] = std::max(entry->second->mfCurrentSpawnWeight, 0.0f);
        total += weights[id];
    }
    if (weights.empty())
    {
        engine::log("PuzzleFactory::CreatePuzzlesFromSet no kind of the set may be made");
        return made;
    }
    // Rescales within the set: 0.1 and 0.3 become 0.25 and 0.75. If all weights are 0, the kinds
    // share evenly, so four of them get 0.25 each.
    for (auto& entry : weights)
        entry.second = total > 0.0f ? entry.second / total : 1.0f / static_cast<float>(weights.size());

    for (int i = 0; i < count; ++i)
    {
        PuzzleDefinition* definition = DrawPuzzle(weights, true);
        if (definition == nullptr)
        {
            engine::log("PuzzleFactory::CreatePuzzlesFromSet every kind of the set is at its limit");
            break;
        }
        MakePuzzle(definition, resultOfLongChain, &made);
        if (definition->IsMap() && mbMapEnabled && RunMapStep(definition))
            --count;
    }
    if (!mdSpawnedPuzzles.empty())
        mdSpawnedPuzzles.back()->mbLastPuzzle = true;
    return made;
}

PuzzleDefinition* PuzzleFactory::DrawPuzzle(std::map<int, float>& weights, bool mayFail)
{
    const Config* config = Config::GetInstance();
    for (;;)
    {
        const float r = Draw();
        float sum = 0.0f;
        PuzzleDefinition* chosen = nullptr;
        // Float sums may stay just below a draw close to 1: the last kind that can be drawn takes it.
        PuzzleDefinition* lastDrawable = nullptr;
        for (const auto& entry : weights)
        {
            // A draw of exactly 0 would otherwise pick a leading kind of weight 0, including one
            // just ruled out.
            if (entry.second == 0.0f)
                continue;
            sum += entry.second;
            PuzzleDefinition* definition = config != nullptr ? config->GetPuzzleDefinition(entry.first) : nullptr;
            if (definition == nullptr)
                continue;
            lastDrawable = definition;
            if (sum >= r)
            {
                chosen = definition;
                break;
            }
        }
        if (chosen == nullptr)
            chosen = lastDrawable;
        if (chosen == nullptr && mayFail)
            return nullptr;
        ENGINE_ASSERT(chosen != nullptr && "Didn't acquire PuzzleDefinition");

        if (IsWithinLimit(chosen))
        {
            engine::log("randomValue %f puzzleDef %d %f", static_cast<double>(r), chosen->miID,
                        static_cast<double>(chosen->mfCurrentSpawnWeight));
            return chosen;
        }
        // Relies on miID being the kind's key in `weights`. If the second of 0.2, 0.5 and 0.3 is
        // ruled out, the others become 0.4 and 0.6. When nothing is left, the division is skipped
        // and the next round finds no kind.
        weights[chosen->miID] = 0.0f;
        float total = 0.0f;
        for (const auto& entry : weights)
            total += entry.second;
        if (total > 0.0f)
        {
            for (auto& entry : weights)
                entry.second /= total;
        }
    }
}

int PuzzleFactory::CountOnBoard(int puzzleId) const
{
    if (mpBoard == nullptr)
        return 0;
    const auto counts = mpBoard->CountPuzzlesById();
    const auto found = counts.find(puzzleId);
    return found != counts.end() ? found->second : 0;
}

// Kinds without a rule here are unlimited unless they are cooling down. The board's count and the
// pool's count are each held against the limit on their own.
bool PuzzleFactory::IsWithinLimit(const PuzzleDefinition* definition) const
{
    const int id = definition->miID;
    int onBoard = 0;
    int limit = 0;
    bool limited = true;
    if (definition->IsPuzzleIdIn251To253())
    {
        if (mpBoard != nullptr)
            onBoard = static_cast<int>(std::count_if(mpBoard->mvTurnObstacles.begin(), mpBoard->mvTurnObstacles.end(),
                                                     [](const Puzzle* piece) { return IsPirate(piece->GetPuzzleId()); }));
        const Profile* profile = Profile::GetInstance();
        // The three pirates share one place; 253 gets a limit of 0, and so is not drawn, once the
        // profile records the boss as defeated.
        limit = definition->IsPuzzleId253() && profile != nullptr && profile->DefeatedPirateBoss ? 0 : 1;
    }
    else if (definition->IsMap())
    {
        onBoard = mpBoard != nullptr && mpBoard->mbMapPresent ? 1 : 0;
        limit = 1;
    }
    else if (id == PuzzleIds::kLava)
    {
        onBoard = CountOnBoard(id);
        limit = Config::GetInstance()->miVarData18;
    }
    else if (id == PuzzleIds::kImmovable && mpBoard != nullptr && mpBoard->meBoardMode == 1)
    {
        // Pieces in the background, and on a farm board those still pending, count too, so the
        // total is held to the number of cells: 36 on a board of 6 by 6.
        onBoard = CountOnBoard(id) + static_cast<int>(mpBoard->mvBackgroundPuzzles.size());
        if (const auto* farm = dynamic_cast<const FarmBoard*>(mpBoard))
            onBoard += static_cast<int>(farm->mvPendingBackgroundPuzzles.size());
        limit = mpBoard->GetRowsCount() * mpBoard->GetColumnsCount();
    }
    else
    {
        limited = false;
    }

    if (mpBoard != nullptr)
    {
        // A running cooldown overrides the limit chosen above. With limit 0 even an empty board
        // fails, as 0 < 0 is false.
        const auto cooldown = mpBoard->mmPuzzleCooldownMap.find(id);
        if (cooldown != mpBoard->mmPuzzleCooldownMap.end() && cooldown->second != 0)
        {
            onBoard = CountOnBoard(id);
            limit = 0;
            limited = true;
        }
    }
    if (!limited)
        return true;
    return onBoard < limit && CountPooledOfKind(definition) < limit;
}

// Runs right after a map is made. True tells the caller that a chest was added as an extra piece;
// false means the pool did not grow, because a pooled piece became the chest or no chest was
// placed.
bool PuzzleFactory::RunMapStep(const PuzzleDefinition* map)
{
    mbMapEnabled = false;
    NormalizeProbabilities();
    if (miBoardMode == 3)
        return false;
    const int chestId = map->GetAssociatedChestID();
    const Config* config = Config::GetInstance();
    // A pack without the map's chest leaves a map with nothing to find rather than stop the game.
    if (config == nullptr || config->GetPuzzleDefinition(chestId) == nullptr)
    {
        engine::log("PuzzleFactory::RunMapStep map %d has no chest %d; none is placed", map->miID, chestId);
        return false;
    }
    if (ConvertPooledPuzzle(chestId))
        return false;
    AddPuzzleToPool(chestId, false);
    return true;
}

std::vector<Puzzle*> PuzzleFactory::CreatePuzzlesForColumns(const std::map<int, int>& counts, int forcedPuzzleId,
                                                            bool resultOfLongChain)
{
    std::vector<Puzzle*> scripted;
    int sum = 0;
    for (const auto& entry : counts)
    {
        for (int i = 0; i < entry.second; ++i)
        {
            // Without a tutorial, or when it has no usable piece for the column, the place is
            // counted in `sum` and filled by CreatePuzzles. For two pieces in column 0 and one in
            // column 3, with one scripted for column 0, `sum` is 2.
            const int id = mpTutorialDefinition != nullptr ? mpTutorialDefinition->popPuzzle(entry.first) : -1;
            const auto definition = id != -1 ? mmPuzzleDefinitions.find(id) : mmPuzzleDefinitions.end();
            if (definition == mmPuzzleDefinitions.end())
            {
                if (id != -1)
                    engine::log("PuzzleFactory: the tutorial's piece %d is not in the board's table", id);
                ++sum;
                continue;
            }
            Puzzle* piece = MakePuzzle(definition->second, resultOfLongChain, &scripted);
            // Binds the piece to its column for PopSpawnedPuzzle; the others keep the default -1
            // and can go to any column.
            piece->miColumn = entry.first;
        }
    }
    // Stops here because CreatePuzzles would end a one-batch spawning mode even for a count of 0.
    if (sum <= 0)
        return scripted;
    std::vector<Puzzle*> made = CreatePuzzles(sum, forcedPuzzleId, resultOfLongChain);
    made.insert(made.begin(), scripted.begin(), scripted.end());
    return made;
}

void PuzzleFactory::SetTutorialDefinition(PuzzleTutorialDefinition* definition)
{
    // Takes ownership and drops the previous definition; null ends the scripted pieces.
    mpTutorialDefinition.reset(definition);
}

// The piece also stays in the pool, so the result is a pointer to look at or adjust, not one to
// release.
Puzzle* PuzzleFactory::CreatePuzzle(int /*column*/, int puzzleId, bool resultOfLongChain)
{
    const std::vector<Puzzle*> made = CreatePuzzles(1, puzzleId, resultOfLongChain);
    return made.empty() ? nullptr : made.front();
}

// Pieces bound to the column go first, then the first unbound one. Pieces bound to other columns
// are not handed out, so the pool must hold a match or an unbound piece. The pool's reference
// passes to the caller.
Puzzle* PuzzleFactory::PopSpawnedPuzzle(int column)
{
    auto found = std::find_if(mdSpawnedPuzzles.begin(), mdSpawnedPuzzles.end(),
                              [column](const Puzzle* piece) { return piece->miColumn == column; });
    if (found == mdSpawnedPuzzles.end())
        found = std::find_if(mdSpawnedPuzzles.begin(), mdSpawnedPuzzles.end(),
                             [](const Puzzle* piece) { return piece->miColumn == -1; });
    ENGINE_ASSERT(found != mdSpawnedPuzzles.end() && "PuzzleFactory: no spawned puzzle left in pool to pop");
    Puzzle* piece = *found;
    mdSpawnedPuzzles.erase(found);
    return piece;
}

// Mode 0 draws by weight, 1 uses the target for one batch, and 2 keeps using it until the mode is
// set again. Modes 1 and 2 need a target that is in the table.
void PuzzleFactory::SetSpawningMode(int mode, int targetPuzzleId)
{
    miSpawningMode = mode;
    miTargetSpawning = targetPuzzleId;
}

void PuzzleFactory::SetMapEnabled(bool enabled, bool normalize)
{
    if (mbMapEnabled == enabled)
        return;
    mbMapEnabled = enabled;
    // Skipping this leaves the old weights in use until the next normalisation.
    if (normalize)
        NormalizeProbabilities();
}

bool PuzzleFactory::ConvertPooledPuzzle(int puzzleId)
{
    for (Puzzle* piece : mdSpawnedPuzzles)
    {
        const int id = piece->GetPuzzleId();
        // Special pieces and long-chain results must survive. The chosen piece changes in place,
        // so it keeps its spot in the pool and pointers already returned to it stay valid.
        if (IsMorpherId(id) || IsMapId(id) || IsChestId(id) || piece->mbResultOfLongChain)
            continue;
        piece->ChangeType(puzzleId);
        return true;
    }
    return false;
}

Puzzle* PuzzleFactory::AddPuzzleToPool(int puzzleId, bool resultOfLongChain)
{
    // Looks in Config rather than the board's table, so a chest can be added even when the ruleset
    // does not list it. Limits are not checked.
    const Config* config = Config::GetInstance();
    PuzzleDefinition* definition = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (definition == nullptr)
    {
        engine::log("PuzzleFactory::AddPuzzleToPool no definition of piece %d", puzzleId);
        return nullptr;
    }
    return MakePuzzle(definition, resultOfLongChain, nullptr);
}

int PuzzleFactory::CountPooledOfKind(const PuzzleDefinition* definition) const
{
    const int id = definition->miID;
    return static_cast<int>(std::count_if(mdSpawnedPuzzles.begin(), mdSpawnedPuzzles.end(), [id](const Puzzle* piece) {
        return SameLimitedKind(id, piece->GetPuzzleId());
    }));
}

std::mt19937& PuzzleFactory::GetShuffleGenerator()
{
    // Shared by all callers and default-seeded, so each run repeats the same sequence unless a
    // caller seeds it through the reference.
    static std::mt19937 generator;
    return generator;
}

void PuzzleFactory::ShufflePool()
{
    std::mt19937& generator = GetShuffleGenerator();
    const std::size_t count = mdSpawnedPuzzles.size();
    // Each position swaps with itself or a later one, which makes every order equally likely. With
    // an empty pool the loop does not run, so `count - 1` cannot wrap around.
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uniform_int_distribution<std::size_t> pick(i, count - 1);
        std::swap(mdSpawnedPuzzles[i], mdSpawnedPuzzles[pick(generator)]);
    }
    const auto firstMap = std::find_if(mdSpawnedPuzzles.begin(), mdSpawnedPuzzles.end(),
                                       [](const Puzzle* piece) { return IsMapId(piece->GetPuzzleId()); });
    const auto firstChest = std::find_if(mdSpawnedPuzzles.begin(), mdSpawnedPuzzles.end(),
                                         [](const Puzzle* piece) { return IsChestId(piece->GetPuzzleId()); });
    // Brings the first map ahead of the first chest, as the pool is searched from the front:
    // chest, other, map becomes map, other, chest.
    if (firstMap != mdSpawnedPuzzles.end() && firstChest != mdSpawnedPuzzles.end() && firstMap > firstChest)
        std::iter_swap(firstMap, firstChest);
}

bool PuzzleFactory::HasActivePuzzleOfGroup(int groupId) const
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* active = config != nullptr ? config->GetActivePuzzleOfGroup(groupId) : nullptr;
    // Being active in Config is not enough; this board's table must hold the kind too.
    return active != nullptr && mmPuzzleDefinitions.count(active->miID) > 0;
}
