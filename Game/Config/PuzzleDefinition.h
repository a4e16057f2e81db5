#pragma once

#include "Config/PuzzleUnlockAction.h"

#include "text/Color3B.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class PuzzleConnectionRules;

namespace engine {
class Sprite;
}

// One kind of board piece, read from one row of the pieces table. Owned by Config for the whole
// run; boards, rule sets and workers change its run-time values in place.
class PuzzleDefinition
{
public:
    PuzzleDefinition();
    ~PuzzleDefinition();
    PuzzleDefinition(const PuzzleDefinition&) = delete;
    PuzzleDefinition& operator=(const PuzzleDefinition&) = delete;

    // Ids with a fixed meaning.
    bool IsChest() const { return (miID >= 103 && miID <= 120) || miID == 266; }
    bool IsMap() const { return miID >= 85 && miID <= 102; }
    bool IsDestroyer() const { return miID >= 79 && miID <= 81; }
    bool IsImmovable() const { return miID == 263; }
    bool IsPuzzleId263A() const { return miID == 263; }
    bool IsPuzzleId263B() const { return miID == 263; }
    bool IsChanger() const;
    bool IsTurnObstacle() const { return IsChanger() || IsDestroyer() || miID == 263; }
    bool IsPuzzleIdIn251To253() const { return miID >= 251 && miID <= 253; }
    bool IsPuzzleIdIn254To262() const { return miID >= 254 && miID <= 262; }
    bool IsPuzzleId36() const { return miID == 36; }
    bool IsPuzzleId38() const { return miID == 38; }
    bool IsPuzzleId253() const { return miID == 253; }
    bool IsPuzzleId23Or28() const { return miID == 23 || miID == 28; }
    bool IsPuzzleIdIn12To19Or37() const { return (miID >= 12 && miID <= 19) || miID == 37; }
    bool IsNotPuzzleId11Or37Or264() const { return miID != 11 && miID != 37 && miID != 264; }

    bool IsTier1() const { return miTier == 1; }
    bool IsTier6() const { return miTier == 6; }
    bool IsTier7() const { return miTier == 7; }
    bool IsSpecialTierOrPuzzle38() const;
    bool IsResearchable() const { return miResearchValue > 0; }
    // Researchable and not started in the profile; false without a profile.
    bool IsResearchPending() const;
    // False without a profile.
    bool IsVillageAvailable() const;
    bool HasFlag(std::int32_t mask) const { return (miPropertyMask & mask) > 0; }
    bool HasProperty(std::int32_t mask) const { return (miPropertyMask & mask) > 0; }
    bool AllowsActionParameter(int parameter) const { return !(miID == 253 && parameter == 14); }
    bool IsSameFamily(const PuzzleDefinition* other) const;

    // The sound that loops while pieces of the kind are on the board; 0 for none.
    int GetLoopingSoundId() const
    {
        if (miID == 246)
            return 93;
        if (IsPuzzleIdIn254To262())
            return 108;
        return miID == 263 ? 106 : 0;
    }
    // 1 farm, 2 mine, 3 sea; column 37 carries it.
    int GetBoardMode() const { return miColumn37Value; }
    int GetResearchValue() const { return miResearchValue; }
    int GetBonusType() const { return miBonusType; }
    int GetBonusValue() const { return miBonusValue; }
    int GetChainKey() const;
    // The set bits of the property mask, lowest first.
    std::vector<std::int32_t> GetFlagList() const;

    // Until the profile has researched a researchable kind fully, the table's values hold;
    // otherwise the regular values, which workers change.
    int GetResearchDependentValue1() const; // next-piece count
    int GetResearchDependentValue2() const; // minimum chain length
    int GetResearchDependentValue3() const; // pieces per resource
    int GetExperienceWithBonus() const { return WithExperienceBonus(miExperiencePerPiece); }
    int GetChainExperienceWithBonus() const { return WithExperienceBonus(miChainExperience); }

    int GetChestNumber() const;
    // Only for maps and chests respectively: other kinds stop the program.
    int GetAssociatedChestID() const;
    int GetAssociatedMapID() const;
    std::string GetOpenedChestPngName() const;
    std::string GetImageName() const;
    std::string GetSmallImageName() const;

    // Autoreleased sprites from the sprite-frame cache.
    engine::Sprite* CreateSprite(bool researchMark, bool hideWhenLocked, bool small, bool layered) const;
    // Needs the kind's object description.
    engine::Sprite* CreateLayeredSprite(const engine::Color3B& tint) const;
    // Silent while there is no sound manager.
    void PlayCollectSounds() const;

    // Whether this kind leads, along the active kinds of its next groups, to `puzzleId`.
    bool IsInLineOf(int puzzleId) const;
    bool IsInLineOfPuzzle28() const;
    bool IsInLineOfPuzzle23() const;

