#pragma once

#include "Board/Board.h"
#include "Board/PuzzleIds.h"
#include "Board/Ship.h"

#include "math/Vec2.h"

#include <functional>
#include <map>
#include <set>
#include <vector>


// The board of mode 3. Nothing falls on the sea: every cell a collection empties is refilled
// in place, and the ship sails along the chains that start at it.
class SeaBoard : public Board
{
public:
    static constexpr int kShipId = PuzzleIds::kShip;
    static constexpr int kSeaCoinId = 33;
    static constexpr int kSeaRuneId = 121;
    static constexpr int kTagLanding = 118;

    SeaBoard();
    ~SeaBoard() override;

    // Board virtuals.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    bool StartChain(engine::Touch* touch, engine::Event* event) override;
    std::set<int> GetConnectablePuzzleIds(int puzzleId) const override;
    std::set<int> GetAllLegalPuzzlesForChain(const std::vector<Puzzle*>& chain) const override;
    void ActualCollection(std::vector<Puzzle*>& chain, int moves, bool byPlayer) override;
    std::map<int, int> CountPuzzlesById() const override;
    std::vector<int> GetPuzzleIds() const override;
    // The splash stays off, whatever the caller asks.
    void SpawnNewPuzzle(Puzzle* piece, float delay) override;
    void SaveShip(BoardSave* save) override;
    void RestoreShip(BoardSave* save) override;
    void UndoShip(BoardSave* save) override;
    float FillBoard() override;
    void OnBoardBlocked() override;
    void HighlightFinalCollectionPuzzles() override;
    bool HasFinalCollectionPuzzles() const override;
    int GetRequiredChainLength(const std::vector<Puzzle*>& chain) const override;
    void HighlightConnectable(Puzzle* piece) override;
    void UpdateHighlights() override;
    bool AllowsNextLevelPuzzles() const override;
    // Where the chalk line shows the next piece: for a map chain, after the chest position.
    int GetNextLevelChainLength() const override;
    // The ship sets sail only with a ship move left.
    bool PassesSeaTest(Puzzle* piece) const override;
    // Only under the ship-moves rule do island moves keep the board going once the ship's are
    // used up; the ship then stays in port until a blocked board gives a move back.
    bool PlaysOnWithoutMoves() const override;

    // The first fill of a new board, then the ship on a shuffled plain cell.
    void StartFillBoard() override;
    void PlaceShip();
    virtual void SpawnNewPuzzle(Puzzle* piece, float delay, bool splash);
    // `skipCredit` also forces the special animation.
    void RemovePuzzle(Puzzle* piece, float duration, float delay, bool flag, bool skipCredit, bool withParticles,
                      PUZZLE_ID effectKind) override;
    int ChooseRemoveAnimation(Puzzle* piece, bool skipCredit) override;
    bool IsMapChainComplete() const override { return IsMapChainLongEnough(); }

    // Voyages.
    bool IsWithinShipRange(const Puzzle* piece) const;
    bool CanShipChainContinueWith(const Puzzle* last, const Puzzle* candidate) const;
    bool HasIslandMoveFor(const Puzzle* piece) const;
    bool HasMoveLeft() const;
    bool CanChainStartMove() const;
    void SetShipLocked(bool locked);
    // The sea lesson's flag: while set the ship wears the target look, until the first collection.
    void SetTutorialFlag(bool on);
    bool GetTutorialFlag() const { return mbTutorialFlag; }
    int GetShipRange() const;

    // Treasures, the bonus island, pirates.
    void ForceSpawnMap(int level) override;
    void ForceSpawnChest(int level);
    using Board::ForceSpawnChest;
    void SpawnBonusIsland();
    void SpawnChestOn(int level, Puzzle* piece);
    bool IsMapChainLongEnough() const;
    bool CanOpenChest() const;
    int GetPuzzlesForNextLevelCount() const;
    void ShootThePirate(Puzzle* pirate, Ship* ship);

    // Null when the ship's kind has no definition or its picture cannot be made.
    Ship* CreateShip(int column, int row);
    Puzzle* FindShip() const override { return mpShip; }

    // What opens the chest popup when a voyage reaches a chest; the board's chest handling
    // connects it.
    std::function<void()> mOpenChest;
    // The rest of a voyage that stopped on a chest, 0.2 s from now.
    void ContinueVoyage();

    Ship* mpShip = nullptr; // retained
    int miPuzzleBeneath = 0;
    std::vector<engine::Vec2> mvShipPath;
    std::vector<int> mvShipDirections;
    bool mbRefillWithBasePuzzles = false;

private:
    Ship* MakeShip() const;
    void PutIntoCell(Puzzle* piece, int column, int row);
    void EmptyCell(int column, int row);
    // The factory's oldest waiting piece; one is made when none waits.
    Puzzle* TakeWaitingPuzzle();
    void Splash(const engine::Vec2& boardPoint);
    void CollectMaps();
    float RunVoyage(const std::vector<Puzzle*>& chain);
    void OnPirateHit(Puzzle* pirate, const engine::Vec2& centre);
    void ReplaceDefeatedPirate(Puzzle* pirate);
    // The distinct kinds of a voyage in order, and the highest grade among them.
    void VoyageKinds(const std::vector<Puzzle*>& chain, std::vector<const Puzzle*>& kinds,
                     const PuzzleDefinition*& top) const;
    void PostShipMovement(const char* text);

    bool mbCollectedThisTouch = false;
    bool mbTutorialFlag = false;
    Puzzle* mpMapBecomingBase = nullptr;
};
