/*
 * Tests the CSV layer from the bottom up: splitting text into tokens and integers, lenient number
 * reading, ConfigTableReader's walk over rows, and then Config's own life cycle and its global
 * values. The fixture points FileUtils at a temporary directory, so a test writes a table there
 * and reads it back through a reader or through Config. Complaints reach the tests in two ways, as
 * recorded message boxes for tolerated data and as a stopped process for broken strict fields.
 * Config has to be created first, then loaded statically and only then dynamically.
 */
#include "Config/Config.h"
#include "Config/ConfigTableReader.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Texts = std::vector<std::string>;
using Ints = std::vector<int>;

TEST(SplitTokensTest, MergesRunsOrKeepsEveryField)
{
    // Merging joins a run of separators into one but still counts a separator at either end, so
    // the empty first and last tokens remain. Without merging the gap between a and b also gives a
    // token.
    EXPECT_EQ(SplitTokens(",a,,b,", ",", true), (Texts{"", "a", "b", ""}));
    EXPECT_EQ(SplitTokens(",a,,b,", ",", false), (Texts{"", "a", "", "b", ""}));
    EXPECT_EQ(SplitTokens("a,,,", ",", true), (Texts{"a", ""}));
    // Empty text gives no token at all, not one empty token.
    EXPECT_EQ(SplitTokens("", ",", true), Texts{});
    // The separator text is a set of characters: the run \r\n\r\n counts as one break. In the next
    // case quotes have no special meaning and stay in the token.
    EXPECT_EQ(SplitTokens("h\r\n\r\nd\n", "\r\n", true), (Texts{"h", "d", ""}));
    EXPECT_EQ(SplitTokens("a \"b\",c", ",", true), (Texts{"a \"b\"", "c"}));
}

// A table's rows go through one vector: what a longer row left there never shows in a shorter one.
TEST(SplitTokensTest, IntoAVectorUsedBeforeGivesTheSameTokens)
{
    // Declared outside the loops on purpose, so each call meets the tokens of the previous row.
    // The four-token row comes first, and shorter rows and an empty one follow.
    Texts tokens;
    for (const char* row : {"one,two,three,four", ",a,,b,", "x", "", "long field,y", "a,,,"})
        for (const bool merge : {true, false})
        {
            SCOPED_TRACE(std::string(row) + (merge ? " merged" : ""));
            SplitTokensInto(row, ",", merge, tokens);
            EXPECT_EQ(tokens, SplitTokens(row, ",", merge));
        }
}

TEST(SplitIntegersTest, KeepsOnlyWholeIntegersThatFit)
{
    // Tokens that are not whole integers are left out without a placeholder, so positions in the
    // result do not match positions in the text.
    EXPECT_EQ(SplitIntegers("3;x;-1;4.5;;12", ";", true), (Ints{3, -1, 12}));
    EXPECT_EQ(SplitIntegers("1;;2", ";", true), (Ints{1, 2}));
    EXPECT_EQ(SplitIntegers("a", ";", true), Ints{});
    // One above the largest 32-bit int. It is dropped, whereas LenientInt limits such a value to
    // 2147483647.
    EXPECT_EQ(SplitIntegers("2147483648", ";", true), Ints{});
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(SplitIntegers("-2147483648", ";", true), (Ints{-2147483647 - 1}));
    EXPECT_EQ(SplitIntegers("007;000;+4", ";", true), (Ints{7, 0, 4}));
    // A sign without digits, or a space on either side of the digits, is enough to reject a token.
    EXPECT_EQ(SplitIntegers("-; 5;5 ", ";", true), Ints{});
}

TEST(LenientConversionTest, ReadsLeadingNumbers)
{
    // Leading blanks are skipped and reading stops at the first character that does not belong to
    // the number. Text without a leading number reads 0, so a caller cannot tell it from a real 0.
    EXPECT_EQ(LenientInt(" 12abc"), 12);
    EXPECT_EQ(LenientInt("abc"), 0);
    EXPECT_EQ(LenientInt("-7"), -7);
    EXPECT_EQ(LenientInt("99999999999"), 2147483647);
    EXPECT_FLOAT_EQ(LenientFloat(" 2.5x"), 2.5f);
    EXPECT_FLOAT_EQ(LenientFloat("x"), 0.0f);
}

