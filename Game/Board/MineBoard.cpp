/*
 * Runs the mine's rules on top of the base board: the lights, the glittering ores and the
 * morphers, which are the pieces with ids 254 to 262. StartFillBoard fills the grid and may turn
 * one piece into a morpher. Later, ActualCollection removes the collected pieces, may have the
 * factory make a morpher and asks for the missing pieces, while FillBoard lets pieces fall.
 * mvMorphers lists the morpher pieces and mmMorphers keeps one record per morpher kind, without
 * which a morpher is not triggered. The light work depends on HasLights, so device class 2 goes
 * without it.
 */
#include "Board/MineBoard.h"

#include "Board/BoardSceneInterface.h"
#include "Board/MineLighting.h"
#include "Board/MineNormalMaps.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/MineralDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace {

constexpr int kTutorialMorpherKind = 11;
constexpr float kSpawnLightSeconds = 0.6f;
constexpr int kOres[] = {16, 18, 17, 14, 15, 19};

// rand() x 2^-31 in single precision, as every draw of the boards.
float UnitDraw()
{
    // Where RAND_MAX is 2^31 - 1, the largest draws round to exactly 1.0 in a float, so callers
    // can't count on a result below 1.
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

// Index ⌊r × (n − 1) + 0.5⌋ of a list of n.
std::size_t RoundedPick(std::size_t count)
{
    // With three entries, draws below 0.25 give 0, those below 0.75 give 1 and the rest give 2, so
    // the end entries come up half as often as the middle one. The list must not be empty: count -
    // 1 is unsigned and would wrap. Callers check this first.
    const float r = UnitDraw();
    const auto index = static_cast<std::size_t>(std::floor(r * static_cast<float>(count - 1) + 0.5f));
    return std::min(index, count - 1);
}

bool IsMorpher(const Puzzle* piece)
{
    return piece->GetPuzzleId() >= 254 && piece->GetPuzzleId() <= 262;
}

// Without settings the weakest class, as the pieces take it.
int DeviceClassFromSettings()
{
    const Settings* settings = Settings::GetInstance();
    return settings != nullptr ? settings->miModelClass : 2;
}

// Answers null when the event has no data or data of another type. The pointer leads into the
// event's own data, so it must not be kept after the event.
template <typename T>
const T* Payload(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data != nullptr ? &data->GetValue() : nullptr;
}

} // namespace

MineBoard::MineBoard()
{
    // HasLights reads this value, so it has to be set before Init and RegisterEvents ask.
    miDeviceClass = DeviceClassFromSettings();
    schedule(static_cast<engine::ScheduleSelector>(&MineBoard::OnGlitterTick), kGlitterInterval);
}

MineBoard::~MineBoard()
{
    unschedule(static_cast<engine::ScheduleSelector>(&MineBoard::OnGlitterTick));
    unschedule(static_cast<engine::ScheduleSelector>(&MineBoard::OnRecalculateTick));
    // Only names that Init loaded are in the list. The cache is shared, so a later board has to
    // load these images again.
    if (engine::Director* director = engine::Director::getInstance())
        if (engine::TextureCache* cache = director->getTextureCache())
            for (const std::string& name : mvNormalMapTextures)
                cache->removeTextureForKey(name);
    mvNormalMapTextures.clear();
}

bool MineBoard::Init(BoardSceneInterface* scene, int boardMode, GameRuleset* ruleset)
{
    // The base board comes first; when it fails, none of the mine's textures or callbacks are set
    // up.
    if (!Board::Init(scene, boardMode, ruleset))
        return false;
    // Looks the record up at each call instead of keeping a pointer, and leaves `out` untouched
    // when it answers false.
    mGetMorpherDefinition = [](int id, MorpherDefinition& out) {
        const Config* config = Config::GetInstance();
        const MineralDefinition* record = config != nullptr ? config->FindMineralDefinition(id) : nullptr;
        if (record == nullptr)
            return false;
        out = ToMorpherDefinition(*record);
        return true;
    };
    if (ruleset != nullptr)
    {
        // Cached already when the entry asked for them ahead; else decoded here.
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        for (const std::string& name : MineNormalMaps::NamesFor(*ruleset))
            if (cache->addImage(name) != nullptr)
                mvNormalMapTextures.push_back(name);
    }
    if (HasLights())
        for (const char* particle : {"Particles/lava_01_particle.plist", "Particles/lava_02_particle.plist",
                                     "Particles/lava_03_particle.plist"})
            CreateCachedParticle(GetParticleTemplateCache(), particle);
    return true;
}