    void SetID(int id);
    void AddConnectablePuzzle(int puzzleId);
    void AddConnectableGroup(int groupId);
    void CopyConnectablePuzzles(const std::set<std::int32_t>& puzzleIds);
    void CopyConnectableGroups(const std::set<std::int32_t>& groupIds);
    // Clears the configured connection sets.
    void ClearConnectionRules();
    void SetMinChainLength(int length) { miMinChainLength = length; }
    void AddMinChainModifier(int delta) { miMinChainModifier += delta; }
    void SetDiscoveryChance(float chance);
    void AddPrice(int key, int amount);
    void AddDiscoverySource(int puzzleId);
    void AddExtraSound(int soundId);
    void AddProperty(std::int32_t bit);
    void UpdateSpawnWeight();

    static const std::set<int>& GetChestIDs();
    static int GetObstacleLinkedId(int puzzleId);
    static bool ContainsPuzzleOfGroup(int groupId, const std::map<int, std::unique_ptr<PuzzleDefinition>>& puzzles);

    // Fields, each filled by the table column noted.
    std::unique_ptr<PuzzleConnectionRules> mpConnectionRules; // 32 and 9, plus the board's
    std::int32_t miDisplayKind = 0;                           // 1
    std::string msImageFileName;                              // 5
    std::string msSecondText;
    std::vector<std::string> mvParticleNames;                 // 8
    std::int32_t miMainCollectSound = 0;                      // 7
    std::vector<std::int32_t> mvExtraCollectSounds;           // 7
    std::int32_t miID = 0;                                    // 0
    std::int32_t miClass = 0;                                 // 3
    std::string msNameKey;                                    // 4
    std::string msIdText;
    std::int32_t miGroupId = 0;                               // 2
    std::int32_t miNextGroupId = -1;                          // 11
    std::int32_t miNextPieceCountPreResearch = 0;             // 12
    std::int32_t miNextPieceCount = 0;                        // 12
    std::int32_t miMinChainLengthPreResearch = 0;             // 10
    std::int32_t miMinChainLength = -1;                       // 10
    std::int32_t miMinChainModifier = 0;
    std::int32_t miTier = -1;                                 // 15
    std::int32_t miResourceId = 0;                            // 13
    std::int32_t miPiecesPerResource = -1;                    // 14
    std::int32_t miPiecesPerResourcePreResearch = 0;          // 14
    std::int32_t miGoldPerPiece = 0;                          // 16
    std::int32_t miRunesPerPiece = 0;                         // 24
    std::int32_t miChainExperience = 0;                       // 17
    std::int32_t miExperiencePerPiece = 0;                    // 20
    std::int32_t miChestNumber = -1;                          // 21
    std::int32_t miVillageId = 0;                             // 41
    std::int32_t miPerKindBoardValue = 0;                     // 44
    std::int32_t miDisplayOrder = 0;                          // 31
    std::int32_t miBoardValue = 0;                            // 18
    std::int32_t miRarity = 0;                                // 26
    std::int32_t miBonusValue = 0;                            // 28
    std::int32_t miColumn37Value = 0;                         // 37
    std::int32_t miResearchValue = 0;                         // 29
    std::int32_t miDiscoveryCount = 0;
    std::int32_t miAlternativeNextGroupId = 0;                // 38
    bool mbAlternativeImage = false;                          // 6
    bool mbAnimated = false;                                  // 40
    // 0 picture, 1 looping animation, 2 held animation with a periodic extra.
    std::int32_t miAnimationMode = 0;                         // 40
    bool mbDirectionalImages = false;                         // 45
    bool mbHasObjectDescription = false;                      // 42
    bool mbHiddenUntilUnlocked = false;                       // 25
    bool mbHasParticles = false;                              // 8
    float mfCurrentSpawnWeight = 0.0f;
    std::array<float, 4> mafSeasonSpawnWeights{};             // written by the rule sets
    float mfChancePerMove = 0.0f;                             // 19
    float mfUnreadFloat = 1.0f;
    float mfDiscoveryChance = 0.0f;                           // 22
    std::int32_t miDiscoveryTargetId = 0;                     // 23
    std::int32_t miBonusType = 1;                             // 27
    std::map<std::int32_t, std::int32_t> mmPrices;            // 30
    std::vector<std::int32_t> mvDiscoverySources;
    std::vector<PuzzleUnlockAction> mvUnlockActions;          // 33
    std::vector<std::string> mvDescriptionKeys;               // 35
    std::int32_t miSeasonalImage = 0;                         // 36
    std::int32_t miUnlockKind = -1;                           // 39
    engine::Color3B mTintColor{255, 255, 255};             // 43
    std::int32_t miPropertyMask = 0;                          // 34
    // Moves the factory holds the kind back after a piece of it left the board.
    std::int32_t miCooldown = 0;                              // 46

private:
    int WithExperienceBonus(int amount) const;
    bool UsesPreResearchValues() const;
};