namespace {

class ConfigTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
        // The record of shown boxes is global, so it is emptied here for the tests that count its
        // entries.
        engine::clearShownMessageBoxes();
    }
    void TearDown() override
    {
        // Also runs for tests that never create a Config; destroying without an instance does
        // nothing, as the life cycle test shows.
        Config::Destroy();
        engine::FileUtils::destroyInstance();
    }

    // Each call overwrites the same file and opens a new reader, so one test can try many
    // contents. Merging is on unless the caller turns it off.
    std::vector<Texts> rowsOf(const std::string& contents, bool merge = true)
    {
        _bundle.write("Config/table.csv", contents);
        ConfigTableReader table("Config/table.csv", merge);
        std::vector<Texts> rows;
        while (table.NextRow())
            rows.push_back(table.GetFields());
        return rows;
    }

    testsupport::TempDir _bundle;
};

} // namespace

TEST_F(ConfigTableTest, ReadsDataRowsAfterTheHeader)
{
    EXPECT_TRUE(rowsOf("id,value\r\n").empty());
    EXPECT_TRUE(rowsOf("").empty());
    const std::vector<Texts> crlf = rowsOf("id,value\r\n1,a\r\n2,b\r\n");
    EXPECT_EQ(crlf, (std::vector<Texts>{{"1", "a"}, {"2", "b"}}));
    // Line breaks merge whatever their style: \n, \r and \r\n, also in runs, give the same two
    // rows.
    EXPECT_EQ(rowsOf("id,value\n1,a\n\n\n2,b"), crlf);
    EXPECT_EQ(rowsOf("id,value\r1,a\r\r2,b\r\n"), crlf);
    // A leading line break takes the header's place, so the header is read as data.
    EXPECT_EQ(rowsOf("\r\nid,value\r\n1,a\r\n"), (std::vector<Texts>{{"id", "value"}, {"1", "a"}}));
    // With merging, an empty field vanishes and the fields behind it move left: 7 sits in column 1
    // here, but in column 2 when merging is off.
    EXPECT_EQ(rowsOf("h\r\n5,,7\r\n"), (std::vector<Texts>{{"5", "7"}}));
    EXPECT_EQ(rowsOf("h\r\n5,,7\r\n", false), (std::vector<Texts>{{"5", "", "7"}}));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(ConfigTableTest, ConvertsFieldsLenientlyOrStrictly)
{
    _bundle.write("Config/table.csv", "h\r\n 12abc,abc,7,2.5\r\n");
    ConfigTableReader table("Config/table.csv");
    ASSERT_TRUE(table.NextRow());
    EXPECT_EQ(table.GetLenientInt(0), 12);
    EXPECT_EQ(table.GetLenientInt(1), 0);
    EXPECT_EQ(table.GetStrictInt(2), 7);
    EXPECT_FLOAT_EQ(table.GetStrictFloat(3), 2.5f);
    // A column beyond the end of the row reads 0 leniently, while the strict reading of the same
    // column below stops the process.
    EXPECT_EQ(table.GetLenientInt(9), 0);
    // EXPECT_DEATH runs the call in a child process, so the table stays usable for the checks that
    // follow. The message is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(table.GetStrictInt(1), "Config/table.csv row 1 column 1 holds a strict integer \\('abc'\\)");
    EXPECT_DEATH(table.GetStrictFloat(1), "column 1 holds a strict decimal");
    EXPECT_DEATH(table.GetStrictInt(9), "column 9");
}

TEST_F(ConfigTableTest, RowsAreNamedByTheLineAnEditorShows)
{
    _bundle.write("Config/table.csv", "h\r\n\r\n1,x\n\n\n2,y\r\n");
    ConfigTableReader table("Config/table.csv");
    ASSERT_TRUE(table.NextRow());
    EXPECT_EQ(table.GetRowIndex(), 2);
    ASSERT_TRUE(table.NextRow());
    EXPECT_EQ(table.GetRowIndex(), 5);
    EXPECT_DEATH(table.GetStrictInt(1), "Config/table.csv row 5 column 1");
    EXPECT_FALSE(table.NextRow());
}

TEST_F(ConfigTableTest, ShortPositionalRowIsReportedAndSkipped)
{
    _bundle.write("Config/table.csv", "h\r\n1,2\r\n");
    ConfigTableReader table("Config/table.csv");
    ASSERT_TRUE(table.NextRow());
    EXPECT_TRUE(table.RequireColumns(2));
    // Asking for more columns than the row has returns false and shows one box naming the file and
    // row; the satisfied request before it shows none.
    EXPECT_FALSE(table.RequireColumns(3));
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_NE(engine::getShownMessageBoxes()[0].message.find("Config/table.csv: row 1"), std::string::npos);
}

TEST_F(ConfigTableTest, LifecycleAssertsItsOrder)
{
    Config::Create();
    EXPECT_DEATH(Config::Create(), "spInstance == nullptr");
    Config* config = Config::GetInstance();
    // The dynamic pass asserts that the static one has been done.
    EXPECT_DEATH(config->LoadDynamicConfigs(), "mbStaticLoaded");
    // A resource and a worker, so that a reload shows whether the tables came back.
    _bundle.write("Config/puzzle_def.csv", "id,kind,group\r\n");
    _bundle.write("Config/resource_def.csv", "id,category,name\r\n7,0,r7\r\n");
    // The 2 in the third column makes this a worker. The row ends after seven fields and is still
    // registered.
    _bundle.write("Config/entities.csv", "id,mode,type\r\n201,0,2,w,g,0,1\r\n");
    config->LoadStaticConfigs();
    EXPECT_TRUE(config->IsStaticLoaded());
    // The second pass proves that clearing leaves a state from which the tables can be loaded
    // again, without repeating the static pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        config->LoadDynamicConfigs();
        EXPECT_TRUE(config->IsDynamicLoaded());
        EXPECT_NE(config->GetResourceDefinition(7), nullptr);
        EXPECT_NE(config->GetEntityDefinition(201), nullptr);
        config->ClearDynamicConfigs();
        EXPECT_FALSE(config->IsDynamicLoaded());
        EXPECT_EQ(config->GetResourceDefinition(7), nullptr);
        EXPECT_EQ(config->GetEntityDefinition(201), nullptr);
        EXPECT_TRUE(config->IsStaticLoaded());
    }
    EXPECT_TRUE(config->mbRoyalQuestsEnabled && config->mbPresentsEnabled && config->mbServerRefreshOnSceneChange
                && config->mbServerEnabled);
    Config::Destroy();
    EXPECT_EQ(Config::GetInstance(), nullptr);
    // Destroying twice has to be harmless, and TearDown adds a third call.
    Config::Destroy();
}

