/*
 * Stores the data of one store offer and searches its contents and item ids; both searches are
 * linear and find nothing in an empty list.
 */
#include "Config/InAppDefinition.h"

#include <algorithm>
#include <utility>

// Strings and lists arrive by value and are moved into place. Several neighbouring arguments share
// a type, notably the four flags, so swapped ones still compile. The availability override is no
// argument and starts at -1, leaving the table's flag in force.
InAppDefinition::InAppDefinition(std::int32_t id, std::int32_t mode, std::int32_t column10Value, std::vector<int> itemIds,
                                 std::int32_t order, std::vector<Content> contents, std::string priceText,
                                 std::int32_t linkedOfferId, std::string storePriceText, bool available, bool secondFlag,
                                 bool thirdFlag, bool fourthFlag, std::string textKey, std::vector<std::string> stringList,
                                 std::vector<std::string> secondStringList, std::string productId, std::string secondText)
    : miId(id), miMode(mode), miColumn10Value(column10Value), mvItemIds(std::move(itemIds)), miOrder(order),
      mvContents(std::move(contents)), msPriceText(std::move(priceText)), miLinkedOfferId(linkedOfferId),
      msStorePriceText(std::move(storePriceText)), mbAvailable(available), mbSecondFlag(secondFlag),
      mbThirdFlag(thirdFlag), mbFourthFlag(fourthFlag), msTextKey(std::move(textKey)),
      mvStringList(std::move(stringList)), mvSecondStringList(std::move(secondStringList)),
      msProductId(std::move(productId)), msSecondText(std::move(secondText))
{
}

bool InAppDefinition::HasContentOfKind(std::int32_t kind) const
{
    // One matching entry is enough, whatever its type or amount.
    return std::any_of(mvContents.begin(), mvContents.end(), [kind](const Content& c) { return c.miKind == kind; });
}

bool InAppDefinition::HasItemId(int itemId) const
{
    return std::find(mvItemIds.begin(), mvItemIds.end(), itemId) != mvItemIds.end();
}
