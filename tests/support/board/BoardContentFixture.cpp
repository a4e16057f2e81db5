/*
 * Builds a complete small game configuration for board tests and takes it down again. The tables
 * are composed as text, written to a temporary bundle that the engine's file lookup is pointed at,
 * and then loaded through the real configuration code. Much of what is set up is global, so the
 * order of construction matters, and the destructor undoes it roughly in reverse. The event
 * manager and profile may already exist; flags record whether this object made them, and only then
 * does it destroy them.
 */
#include "support/board/BoardContentFixture.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <vector>

namespace testsupport {

namespace {

// A row of the pieces table: every column harmless, then `columns` set by position.
std::string pieceRow(int id, int group, const std::string& image, const std::map<int, std::string>& columns = {})
{
    // There are 47 fields, ten to a source line except the last, so the tens digit of a position
    // is its line: position 32 is the third value of the fourth line.
    std::vector<std::string> fields = {
        std::to_string(id), "0", std::to_string(group), "1", "name_" + std::to_string(id), image, "0", "-1", "-1", "-1",
        "3", "-1", "0", "-1", "1", "1", "0", "0", "0", "0",
        "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0",
        "-1", "0", "-1", "-1", "-1", "desc", "0", "0", "0", "-1",
        "0", "-1", "0", "-1", "0", "0", "0"};
    // Positions count from zero and must lie in 0 to 46, as the index is not checked. With {13,
    // "2"} the default "-1" at position 13 becomes "2"; fields not named keep their defaults.
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

// Each line ends in a carriage return and line feed, the last one included. CopyPieceRow finds
// rows by that break, and VillageTableWithSwitches counts on the two characters at the end, so a
// change of line ending must be made in all three.
std::string table(const std::string& header, const std::vector<std::string>& rows)
{
    std::string text = header;
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text + "\r\n";
}

} // namespace

std::string BoardContent::CopyPieceRow(const std::string& table, int from, int to)
{
    // The line break before the id and the comma after it keep 1 from matching the rows of 21 or
    // 16. Adding 2 skips the break, so the row starts at its id. The table must contain a row for
    // this id, since a failed search is not handled.
    const std::string key = "\r\n" + std::to_string(from) + ",";
    const std::size_t start = table.find(key) + 2;
    std::string row = table.substr(start, table.find("\r\n", start) - start);
    const std::string id = std::to_string(from);
    for (std::size_t at = row.find(id); at != std::string::npos; at = row.find(id, at + 1))
    {
        // A match counts only if it fills the field between commas or row ends. Copying 251 to 252
        // turns "251,0,251,1,name_251" into "252,0,252,1,name_251": the id and group change, the
        // name does not. Any field equal to the id is replaced, whatever its column.
        const bool starts = at == 0 || row[at - 1] == ',';
        const bool ends = at + id.size() == row.size() || row[at + id.size()] == ',';
        if (starts && ends)
            row.replace(at, id.size(), std::to_string(to));
    }
    return row;
}

std::string BoardContent::VillageTableWithSwitches(bool bonusIsland, int baseSeaPiece, int behindShip,
                                                   bool changersUnlockedOnly)
{
    std::string text = Tables().at("Config/village.csv");
    // The village row has columns 0 to 38, so these four values become columns 39 to 42. For true,
    // 23, 28, false the added text is ",1,23,28,0".
    const std::string switches = std::string(",") + (bonusIsland ? "1" : "0") + "," + std::to_string(baseSeaPiece) + "," +
                                 std::to_string(behindShip) + "," + (changersUnlockedOnly ? "1" : "0");
    // The table ends with its one row's line break.
    text.insert(text.size() - 2, switches);
    return text;
}

std::map<std::string, std::string> BoardContent::Tables()
{
    // Columns: 10 minimum chain, 13 resource, 16 gold, 18 collect-for-free, 19 jump probability,
    // 21 chest number, 32 connectable pieces, 37 board mode (the present, on every board, has none),
    // 46 cooldown.
    const std::vector<std::string> pieces = {
        pieceRow(kWheat, kWheatGroup, "farm_wheat.png", {{37, "1"}, {13, "1"}, {16, "2"}, {32, "269"}}),
        pieceRow(kWheat2, kWheatGroup, "farm_wheat_2.png", {{37, "1"}, {13, "1"}}),
        pieceRow(kCarrot, kCarrotGroup, "farm_carrot.png", {{37, "1"}, {13, "2"}, {18, "1"}}),
        pieceRow(kIron, kMineGroup, "mine_iron.png", {{37, "2"}, {13, "3"}, {19, "0.25"}}),
        pieceRow(kSilver, kMineGroup, "mine_silver.png", {{37, "2"}, {13, "3"}}),
        pieceRow(kSeaLine23, kSeaGroup23, "sea_fish.png", {{37, "3"}}),
        pieceRow(kSeaLine28, kSeaGroup28, "sea_shell.png", {{37, "3"}}),
        pieceRow(kMap, kMapGroup, "map_01.png", {{37, "1"}, {21, "1"}}),
        pieceRow(kChest, kChestGroup, "chest_01.png", {{37, "1"}, {21, "1"}}),
        pieceRow(kSeaMap, kSeaMapGroup, "map_01.png", {{37, "3"}, {21, "1"}}),
        pieceRow(kSeaChest, kSeaChestGroup, "chest_01.png", {{37, "3"}, {21, "1"}}),
        pieceRow(kPirate, kPirate, "sea_pirate.png", {{37, "3"}}),
        pieceRow(kMorpher, kMorpher, "mine_morpher.png", {{37, "2"}}),
        pieceRow(kImmovable, kImmovable, "farm_stone.png", {{37, "1"}, {46, "4"}}),
        pieceRow(kLava, kLava, "mine_lava.png", {{37, "2"}}),
        pieceRow(kWild, kWild, "wild.png", {{37, "1"}}),
        pieceRow(kShip, kShip, "sea_ship.png", {{37, "3"}}),
        pieceRow(kPresent, kPresent, "present.png"),
    };
    const std::string setHeader = "set,piece,note,w1,w2,w3,w4";

    // Village 1: 0 id, 1 land, 2 name, 3 unused, 4 layout, 5-7 set ids, 8 mine value 1,
    // 9-12 farm values 2-5, 13-14 sea values 1-2, 15-16 unlocks, 17 farm value 1, 18 mine value 2,
    // 19-21 bonus drop, 22 open value, 23 sea value 3, 24 mine value 3, 25-28 mine tiers,
    // 29 rune price per tier, 30-32 entry rune costs, 33 level bonus, 34 farm rows;columns,
    // 35-37 actions and music, 38 start level.
    const std::string village = "1,1,village_1,x,Village_1.xml,1,2,3,5,10,12,14,16,2,3,-1,-1,3,0,-1,-1,-1,1,8,0,"
                                "5,6,0,0,3,4,7,9,0,5;6,-1,-1,-1,0";

    // The keys are paths relative to the bundle. Ids must agree across the tables: the set rows
    // name pieces from the first table, and the village row names sets 1, 2 and 3.
    return {
        {"Config/puzzle_def.csv", table("id,kind,group", pieces)},
        {"Config/farm.csv", table(setHeader, {"1,1,wheat,1,2,3,4", "1,2,carrot,0.5,0.5,0.5,0.5", "1,85,map,0.05,0.05,0.05,0.05",
                                              "1,103,chest,0,0,0,0", "1,263,stone,0.1,0.1,0.1,0.1", "1,269,wild,0.1,0.1,0.1,0.1"})},
        {"Config/mine.csv", table(setHeader, {"2,16,iron,1,1,0,0", "2,254,morpher,0.2,0.2,0.2,0.2", "2,264,lava,0.1,0.1,0.1,0.1"})},
        {"Config/sea.csv", table(setHeader, {"3,23,fish,1", "3,28,shell,1", "3,251,pirate,0.1"})},
        {"Config/chests.csv", table("id,number,mode,group,threshold", {"1,1,1,100,3"})},
        {"Config/treasures.csv", table("id,number,mode,type,reward,amount,weight", {"1,1,1,1,1,50,1", "2,1,1,4,0,20,0.5"})},
        {"Config/resource_def.csv", table("id,category,name,icon,t4,t5,c6,c7,xp,order,mine,price,drop,recovery,value",
                                          {"1,1,res_wheat,wheat.png,a,b,0,0,1,1,0,10,0,0,4",
                                           "2,1,res_carrot,carrot.png,a,b,0,0,1,2,0,10,0,0,6",
                                           "3,2,res_iron,iron.png,a,b,0,0,1,3,2,10,0,0,9"})},
        {"Config/entities.csv", table("id,board,type,name,graphic,level,priority,xp,price",
                                      {"1003,1,3,tool_a,tool_a,0,2,0,10", "1018,1,3,tool_b,tool_b,0,1,0,10",
                                       "1039,2,3,tool_undo,tool_undo,0,2,0,10", "4,-1,1,mine,mine_building,0,0,0,10",
                                       "2100,1,2,farmer,farmer,0,0,0,10"})},
        {"Config/village.csv", table("id", {village})},
    };
}

BoardContent::BoardContent() : BoardContent(Options()) {}

BoardContent::BoardContent(const Options& options)
{
    // Drops any file lookup object left from before, so that the one created next starts fresh and
    // reads from this bundle.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
    engine::clearShownMessageBoxes();
    // A test may have its own event manager already; it is then used as it is and left alive at
    // the end.
    if (MRWEventManager::GetInstance() == nullptr)
    {
        MRWEventManager::Create();
        mbOwnsEventManager = true;
    }
    mSave = std::make_unique<BareSave>(mBundle.path());

    for (const auto& file : Tables())
        mBundle.write(file.first, file.second);
    // Written second, and TempDir::write truncates, so an entry with a path of the pack replaces
    // the whole table rather than adding rows to it.
    for (const auto& file : options.files)
        mBundle.write(file.first, file.second);

    // From here on the tables are read, so all files must be on disk by now. A change to the
    // bundle after construction does not pass through these load calls.
    ConfigWiring::Connect();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    // An existing profile is kept even when the option asks for one, and the flag stays false so
    // that the destructor leaves it alone.
    if (options.createProfile && Profile::GetInstance() == nullptr)
    {
        Profile::Create();
        mbOwnsProfile = true;
    }
}

// The profile goes first, as it was created last, then the configuration, the save and the event
// manager. The save is reset by hand because members are destroyed only after this body, which
// would be too late for that order. The bundle's folder is a member too, so it is still on disk
// throughout and is removed last.
BoardContent::~BoardContent()
{
    if (mbOwnsProfile)
        Profile::Destroy();
    Config::Destroy();
    mSave.reset();
    if (mbOwnsEventManager)
        MRWEventManager::Destroy();
    engine::FileUtils::destroyInstance();
    engine::clearShownMessageBoxes();
}

Config* BoardContent::config() const
{
    return Config::GetInstance();
}

// The pointer is borrowed from the global configuration, so it must not be used once this object
// is gone.
VillageDefinition* BoardContent::village() const
{
    return Config::GetInstance()->GetVillageDefinition(kVillage);
}

void BoardContentTest::SetUp()
{
    mContent = std::make_unique<BoardContent>();
}

void BoardContentTest::TearDown()
{
    // Destroys the pack at the end of each case, so the next SetUp finds the globals it owned
    // already gone.
    mContent.reset();
}

} // namespace testsupport
