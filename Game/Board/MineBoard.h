#pragma once

#include "Board/Board.h"

#include <string>
#include <vector>

struct MineralDefinition;

// The board of the mine (mode 2): a 6 x 6 grid whose moves fall into tiers, lit by the pieces
// that carry a light, with glittering ores and at most one hidden morpher.
class MineBoard : public Board
{
public:
    static constexpr int kTagFall = 118;
    static constexpr float kFallSeconds = 0.45f;
    static constexpr float kGlitterInterval = 4.0f;

    MineBoard();
    ~MineBoard() override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain) override;
    void RestoreFromStateSave(BoardSave* save) override;
    bool Init(BoardSceneInterface* scene, int boardMode, GameRuleset* ruleset) override;
    void SpawnNewPuzzle(Puzzle* piece, float seconds) override;
    float FillBoard() override;
    void OnBoardBlocked() override;
    void UpdateGasColorizing(bool flag) override;
    float ProcessBackgroundPuzzle(Puzzle*, Puzzle*, float) override { return 0.0f; }

    // The base board's first fill, then the morpher and the lights.
    void StartFillBoard() override;
    // The base board's spawn, then the lights kept up while the new pieces fall.
    void SpawnPuzzlesAtTopOfColumn(int count, int column) override;
    // The steps of the first fill after the base board's own.
    void FinishFirstFill();
    // Every frame for the 0.6 s the spawned pieces take to fall.
    void AfterSpawnAtTopOfColumn();

    // Moves into the current tier; the tier's first move is 0.
    int ConvertTimeToTierTime(int time, int tier) const;
    // The tier's position in the time bar's list, 0 when absent.
    int GetTierIndex(int tier) const;
    int GetTierMoves(int tier, int lastTier) const;
    void RecalculateLights() const;
    void CollectNeighbourLights(Puzzle* piece) const;
    void GlitterRandomOre();
    bool ShouldAddMorpher();
    std::vector<const MineralDefinition*> FilterMorphersByRuleset(const std::vector<const MineralDefinition*>& records) const;
    // The morpher record for the current tier, null when none may be placed.
    const MineralDefinition* ChooseMorpherRecord();
    // What the morpher step needs of a record.
    static MorpherDefinition ToMorpherDefinition(const MineralDefinition& record);

    bool mbMorpherRolled = false;
    bool mbMorpherTierChosen = false;
    std::vector<std::string> mvNormalMapTextures;
    int miMovesMade = 0;

private:
    // Joins the board's morphers; the morphers' looping sound starts.
    void RecordMorpher(Puzzle* piece);
    // A morpher the factory brought takes its record from the minerals table, or it would never
    // change and the morphers would fill the board.
    void GiveMorpherRecords();
    void OnGlitterTick(float dt);
    void OnRecalculateTick(float dt);
    // Every frame from now until StopRecalculatingEveryFrame.
    void RecalculateEveryFrame();
    void StopRecalculatingEveryFrame();
    bool HasLights() const { return miDeviceClass != 2; }
};