TEST_F(ConfigTableTest, ConstantsHoldWhateverTheTables)
{
    // These are static functions. No Config is created and no table is written here, so the values
    // cannot depend on either.
    EXPECT_FLOAT_EQ(Config::GetInfoBubbleOffsetY(), 38.0f);
    EXPECT_EQ(Config::GetFirstVillageId(), 1);
    EXPECT_STREQ(Config::GetHeraldAnimationFile(), "Animations/herold.sam");
    EXPECT_EQ(Config::GetServerDataRefreshInterval(), 600);
    EXPECT_EQ(Config::GetFriendsListRefreshInterval(), 600);
    EXPECT_EQ(Config::GetKingdomDataRefreshInterval(), 600);
    EXPECT_EQ(Config::GetQueriesCacheRefreshInterval(), 600);
}

namespace {

// A full data row of the global values: every strict column numeric.
std::string varDataRow(const std::vector<std::pair<int, std::string>>& changes)
{
    // Columns run from 0 to 38, and a key in changes must stay within them because the index is
    // not checked. Column 17 is given words to show that it is not read as a number.
    Texts fields(39, "0");
    fields[6] = "1.5";
    fields[17] = "any text";
    for (const auto& change : changes)
        fields[static_cast<std::size_t>(change.first)] = change.second;
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i != 0 ? "," : "") + fields[i];
    return row + "\r\n";
}

} // namespace