// Copies just the ids a morpher needs later, so the result doesn't depend on the config's record
// staying alive.
MorpherDefinition MineBoard::ToMorpherDefinition(const MineralDefinition& record)
{
    MorpherDefinition definition;
    definition.miId = record.miId;
    definition.miTimeOutPuzzleId = record.miColumn3Value;
    definition.miCollectedPuzzleId = record.miColumn5Value;
    return definition;
}

// Without lights the three light events are not registered, which matches the check in
// HandleEvent.
void MineBoard::RegisterEvents()
{
    if (HasLights())
        for (MRWEventType type : {kMRWEventRecalculateLights, kMRWEventUpdateLights, kMRWEventLightDestroyed})
            registerForEvent(this, type);
    Board::RegisterEvents();
}

bool MineBoard::HandleEvent(const MRWEvent& event)
{
    if (HasLights())
    {
        switch (event.GetType())
        {
        case kMRWEventRecalculateLights:
            RecalculateLights();
            return true;
        case kMRWEventUpdateLights:
        {
            // A missing duration counts as 0, so the lights are still followed for 0.1 s.
            const float* duration = Payload<float>(event);
            const float seconds = duration != nullptr ? *duration : 0.0f;
            RecalculateEveryFrame();
            // The extra 0.1 s lets the per-frame updates outlast the announced duration. The last
            // recalculation comes after they stop, so the final state doesn't depend on when the
            // last frame fell. A duration of 0.5 stops them after 0.6 s.
            runAction(engine::Sequence::create(engine::DelayTime::create(seconds + 0.1f), engine::CallFunc::create([this] {
                StopRecalculatingEveryFrame();
                RecalculateLights();
            })));
            return true;
        }
        case kMRWEventLightDestroyed:
            // The pieces of the grid drop their pointer to the light that is going. The event is
            // not passed on to the base board, unlike the types in the default case.
            if (const auto* light = Payload<MineLight*>(event))
                for (const auto& column : mGrid)
                    for (Puzzle* piece : column)
                        if (piece != nullptr)
                            piece->RemoveLight(*light);
            return false;
        default:
            break;
        }
    }
    return Board::HandleEvent(event);
}

void MineBoard::RecalculateEveryFrame()
{
    // Given no interval, the scheduler calls the tick once per frame.
    schedule(static_cast<engine::ScheduleSelector>(&MineBoard::OnRecalculateTick));
}

void MineBoard::StopRecalculatingEveryFrame()
{
    unschedule(static_cast<engine::ScheduleSelector>(&MineBoard::OnRecalculateTick));
}

void MineBoard::OnRecalculateTick(float)
{
    RecalculateLights();
}

void MineBoard::OnGlitterTick(float)
{
    GlitterRandomOre();
}

void MineBoard::RecalculateLights() const
{
    MineLighting(*this).RecalculateLights();
}

void MineBoard::CollectNeighbourLights(Puzzle* piece) const
{
    MineLighting(*this).CollectNeighbourLights(piece);
}

void MineBoard::RestoreFromStateSave(BoardSave* save)
{
    // The base board puts the pieces back first, because the lights are worked out from the board
    // as it then stands.
    Board::RestoreFromStateSave(save);
    if (HasLights())
        RecalculateLights();
}

void MineBoard::UpdateGasColorizing(bool flag)
{
    // The lights are worked out after the base board has taken the flag, so they see the state it
    // leaves.
    Board::UpdateGasColorizing(flag);
    if (HasLights())
        RecalculateLights();
}


