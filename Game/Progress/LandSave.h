#pragma once

#include "Config/BonusDropInfo.h"
#include "Foundation/ISerializable.h"
#include "Progress/LandSpotState.h"

#include "text/Color3B.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CastleEntityDefinition;
class LandDefinition;
class VillageDefinition;

// The player's state of one land of the kingdom map: which castle entities stand on which
// decoration spots, the land's spot states, bonus drops, the caravan's way, the castle's
// colours. Owned by its land; saved as "Land/" + the land's name + ".mrw".
class LandSave : public ISerializable
{
public:
    // Keeps `land` (its owner); the castle colours start at the paint table's defaults.
    explicit LandSave(const LandDefinition* land);
    ~LandSave() override;
    LandSave(const LandSave&) = delete;
    LandSave& operator=(const LandSave&) = delete;

    SaveLoadOperationStatus Serialize();
    // 1 without an entry (every configured spot then reads -1), 3 when it is not JSON.
    SaveLoadOperationStatus Deserialize();
    SaveLoadOperationStatus Save() override { return Serialize(); }
    SaveLoadOperationStatus Load() override { return Deserialize(); }
    std::string GetEntryName() const;
    // The entry's text as Serialize writes it.
    std::string BuildSaveText() const;

    // Empties what the reader fills; colours, rune spots and content-gating marks stay.
    void Clear();
    // Forgets everything recorded for the player; the colours stay.
    void Reset();
    bool IsLoaded() const { return mbLoaded; }

    // Built castle entities that count towards the next castle's price: those the
    // configuration knows and whose price is not fixed.
    std::int32_t CountBuiltCastles() const;
    // Placed entities that are not castle parts.
    std::int32_t GetPlacedDecorationCount() const;

    // Scripted actions of the villages, each village's list run once.
    void ApplyVillageUnlockActions(VillageDefinition* village);
    void ApplyVillageCompletionActions(VillageDefinition* village);
    // 67 switches the castle menu, 68 unlocks a castle entity; a few ids are someone else's.
    bool runAction(int actionId, float value);
    void UnlockCastleEntity(int castleEntityId) { msUnlockedCastleEntities.insert(castleEntityId); }
    bool IsCastleEntityUnlocked(int castleEntityId) const { return msUnlockedCastleEntities.count(castleEntityId) > 0; }
    bool IsCastleMenuUnlocked() const { return mbCastleMenuUnlocked; }

    // Decoration spots and what stands on them.
    void AddDecorToSpot(int spotId, int castleEntityId);
    std::int32_t GetDecorCount(std::int32_t castleEntityId) const;
    void SetDecorCount(std::int32_t castleEntityId, std::int32_t count);
    bool HasDecor(int castleEntityId) const { return GetDecorCount(castleEntityId) > 0; }
    // Null when the spot has no list.
    const std::vector<int>* GetSpotHistory(int spotId) const;
    bool HasSpotHistory(int spotId) const;
    // -1 for an empty spot.
    int GetSpotCurrentDecor(int spotId) const;
    bool IsDecorOnAnySpot(int castleEntityId) const;
    // Every spot's list, spots in ascending order.
    std::vector<int> GetAllSpotHistories() const;
    bool CanPlaceOnSpot(const CastleEntityDefinition* entity, int spotId) const;

    // Decorations that may be bought.
    void RefreshAvailableDecors();
    const std::vector<CastleEntityDefinition*>& GetAvailableDecors() const { return mvAvailableDecors; }
    bool HasRequiredDecors(const CastleEntityDefinition* entity) const;
    bool CanPlaceDecor(const CastleEntityDefinition* entity) const;
    bool HasResourcesFor(const CastleEntityDefinition* entity) const;
    bool HasBuyableDecor(bool checkPrice) const;

    // Land spots and flags. A state of -1 erases the spot's entry.
    int GetSpotState(int spotId) const;
    LandSpotState getSpotState(int spotId) const { return static_cast<LandSpotState>(GetSpotState(spotId)); }
    void SetSpotState(int spotId, int state);
    void UnlockSpotByRunes(int spotId) { msSpotsUnlockedByRunes.insert(spotId); }
    bool IsSpotUnlockedByRunes(int spotId) const { return msSpotsUnlockedByRunes.count(spotId) > 0; }
    bool HasShownContentGating(int id) const;
    void SetShownContentGating(int id, bool value) { mmContentGatingShown[id] = value; }

    // Once per load of the active village's land: castles of old saves stood their parts on
    // other spots; the parts are removed and the castle rebuilt from entity 1.
    void ApplyFixFor1_5_0();

    const LandDefinition* GetLand() const { return mpLand; }

    // Castle entity id -> number placed; saved as "DecorsCounts".
    std::map<std::int32_t, std::int32_t> mmDecorsCounts;
    // Decoration spot id -> castle entities placed there, oldest first.
    std::map<int, std::vector<int>> mmSpotsDecorsHistory;
    // Land spot id -> state.
    std::map<int, int> mmSpotsStates;
    std::map<int, bool> mmContentGatingShown;
    // Owned; read and written by the kingdom map.
    std::vector<std::unique_ptr<BonusDropInfo>> mvBonusDrops;
    int miCurrentObstacleIndex = -1;
    int miTravellingToSpot = -1;
    engine::Color3B mCastleRoofColor;
    engine::Color3B mCastleWallsColor;
    std::set<int> msSpotsUnlockedByRunes;
    // Not saved: the bottom bar's castle button works once village 2 has been started.
    bool mbCastleButtonEnabled = false;

private:
    void applyActions(VillageDefinition* village, bool completion);

    const LandDefinition* mpLand; // the owner
    bool mbLoaded = false;
    std::set<const VillageDefinition*> msVillagesUnlockActionsRun;
    std::set<const VillageDefinition*> msVillagesCompletionActionsRun;
    std::vector<CastleEntityDefinition*> mvAvailableDecors;
    std::set<int> msUnlockedCastleEntities;
    bool mbCastleMenuUnlocked = false;
};