TEST_F(ConfigTableTest, GlobalValuesOfAShortRowKeepTheirDefaults)
{
    // The row ends after column 4, whose value becomes the number of challenge slots. Later values
    // keep what they had before loading, and a short row here brings no message.
    _bundle.write("Config/var_data.csv", "header\r\n0.5,3,2,2,4\r\n");
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    EXPECT_FLOAT_EQ(config->mfToolRefundRatio, 0.5f);
    EXPECT_EQ(config->miGenericChallengeSlots, 4);
    EXPECT_EQ(config->miExtraMovesAmount, 1);
    EXPECT_EQ(config->miChallengeRerollCurrency, 2);
    EXPECT_EQ(config->miTradeRerollCurrency, -1);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(ConfigTableTest, GlobalValuesFollowTheirColumnRules)
{
    // Two rows feed the same values. Lists grow across rows: column 9 gives 1, 0 for the
    // unreadable x, and 3, then 4 from the second row. Single values end up as the last accepted
    // row left them, so the 2 in column 34 is overwritten by 0. Both boxes come from the negative
    // numbers of the first row.
    _bundle.write("Config/var_data.csv",
                  "header\r\n"
                      + varDataRow({{9, "1;x;3"}, {14, "7"}, {28, "0"}, {30, "-3"}, {33, "-2"}, {34, "2"},
                                    {31, "5;6"}, {32, "1"}, {20, "5"}, {37, "10"}})
                      + varDataRow({{9, "4"}, {14, "0"}, {34, "0"}, {32, "2;3"}, {30, "1"}}));
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    EXPECT_EQ(config->mvVarDataList1, (Ints{1, 0, 3, 4}));
    EXPECT_EQ(config->mvNotificationSounds, (Ints{5, 6, 0}));
    EXPECT_EQ(config->mvObstacleStepValues, (Ints{1, 2, 3}));
    EXPECT_EQ(config->miChallengeRerollCurrency, 0); // 7 left it at 2, the second row's 0 is taken
    EXPECT_EQ(config->miTradeRerollCurrency, 0);
    EXPECT_FALSE(config->mbWinterTheme);
    EXPECT_EQ(config->miPirateBossMoves, 0);
    EXPECT_FLOAT_EQ(config->mfRuneExchangeRate, 1.5f);

    const auto& boxes = engine::getShownMessageBoxes();
    // An assertion, not an expectation, because the lines below index into the boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "Pirate cooldown is a negative value!");
    EXPECT_EQ(boxes[0].title, "Ahoy");
    EXPECT_EQ(boxes[1].message, "Pirate boss move is a negative value!");
}

TEST_F(ConfigTableTest, GlobalValuesOfOneRow)
{
    // With no second row to overwrite them, the effects of the first become visible: 7 in column
    // 14 is refused and the 2 stays, the cooldown of -3 is reported and yet stored, and 2 in
    // column 34 switches the winter theme on.
    _bundle.write("Config/var_data.csv", "header\r\n" + varDataRow({{14, "7"}, {30, "-3"}, {34, "2"}}));
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    EXPECT_EQ(config->miChallengeRerollCurrency, 2);
    EXPECT_EQ(config->miPirateCooldown, -3);
    EXPECT_TRUE(config->mbWinterTheme);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
}

TEST_F(ConfigTableTest, BrokenStrictGlobalValueStops)
{
    _bundle.write("Config/var_data.csv", "header\r\n" + varDataRow({{10, "ten"}}));
    Config::Create();
    // The load stops in the child process only. The parent keeps its unloaded Config, which
    // TearDown destroys.
    EXPECT_DEATH(Config::GetInstance()->LoadStaticConfigs(), "Config/var_data.csv row 1 column 10");
}

TEST(PortalWorkerBonusTest, FollowsTheDivisor)
{
    Config::Create();
    Config* config = Config::GetInstance();
    config->miPortalWorkerMax = 10;
    struct Case
    {
        int divisor;
        bool entity;
        int expected;
    };
    // The results follow 2 + 17 / divisor in whole numbers: 5 gives 2 + 3 = 5 and -1 gives 2 - 17
    // = -15, so there is no lower limit at 0. A divisor of 0 skips the division and leaves 2;
    // without an entity the bonus is 0.
    for (const Case& c : {Case{5, true, 5}, Case{-1, true, -15}, Case{0, true, 2}, Case{5, false, 0}})
    {
        config->miPortalWorkerDivisor = c.divisor;
        EXPECT_EQ(config->ComputePortalWorkerBonus(c.entity, 2, 17), c.expected) << c.divisor;
    }
    // Here 2 + 17 = 19 exceeds the maximum of 10, which limits the whole sum and not just the
    // divided part.
    config->miPortalWorkerDivisor = 1;
    EXPECT_EQ(config->ComputePortalWorkerBonus(true, 2, 17), 10);
    Config::Destroy();
}

// Uses no fixture, so it sets the bundle path itself and drops FileUtils again at the end, which
// keeps the Resources path out of later tests.
TEST(DemoPackTest, StaticPassReadsTheGlobalValues)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    engine::clearShownMessageBoxes();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    EXPECT_GT(config->mfRuneExchangeRate, 0.0f);
    EXPECT_FALSE(config->mvObstacleStepValues.empty());
    EXPECT_EQ(config->miPresentRegenerationTime, 3600);
    // An empty record means that no value in the shipped table set off a complaint such as the one
    // for a negative cooldown.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    Config::Destroy();
    engine::FileUtils::destroyInstance();
}