int MineBoard::GetTierIndex(int tier) const
{
    const BoardSceneInterface* bar = GetTimeBarScene();
    if (bar == nullptr)
        return 0;
    const std::vector<int>& ids = bar->GetTimeBarTierIds();
    const auto found = std::find(ids.begin(), ids.end(), tier);
    // An absent tier gives 0, the same answer as the first tier of the list; callers can't tell
    // the two apart.
    return found != ids.end() ? static_cast<int>(found - ids.begin()) : 0;
}

int MineBoard::ConvertTimeToTierTime(int time, int tier) const
{
    const int currentTime = time;
    const int currentTier = tier;
    ENGINE_ASSERT(currentTime >= 0 && currentTier >= 1);
    const BoardSceneInterface* bar = GetTimeBarScene();
    if (bar == nullptr)
        return currentTime;
    const std::vector<int>& lengths = bar->GetTimeBarTierLengths();
    // The limit keeps the loop inside the lengths when the bar lists more tiers than lengths.
    const int before = std::min(GetTierIndex(currentTier), static_cast<int>(lengths.size()));
    int result = currentTime;
    // Takes off the lengths of the tiers before this one. With lengths 10 and 12, time 14 in the
    // second tier becomes 14 - 10 = 4. Without a time bar the time is answered unchanged.
    for (int i = 0; i < before; ++i)
        result -= lengths[static_cast<std::size_t>(i)];
    return result;
}

int MineBoard::GetTierMoves(int tier, int lastTier) const
{
    const MineParameters* params = mpGameRuleset != nullptr ? mpGameRuleset->GetMineParams() : nullptr;
    if (params == nullptr)
        return 0;
    // When the bar's list ends with tier 1, the length comes from its own field and not from the
    // per-tier array.
    if (lastTier == 1)
        return params->miFirstTierMoves;
    const int index = GetTierIndex(tier);
    // A position past the end of the array gives 0, which ShouldAddMorpher reads as a tier that
    // gets no morpher.
    return index < static_cast<int>(params->maiTierMoves.size()) ? params->maiTierMoves[static_cast<std::size_t>(index)] : 0;
}

// Decides in three stages: the board's own roll from FinishFirstFill, the tier's choice, and a
// chance that grows with each move of the tier. It draws random numbers and may set
// mbMorpherTierChosen, so asking twice is not the same as asking once.
bool MineBoard::ShouldAddMorpher()
{
    const BoardSceneInterface* bar = GetTimeBarScene();
    if (!mbMorpherRolled || bar == nullptr || bar->GetTimeBarTierIds().empty())
        return false;
    const int lastTier = bar->GetTimeBarTierIds().back();
    const int tier = bar->GetTimeBarCurrentTier();
    const int time = ConvertTimeToTierTime(bar->GetTimeBarMovesUsed(), tier);
    // The tier is chosen or passed over at its first move only. The last tier is taken without a
    // draw, the others in about three cases out of ten.
    if (!mbMorpherTierChosen && time == 0)
        mbMorpherTierChosen = tier == lastTier || UnitDraw() <= 0.3f;
    if (!mbMorpherTierChosen || mbHasMorphers)
        return false;
    const int length = GetTierMoves(tier, lastTier);
    // A tier without moves never gets its morpher.
    if (length <= 0)
        return false;
    // The last move of a chosen tier needs no draw. In a tier of 10 moves, time 0 has a chance of
    // 1/10, time 4 has 5/10, and time 9 is certain.
    if (time + 1 == length)
        return true;
    return UnitDraw() <= static_cast<float>(time + 1) / static_cast<float>(length);
}

std::vector<const MineralDefinition*> MineBoard::FilterMorphersByRuleset(const std::vector<const MineralDefinition*>& records) const
{
    std::vector<const MineralDefinition*> kept;
    if (mpGameRuleset == nullptr)
        return kept;
    // Mode 2 is the mine. A record stays only if the ruleset uses its piece kind there; without a
    // ruleset none stays.
    const std::map<int, PuzzleDefinition*> kinds = mpGameRuleset->GetPuzzleDefinitionsForMode(2);
    for (const MineralDefinition* record : records)
        if (record != nullptr && kinds.count(record->miPuzzleId) > 0)
            kept.push_back(record);
    return kept;
}

