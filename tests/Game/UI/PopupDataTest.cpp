/*
 * Pins down which constructor argument ends up in which field of the popup and banner payloads.
 * Neighbouring arguments often share a type, so a swapped pair would still compile; the tests pass
 * distinct values and read the public fields back. The last test puts several payloads in one
 * queue under their common base, PopupData, and picks one class out by its run-time type.
 */
#include "UI/ChallengeNotificationData.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/DisplayAdRewardDialogNotificationData.h"
#include "UI/InAppConfirmationPopupData.h"
#include "UI/IntData.h"
#include "UI/SocialNotificationData.h"
#include "UI/StringData.h"
#include "UI/StringIntData.h"
#include "UI/VillagePopupData.h"
#include "UI/WorkerBoughtNotifData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PopupData, ConfirmationTakesItsCallbacksBeforeTheYesLabel)
{
    // Both callbacks append to one string, so "yesno" proves which field holds which callback and
    // that each ran once.
    std::string pressed;
    ConfirmationPopupData data("Header", "Text", [&] { pressed += "yes"; }, [&] { pressed += "no"; }, "Yes label", true,
                               "No label");

    EXPECT_EQ(data.msHeader, "Header");
    EXPECT_EQ(data.msText, "Text");
    EXPECT_EQ(data.msYesLabel, "Yes label");
    EXPECT_EQ(data.msNoLabel, "No label");
    EXPECT_TRUE(data.mbShadow);
    data.mYesCallback();
    data.mNoCallback();
    EXPECT_EQ(pressed, "yesno");
    EXPECT_EQ(data.miSequenceNumber, 0);
}

TEST(PopupData, InAppConfirmationHasOnlyAYesButton)
{
    int purchases = 0;
    // The third argument, true, lands in mbFlag and the last, false, in mbShadow; their different
    // values make a swap visible.
    InAppConfirmationPopupData data("Header", "Body", true, nullptr, [&] { ++purchases; }, "Buy", false);

    data.mYesCallback();
    EXPECT_EQ(purchases, 1);
    // The callback stays empty, so code that handles this payload has to test it before a call.
    EXPECT_FALSE(data.mNoCallback);
    EXPECT_EQ(data.msYesLabel, "Buy");
    EXPECT_EQ(data.msNoLabel, "");
    EXPECT_TRUE(data.mbFlag);
    EXPECT_FALSE(data.mbShadow);
}

TEST(PopupData, BannerPayloadsKeepTheirFieldsInOrder)
{
    WorkerBoughtNotifData worker(1, 42, 7, 8, 9, nullptr);
    EXPECT_EQ(worker.miKind, 1);
    EXPECT_EQ(worker.miWorkerId, 42);
    EXPECT_EQ(worker.miFirstParameter, 7);
    EXPECT_EQ(worker.miSecondParameter, 8);
    EXPECT_EQ(worker.miThirdParameter, 9);

    DisplayAdRewardDialogNotificationData reward(2, 50, 1, nullptr);
    EXPECT_EQ(reward.miCurrencyType, 2);
    EXPECT_EQ(reward.miAmount, 50);
    EXPECT_EQ(reward.miDialogSlot, 1);

    SocialNotificationData social(0, nullptr, {"a", "b"});
    EXPECT_EQ(social.mvNames, (std::vector<std::string>{"a", "b"}));

    StringIntData quest("quest-7", 3);
    EXPECT_EQ(quest.msText, "quest-7");
    EXPECT_EQ(quest.miValue, 3);

    VillagePopupData village(nullptr, true);
    EXPECT_EQ(village.mpUnused, nullptr);
    EXPECT_TRUE(village.mbEntryFlag);
    EXPECT_EQ(village.miSequenceNumber, 0);
}

TEST(PopupData, ARunTimeCheckForIntDataPassesOverOtherClasses)
{
    // The queue deletes its entries through PopupData pointers, which calls for a virtual
    // destructor in the base.
    std::vector<std::unique_ptr<PopupData>> queue;
    queue.emplace_back(new StringData("q"));
    queue.emplace_back(new ChallengeNotificationData(2, nullptr));
    queue.emplace_back(new IntData(7));
    // This class carries an int as well, but it is not an IntData, so the cast gives null and 9
    // stays out of the result.
    queue.emplace_back(new StringIntData("q", 9));

    std::vector<int> values;
    for (const auto& entry : queue)
        if (const auto* number = dynamic_cast<const IntData*>(entry.get()))
            values.push_back(number->miValue);

    EXPECT_EQ(values, (std::vector<int>{7}));
}

} // namespace
