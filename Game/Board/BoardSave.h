#pragma once

#include "Foundation/ISerializable.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One grid cell of a snapshot.
struct PuzzleSave
{
    std::int32_t puzzleId = 0;
    bool isObstacleActive = false;
    bool isObstacleGroup = false;
    bool isPoisoned = false;
    bool isAlreadyTicked = false;
    bool isAlreadyFired = false;
    bool wasActivatedThisTurn = false;
    bool isResultOfLongChain = false;
    bool isLastPuzzle = false;
    std::int32_t obstacleCounter = 0;
    std::int32_t power = 0;

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);
};

struct PresentSave
{
    std::int32_t puzzleId = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);
};

// Its key is "puzzleID", unlike a present's: older entries carry it so.
struct BackgroundPuzzleSave
{
    std::int32_t puzzleID = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);
};

struct TreasureSave
{
    std::int32_t chestDefinitionId = 0;
    std::int32_t treasureDefinitionId = 0;
    std::int32_t collectionDefinitionId = 0;
    bool isMapPresent = false;
    bool isChestPresent = false;

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);
};

struct ShipSave
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t direction = 0;
    std::int32_t puzzleBeneath = 0;

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);
};

// The snapshot of a board between two moves, kept for undo, for resuming it and, as the kept
// board, for the next visit of its village. Entries written by one version are read by the
// next, so the JSON keys, types and order never change.
class BoardSave : public ISerializable
{
public:
    static constexpr int kNoVillageId = 999999999;

    BoardSave(bool previousMove, bool useCache);

    // Takes every field of `gathered` but use cache, the ship and the offers; the offer list
    // starts empty, since purchases made before this snapshot are already in its balances.
    void SetState(const BoardSave& gathered, bool previousMove);
    void SetShip(std::pair<int, int> cell, std::pair<int, int> directionAndBeneath);
    void AddInAppDefinition(std::int32_t inAppId) { mvInAppDefinitions.push_back(inAppId); }

    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    void Deserialize(const rapidjson::Value& object);
    // The printed JSON of the snapshot.
    std::string ToText() const;

    // Failure when the archive refuses the entry.
    SaveLoadOperationStatus Save() override;
    // FileNotFound for an empty or missing entry, Failure for text that is no JSON object; the
    // record is then left as it was.
    SaveLoadOperationStatus Load() override;
    SaveLoadOperationStatus SaveKeptBoard(int boardMode, int villageId);
    SaveLoadOperationStatus LoadKeptBoard(int boardMode, int villageId);
    static bool DoesKeptBoardExist(int boardMode, int villageId, bool useCache);
    static bool RemoveKeptBoard(int boardMode, int villageId, bool useCache);
    static std::string KeptBoardEntryName(int boardMode, int villageId);

    std::string GetEntryName() const { return mbPreviousMove ? "Board/prevBoard.mrw" : "Board/currBoard.mrw"; }

    bool mbCleared = true;
    bool mbPreviousMove = false;
    bool mbMorphersPresent = false; // not saved
    bool mbBonusIslandSpawned = false;
    bool mbBonusIslandJustSpawned = false;
    std::vector<PuzzleSave> mvPuzzles; // column by column
    std::vector<PresentSave> mvPresents;
    std::vector<BackgroundPuzzleSave> mvBackgroundPuzzles;
    std::map<int, int> mmFreeMovesDone;
    std::map<int, int> mmPuzzlesFreeMoves;
    std::int32_t miGold = 0;
    std::int32_t miCoinsSpentOnTools = 0; // not saved
    std::int32_t miRunes = 0;
    std::int32_t miRunesSpentOnTools = 0; // not saved
    std::int32_t miMoves = 0;
    std::int32_t miMaxMoves = 0;
    std::int32_t miMaxMineMoves = 0;
    std::int32_t miIslandMoves = 0;
    std::int32_t miMaxIslandMoves = 0;
    std::int32_t miMovesMultiplier = 0;
    std::vector<std::int32_t> mvSeasonsLengths;
    std::vector<std::int32_t> mvSeasonsIndices;
    std::int32_t miCurrentSeason = 0;
    std::int32_t miMineMovesExtensions = 0;
    std::int32_t miExperienceGained = 0;
    std::int32_t miPuzzlesCollected = 0;
    std::map<int, int> mmToolsQuantities;
    std::map<int, int> mmCollectiblesQuantities;
    std::map<int, int> mmResourcesQuantities;
    TreasureSave mTreasure;
    std::map<int, int> mmMorphers;
    std::int32_t meSpawningMode = 0;
    std::int32_t meSpawningType = 0;
    std::int32_t meQueuedChest = 0;
    ShipSave mShip;
    std::vector<std::int32_t> mvInAppDefinitions;
    std::map<int, int> mmResearchProgress;
    std::map<int, int> mmPuzzleCooldownMap;
    bool mbUseCache = false; // not saved
    std::int32_t miPrevNextPuzzleGroup = -1;

private:
    SaveLoadOperationStatus WriteEntry(const std::string& name);
    SaveLoadOperationStatus ReadEntry(const std::string& name);
};