// Takes the current tier's records, keeps those the ruleset allows and draws one, unless the
// profile asks for the tutorial's morpher.
const MineralDefinition* MineBoard::ChooseMorpherRecord()
{
    const BoardSceneInterface* bar = GetTimeBarScene();
    const Config* config = Config::GetInstance();
    if (bar == nullptr || config == nullptr)
        return nullptr;
    std::vector<const MineralDefinition*> records = config->GetMineralDefinitionsOf(bar->GetTimeBarCurrentTier());
    // The table keeps no order of its own: the record ids give one.
    std::sort(records.begin(), records.end(),
              [](const MineralDefinition* a, const MineralDefinition* b) { return a->miId < b->miId; });
    records = FilterMorphersByRuleset(records);
    if (records.empty())
        return nullptr;
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr && profile->ShouldSpawnTutorialMorpher)
    {
        // The request is used up here even if no record matches, and the ordinary draw below then
        // decides. It survives only when the list was empty and the method had already left.
        profile->ShouldSpawnTutorialMorpher = false;
        const auto tutorial = std::find_if(records.begin(), records.end(), [](const MineralDefinition* record) {
            return record->miColumn4Value == kTutorialMorpherKind;
        });
        if (tutorial != records.end())
            return *tutorial;
    }
    return records[RoundedPick(records.size())];
}

void MineBoard::FinishFirstFill()
{
    const Config* config = Config::GetInstance();
    const float chance = config != nullptr ? config->GetMineStartChance() : 0.0f;
    // A chance of 0 is tested by itself because a draw of exactly 0 would pass the comparison. The
    // result holds for the later collections too, since ShouldAddMorpher refuses when it is false.
    mbMorpherRolled = chance != 0.0f && UnitDraw() <= chance;
    if (ShouldAddMorpher())
    {
        if (const MineralDefinition* record = ChooseMorpherRecord())
        {
            std::vector<Puzzle*> targets;
            for (int column = 0; column < GetColumnsCount(); ++column)
                for (int row = 0; row < GetRowsCount(); ++row)
                {
                    Puzzle* piece = GetPuzzle(column, row);
                    const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
                    // Chests and maps must keep their kind, so they can't be turned into the
                    // morpher.
                    if (kind != nullptr && !kind->IsChest() && !kind->IsMap())
                        targets.push_back(piece);
                }
            if (!targets.empty())
            {
                Puzzle* piece = targets[RoundedPick(targets.size())];
                // The type changes first, because RecordMorpher reads the looping sound from the
                // piece's new definition.
                piece->ChangeType(record->miPuzzleId);
                piece->ResetObstacleState();
                RecordMorpher(piece);
                // emplace leaves a record already stored for this kind in place.
                mmMorphers.emplace(record->miPuzzleId, ToMorpherDefinition(*record));
            }
        }
    }
    if (HasLights())
        RecalculateLights();
}

// Picks one unlocked ore kind and makes all its pieces in the grid glitter, in a wave across the
// board.
void MineBoard::GlitterRandomOre()
{
    const Profile* profile = Profile::GetInstance();
    std::vector<int> ores;
    for (int id : kOres)
        if (profile != nullptr && profile->IsPuzzleUnlocked(id))
            ores.push_back(id);
    // With a single unlocked ore about half of the ticks are skipped, so the same pieces don't
    // glitter every 4 seconds.
    if (ores.size() == 1 && UnitDraw() > 0.5f)
        return;
    if (ores.empty())
        return;
    const int id = ores[static_cast<std::size_t>(std::rand()) % ores.size()];
    const int rows = GetRowsCount();
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < rows; ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            // The delay grows to the right and downwards, as higher rows stand higher on the
            // board. With 6 rows, a piece in column 2, row 4 waits 0.6 + 0.6 = 1.2 s.
            if (piece != nullptr && piece->GetPuzzleId() == id)
                piece->Glitter(static_cast<float>(column) * 0.3f + static_cast<float>(rows - row) * 0.3f);
        }
}

