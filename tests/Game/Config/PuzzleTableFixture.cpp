/*
 * Builds puzzle tables as text and runs the config on them inside a temporary bundle. SetUp points
 * the file utilities at that bundle and creates the event hub and the save; load then writes the
 * tables and creates the config. TearDown takes the singletons down in the reverse order, the hub
 * after those that may use it.
 */
#include "PuzzleTableFixture.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

std::string puzzleRow(int id, int group, const std::map<int, std::string>& columns)
{
    // There are 47 columns, ten to a line, so column 25 is the sixth on the third line. Keys of
    // `columns` must stay below 47; a key of -12 cuts the row to its first 12 columns.
    std::vector<std::string> fields = {
        std::to_string(id), "0", std::to_string(group), "1", "name", "img.png", "0", "-1", "-1", "-1",
        "3", "-1", "0", "-1", "1", "1", "0", "0", "0", "0",
        "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0",
        "-1", "0", "-1", "-1", "-1", "desc", "0", "0", "0", "-1",
        "0", "-1", "0", "-1", "0", "0", "0"};
    std::size_t count = fields.size();
    for (const auto& column : columns)
    {
        if (column.first < 0)
            count = static_cast<std::size_t>(-column.first); // a short row
        else
            fields[static_cast<std::size_t>(column.first)] = column.second;
    }
    std::string row;
    for (std::size_t i = 0; i < count; ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

void PuzzleTableTest::SetUp()
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
    engine::clearShownMessageBoxes();
    ConfigWiring::Connect();
    MRWEventManager::Create();
    mSave = std::make_unique<testsupport::BareSave>(mBundle.path());
}

void PuzzleTableTest::TearDown()
{
    Config::Destroy();
    Profile::Destroy();
    mSave.reset();
    MRWEventManager::Destroy();
    engine::FileUtils::destroyInstance();
}

std::string PuzzleTableTest::table(const std::vector<std::string>& rows)
{
    std::string text = "id,kind,group";
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text + "\r\n";
}

Config* PuzzleTableTest::load(const std::vector<std::string>& rows, const std::map<std::string, std::string>& files)
{
    // The files must exist before the config's passes read them. The returned config belongs to
    // its singleton and lasts until TearDown.
    mBundle.write("Config/puzzle_def.csv", table(rows));
    for (const auto& file : files)
        mBundle.write(file.first, file.second);
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();
    return config;
}
