#pragma once

#include "support/BareSave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class Config;
class VillageDefinition;

namespace testsupport {

// A small board content pack written as the game's own tables into a bundle of its own and
// loaded through both configuration passes:
//
//   farm (mode 1)  pieces 1 and 21 (group 100, 1 named), 2 (group 101), map 85 (chest number 1,
//                  group 1001), chest 103 (group 1101), immovable 263 (cooldown 4), wild 269   set 1
//   mine (mode 2)  pieces 16 and 17 (group 120, 16 named), morpher 254, lava 264   set 2
//   sea  (mode 3)  pieces 23 (group 130), 28 (group 131), pirate 251            set 3;
//                  map 87 (group 3001) and chest 105 (group 3101), chest number 1, in no set
//
// The ship 38 and the present 245 are in no set (boards add them themselves). Every special
// piece but the map and the chest is the only member of the group of its own id. Village 1 owns the three
// parameter records (values below) and a village ruleset with the three sets loaded. Chest 1
// serves (chest number 1, farm); treasures 1 and 2 are its rewards. Tools 1003, 1018 and 1039
// differ in priority; building 4 and worker 2100 are there for availability counts.
struct BoardContent
{
    // Pieces.
    static constexpr int kWheat = 1;       // group 100, resource 1, min chain 3, gold 2, joins 269
    static constexpr int kWheat2 = 21;     // group 100
    static constexpr int kCarrot = 2;      // group 101, resource 2, collect-for-free 1
    static constexpr int kIron = 16;       // group 120, resource 3, jump probability 0.25
    static constexpr int kSilver = 17;     // group 120
    static constexpr int kSeaLine23 = 23;  // group 130
    static constexpr int kSeaLine28 = 28;  // group 131
    static constexpr int kMap = 85;
    static constexpr int kChest = 103;
    // The boards find a level-n map in group 1000 x mode + n and its chest in 1000 x mode + 100 + n.
    static constexpr int kMapGroup = 1001;
    static constexpr int kChestGroup = 1101;
    // The sea's level-1 map and chest, in no set: only a tool brings them.
    static constexpr int kSeaMap = 87;
    static constexpr int kSeaChest = 105;
    static constexpr int kSeaMapGroup = 3001;
    static constexpr int kSeaChestGroup = 3101;
    static constexpr int kPirate = 251;
    static constexpr int kMorpher = 254;
    static constexpr int kImmovable = 263;
    static constexpr int kLava = 264;
    static constexpr int kWild = 269;
    static constexpr int kShip = 38;
    static constexpr int kPresent = 245;
    // Groups.
    static constexpr int kWheatGroup = 100;
    static constexpr int kCarrotGroup = 101;
    static constexpr int kMineGroup = 120;
    static constexpr int kSeaGroup23 = 130;
    static constexpr int kSeaGroup28 = 131;
    // Piece sets.
    static constexpr int kFarmSet = 1;
    static constexpr int kMineSet = 2;
    static constexpr int kSeaSet = 3;
    // Resources: 1 and 2 farm (cargo 4 and 6 per slot), 3 mine (cargo 9).
    static constexpr int kWheatResource = 1;
    static constexpr int kCarrotResource = 2;
    static constexpr int kIronResource = 3;
    // Treasures of chest 1: 1 pays 50 coins (base weight 1), 2 gives 20 experience (0.5).
    static constexpr int kChestId = 1;
    static constexpr int kCoinsTreasure = 1;
    static constexpr int kExperienceTreasure = 2;
    // Tools (board type, priority): 1003 (1, 2), 1018 (1, 1), 1039 (2, 2).
    static constexpr int kToolA = 1003;
    static constexpr int kToolB = 1018;
    static constexpr int kUndoTool = 1039;
    static constexpr int kBuilding = 4;
    static constexpr int kWorker = 2100; // board type 1
    static constexpr int kVillage = 1;

    // The village's parameter records as the village table gives them.
    //   farm: rows 5, columns 6; season lengths 10, 12, 14, 16; minimum chain 3; price 7
    //   mine: first-tier moves 5; tier moves 5, 6, 0, 0; rune price per tier 3; entry cost 4
    //   sea:  farm cargo slots 2, mine cargo slots 3, maximum chain 8; price 9
    struct Options
    {
        // Written after the pack's own files: a path of the pack replaces its table.
        std::map<std::string, std::string> files;
        // A new profile from an empty save, created after the tables are loaded.
        bool createProfile = true;
    };

    BoardContent();
    explicit BoardContent(const Options& options);
    ~BoardContent();
    BoardContent(const BoardContent&) = delete;
    BoardContent& operator=(const BoardContent&) = delete;

    // The pack's tables, path -> contents ("Config/..."), before any option is applied.
    static std::map<std::string, std::string> Tables();
    // The row of piece `from` of a pieces table, as the row of piece `to`: the id and the group of
    // its own id change, whole fields only.
    static std::string CopyPieceRow(const std::string& table, int from, int to);
    // The village table with the board switches after its last column: bonus island, base sea
    // piece, the piece behind the ship, changers on unlocked pieces only (the pack gives none).
    static std::string VillageTableWithSwitches(bool bonusIsland, int baseSeaPiece, int behindShip,
                                                bool changersUnlockedOnly);

    Config* config() const;
    VillageDefinition* village() const;
    const TempDir& bundle() const { return mBundle; }

private:
    TempDir mBundle;
    std::unique_ptr<BareSave> mSave;
    bool mbOwnsEventManager = false;
    bool mbOwnsProfile = false;
};

// A test whose every case starts on a freshly loaded pack.
class BoardContentTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<BoardContent> mContent;
};

} // namespace testsupport