void MineBoard::StartFillBoard()
{
    Board::StartFillBoard();
    // FinishFirstFill goes first, so the record it chose is the one stored for its kind;
    // GiveMorpherRecords then serves only kinds that still have none.
    FinishFirstFill();
    GiveMorpherRecords();
}

void MineBoard::RecordMorpher(Puzzle* piece)
{
    mbHasMorphers = true;
    // A piece is listed once even if it is recorded again.
    if (std::find(mvMorphers.begin(), mvMorphers.end(), piece) == mvMorphers.end())
        mvMorphers.push_back(piece);
    AudioManager* audio = AudioManager::GetInstance();
    const int sound = piece->GetDefinition() != nullptr ? piece->GetDefinition()->GetLoopingSoundId() : 0;
    // Several morphers with the same sound share one loop. Sound id 0 means there is none.
    if (audio != nullptr && sound != 0 && !audio->IsSoundPlaying(sound))
        audio->PlaySound(sound, true, 0.0f, 1.0f);
}

void MineBoard::SpawnPuzzlesAtTopOfColumn(int count, int column)
{
    Board::SpawnPuzzlesAtTopOfColumn(count, column);
    AfterSpawnAtTopOfColumn();
}

void MineBoard::AfterSpawnAtTopOfColumn()
{
    if (!HasLights())
        return;
    RecalculateEveryFrame();
    // The per-frame updates have to be stopped here, or they would go on after the pieces have
    // landed. The 0.6 s outlasts the 0.45 s of FillBoard's fall.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSpawnLightSeconds),
                                       engine::CallFunc::create([this] { StopRecalculatingEveryFrame(); })));
}

// Moves the piece to its lowest free cell in the grid at once and lets its picture follow over
// `seconds`. A piece that can't fall is left alone.
void MineBoard::SpawnNewPuzzle(Puzzle* piece, float seconds)
{
    ENGINE_ASSERT(piece != nullptr);
    const int column = piece->miColumn;
    // The old row is read before DropIntoGap, which changes the piece's miRow; the target row is
    // read after it.
    const int row = piece->miRow;
    const int drop = DropIntoGap(piece);
    if (drop == 0)
        return;
    const int target = piece->miRow;
    piece->HideWhileAboveScreenTop();
    mbPieceMoved = true;

    const engine::Vec2 to(piece->getPosition().x, GetCellPosition(column, target).y);
    // The row, not the height: a closed-up grid's bottom row stands a little below the area's edge.
    ENGINE_ASSERT(target >= 0);
    engine::Action* fall = engine::EaseSineInOut::create(engine::MoveTo::create(seconds, to));
    fall->setTag(kTagFall);
    piece->runAction(fall);

    // Only a piece that leaves the top row calls for new ones, since gaps left lower down are for
    // the pieces above. With 6 rows, a piece that drops 2 from row 5 brings two new pieces to its
    // column.
    if (row == GetRowsCount() - 1)
    {
        SpawnPuzzlesAtTopOfColumn(drop, column);
    }
}

float MineBoard::FillBoard()
{
    const float seconds = FallIntoGaps(kFallSeconds);
    // The fall can bring new morphers from the factory, so the records are completed after it.
    GiveMorpherRecords();
    return seconds;
}

void MineBoard::GiveMorpherRecords()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    for (const Puzzle* morpher : mvMorphers)
    {
        const int id = morpher->GetPuzzleId();
        // One record serves every morpher of a kind, and a stored one is not replaced.
        if (mmMorphers.count(id) > 0)
            continue;
        // The first mineral of the kind, by tier and then by id.
        for (int tier = 1; tier <= 4 && mmMorphers.count(id) == 0; ++tier)
        {
            std::vector<const MineralDefinition*> records = config->GetMineralDefinitionsOf(tier);
            std::sort(records.begin(), records.end(),
                      [](const MineralDefinition* a, const MineralDefinition* b) { return a->miId < b->miId; });
            for (const MineralDefinition* record : records)
                if (record != nullptr && record->miPuzzleId == id)
                {
                    mmMorphers.emplace(id, ToMorpherDefinition(*record));
                    break;
                }
        }
    }
}

