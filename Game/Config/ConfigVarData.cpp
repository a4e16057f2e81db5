/*
 * Reads the game's general settings into Config's own members by column number. The reader merges
 * runs of commas, so a cell left blank in the middle of a row shifts everything after it to the
 * left; values can be left out only at the end of a row. Later rows overwrite the values of
 * earlier ones, except that the three list columns keep growing.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "platform/MessageBox.h"

namespace {

void appendLenientList(std::vector<int>& list, const std::string& field)
{
    // Appends without clearing: "1;2" followed by "3" in a later row gives 1, 2, 3. A token
    // without digits becomes 0 and is not dropped, so a trailing separator, as in "4;5;", adds a
    // 0.
    for (const std::string& token : SplitTokens(field, ";", true))
        list.push_back(LenientInt(token));
}

bool isCurrencyType(int value)
{
    return value >= 0 && value <= 4;
}

} // namespace

void Config::LoadVarData()
{
    ConfigTableReader table("Config/var_data.csv");
    while (table.NextRow())
    {
        // Sequential reading: a short row changes only its leading columns.
        const std::size_t count = table.GetFieldCount();
        for (std::size_t column = 0; column < count; ++column)
        {
            switch (column)
            {
            case 0: mfToolRefundRatio = table.GetLenientFloat(column); break;
            case 1: miVarData1 = table.GetLenientInt(column); break;
            case 2: mfVarData2 = table.GetLenientFloat(column); break;
            case 3: mfVarData3 = table.GetLenientFloat(column); break;
            case 4: miGenericChallengeSlots = table.GetLenientInt(column); break;
            case 5: mfScriptCounter = table.GetLenientFloat(column); break;
            case 6: mfRuneExchangeRate = table.GetStrictFloat(column); break;
            case 7: miBuildingMovePrice = table.GetLenientInt(column); break;
            case 8: miPaintPrice = table.GetLenientInt(column); break;
            case 9: appendLenientList(mvVarDataList1, table.GetText(column)); break;
            // Apart from the lists in 31 and 32, the values from column 10 on are read strictly:
            // text that is no number stops the program, where a lenient column would store 0.
            case 10: miExtraMovesPrice = table.GetStrictInt(column); break;
            case 11: miExtraMovesAmount = table.GetStrictInt(column); break;
            case 12: miPirateShotValue = table.GetStrictInt(column); break;
            case 13: miChallengeRerollPrice = table.GetStrictInt(column); break;
            case 14:
            {
                const int currency = table.GetStrictInt(column);
                // A value outside 0 to 4 is passed over, so the currency set before stays in
                // force: 5 changes nothing.
                if (isCurrencyType(currency))
                    miChallengeRerollCurrency = currency;
                break;
            }
            case 15: miPresentsMax = table.GetStrictInt(column); break;
            case 16: miPresentRegenerationTime = table.GetStrictInt(column); break;
            // The column is skipped but still counts, so that the later ones keep their numbers.
            case 17: break;
            case 18: miVarData18 = table.GetStrictInt(column); break;
            case 19: miVarData19 = table.GetStrictInt(column); break;
            case 20: miPortalWorkerDivisor = table.GetStrictInt(column); break;
            case 21: mfDefaultGiftToolWeight = table.GetStrictFloat(column); break;
            case 22: miRoyalQuestValue1 = table.GetStrictInt(column); break;
            case 23: miRoyalQuestValue2 = table.GetStrictInt(column); break;
            case 24: mfMineStartChance = table.GetStrictFloat(column); break;
            case 25: miCastlePriceStep = table.GetStrictInt(column); break;
            case 26: miFriendHelpInterval = table.GetStrictInt(column); break;
            case 27: miTradeRerollPrice = table.GetStrictInt(column); break;
            case 28:
            {
                const int currency = table.GetStrictInt(column);
                if (isCurrencyType(currency))
                    miTradeRerollCurrency = currency;
                break;
            }
            case 29: miTradeOfferLeadTime = table.GetStrictInt(column); break;
            case 30:
                miPirateCooldown = table.GetStrictInt(column);
                // The message is a notice only; the negative value has been stored and loading
                // goes on.
                if (miPirateCooldown < 0)
                    engine::showMessageBox("Pirate cooldown is a negative value!", "Ahoy");
                break;
            case 31: appendLenientList(mvNotificationSounds, table.GetText(column)); break;
            case 32: appendLenientList(mvObstacleStepValues, table.GetText(column)); break;
            case 33:
                miPirateBossMoves = table.GetStrictInt(column);
                if (miPirateBossMoves < 0)
                    engine::showMessageBox("Pirate boss move is a negative value!", "Ahoy");
                break;
            // Any number but 0 switches the theme on, -1 included.
            case 34: mbWinterTheme = table.GetStrictInt(column) != 0; break;
            case 35: mfFriendExperienceBonus = table.GetStrictFloat(column); break;
            case 36: mfNotificationTimeFactor = table.GetStrictFloat(column); break;
            case 37: miPortalWorkerMax = table.GetStrictInt(column); break;
            case 38: miVarData38 = table.GetStrictInt(column); break;
            // Fields past column 38 are ignored.
            default: break;
            }
        }
    }
}