void MineBoard::OnBoardBlocked()
{
    // The morphers go with the ordinary pieces (they change at the morpher step, as a chain's
    // morpher does): the collections add morphers, and a board they fill would block for good.
    std::vector<Puzzle*> pieces;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            // Maps, chests and pieces of id 38 stay, and so do morphers without a record, which
            // ActualCollection could not trigger.
            if (kind == nullptr || kind->IsMap() || kind->IsChest() || piece->GetPuzzleId() == 38 ||
                (IsMorpher(piece) && mmMorphers.count(piece->GetPuzzleId()) == 0))
                continue;
            pieces.push_back(piece);
        }
    // With 0 moves used, clearing a blocked board does not advance miMovesMade.
    ActualCollection(pieces, 0, false);
}

// Works in a fixed order: announce, note the columns, remove or trigger, count the gaps, perhaps
// make a morpher, then refill. Nothing happens for an empty list, and then the moves are not
// counted either.
void MineBoard::ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain)
{
    if (pieces.empty())
        return;
    miMovesMade += movesUsed;
    AnnounceCollection(pieces, movesUsed, byChain);

    // Columns as the pieces stood before they left.
    std::vector<int> columns;
    columns.reserve(pieces.size());
    for (const Puzzle* piece : pieces)
        columns.push_back(piece->miColumn);

    // Triggered morphers stay in their cells: no piece comes for them.
    std::set<const Puzzle*> staying;
    std::set<int> soundsPlayed;
    for (Puzzle* piece : pieces)
    {
        // Each kind sounds once per collection, however many of its pieces are in the list.
        if (soundsPlayed.insert(piece->GetPuzzleId()).second)
            PlayCollectSounds(piece);
        if (!IsMorpher(piece))
        {
            RemovePuzzle(piece, 0.2f, 0.0f, false, false, true, 0);
        }
        else
        {
            // It stays: the morpher step changes it when it has its record.
            staying.insert(piece);
            if (mmMorphers.count(piece->GetPuzzleId()) > 0)
                piece->mbMorpherTriggered = true;
        }
    }

    std::map<int, int> perColumn;
    int turning = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        if (staying.count(pieces[i]) > 0)
            continue;
        // A piece turning into a new one is counted apart from the columns, so its column is not
        // offered to the morpher as freed. The flag is read after the removals, because
        // RemovePuzzle comes before this count.
        if (pieces[i]->mbTurningIntoNewPiece)
            ++turning;
        else
            ++perColumn[columns[i]];
    }

    // Asked once per collection, after the gaps are known, because the new morpher needs a column
    // that has lost a piece.
    if (ShouldAddMorpher())
    {
        const MineralDefinition* record = ChooseMorpherRecord();
        std::vector<int> freed;
        for (const auto& entry : perColumn)
            if (entry.second != 0)
                freed.push_back(entry.first);
        if (record != nullptr && !freed.empty())
        {
            // The draw is over the columns, so one with three gaps is no likelier than one with a
            // single gap.
            const int column = freed[RoundedPick(freed.size())];
            if (Puzzle* made = mpPuzzleFactory->CreatePuzzle(column, record->miPuzzleId, false))
                mmMorphers.emplace(made->GetPuzzleId(), ToMorpherDefinition(*record));
        }
    }

    // The queue is read after the morpher was made, so a piece that call queued is not requested
    // twice. One turning piece, three gaps and one queued piece give 1 - 1 + 3 = 3. The cast keeps
    // the subtraction signed, as the queue may be longer than `turning`.
    int missing = turning - static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size());
    for (const auto& entry : perColumn)
        missing += entry.second;
    RefillPoolAndSpawn(missing);
}
