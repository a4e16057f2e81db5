/*
 * Checks the mine's entry popup: its layout, the price in coins, and what entering writes and
 * starts. The fixture sets a price of 30 and leftovers from an earlier visit, opens popup type 4
 * on a chosen scene and presses the coin button. Entering then shows in the mine parameters, the
 * gold, the sent events and the recorded scene builds. With too few coins all of these must stay
 * as they were and the coin shop is opened instead.
 */
#include "EntryPopupStage.h"

#include "Config/MineParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/EnterCavePopup.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// The mine events as they were sent, with their int payloads.
class MineEvents : public MRWEventListener
{
public:
    MineEvents() { RegisterEvents(); }
    void RegisterEvents() override
    {
        registerForEvent(this, kMRWEventMineMovesSet);
        registerForEvent(this, kMRWEventReachedMineTier);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        const auto* value = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        // -99 marks an event without an int payload. It cannot be mistaken for the tier 0 that
        // entering sends.
        sent.emplace_back(event.GetType(), value != nullptr ? value->GetValue() : -99);
        return false;
    }
    std::vector<std::pair<int, int>> sent;
};

// Keeps a pointer to the mine parameters of village 1, so a test can compare them before and after
// entering.
class EnterCavePopupTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        mMine = village(1)->GetMineParameters();
        mMine->miRunePricePerTier = 30;
        // What an earlier mine visit left.
        mMine->miMovesLimit = 33;
        mMine->miFirstTier = 2;
        // Enough for one entry: 100 - 30 leaves 70.
        Profile::GetInstance()->Gold = 100;
    }

    EnterCavePopup* openCave(KVScene* scene, bool suggest = false)
    {
        // EXPECT and not ASSERT, because an ASSERT needs a function returning void. A failed add
        // is recorded, and the null result then stops the caller.
        EXPECT_TRUE(scene->TryToAddPopup(4, new VillagePopupData(village(1), suggest), false));
        runFor(0.3f);
        return dynamic_cast<EnterCavePopup*>(scene->GetPopupOfType(4));
    }

    MineParameters* mMine = nullptr;
};

TEST_F(EnterCavePopupTest, TheScreenFitsItsTextAndShowsTheConfiguredEntity)
{
    KVScene* scene = runScene(2, village(1));
    EnterCavePopup* cave = openCave(scene);
    ASSERT_NE(cave, nullptr);
    EXPECT_FLOAT_EQ(cave->getContentSize().width, 300);
    // The height follows the wrapped text with a fixed 256 around it, so a longer translation
    // makes the popup taller while the width stays 300.
    EXPECT_FLOAT_EQ(cave->getContentSize().height, cave->GetBodyLabel()->getContentSize().height + 256);
    EXPECT_EQ(cave->GetMoneyButton()->GetNormalLabel()->getString(), "30");
    // Half the width of 300, shifted left by 2.5.
    EXPECT_FLOAT_EQ(cave->GetMoneyButton()->getPositionX(), 150 - 2.5f);
    EXPECT_FLOAT_EQ(cave->GetMoneyButton()->getPositionY(), 64);
    EXPECT_NE(cave->GetEntityImage(), nullptr);
    EXPECT_TRUE(cave->GetCloseButton()->isEnabled());
    EXPECT_EQ(cave->GetEntryPointer(), nullptr);
    // The text, of more lines than the button is tall, stands on the button, not behind it, and
    // the picture on the text.
    const engine::Rect body = cave->GetBodyLabel()->getBoundingBox();
    EXPECT_GE(body.getMinY(), cave->GetMoneyButton()->getBoundingBox().getMaxY());
    EXPECT_GE(cave->GetEntityImage()->getBoundingBox().getMinY(), body.getMaxY());
}

TEST_F(EnterCavePopupTest, OpenedWithTheFlagTheCloseButtonIsOffAndAFingerPointsAtTheCoins)
{
    KVScene* scene = runScene(2, village(1));
    EnterCavePopup* cave = openCave(scene, true);
    ASSERT_NE(cave, nullptr);
    EXPECT_FALSE(cave->GetCloseButton()->isEnabled());
    ASSERT_NE(cave->GetEntryPointer(), nullptr);
    // The pointer is a child of the coin button, not of the popup, so it is placed in the button's
    // own coordinates.
    EXPECT_EQ(cave->GetEntryPointer()->getParent(), cave->GetMoneyButton());
    // The back key still works as for every closable popup; the close button alone is off.
    cave->SuggestClosing();
    // The entry pointer and this one are separate members, so the popup can point at its close
    // button while the coins are still pointed at.
    ASSERT_NE(cave->GetFingerPointer(), nullptr);
    EXPECT_EQ(cave->GetFingerPointer()->getPosition(), cave->GetCloseButton()->getPosition());
}

TEST_F(EnterCavePopupTest, EnteringFromTheVillageSetsTenMovesAndTheFirstTierAndLeaves)
{
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    EnterCavePopup* cave = openCave(scene);
    ASSERT_NE(cave, nullptr);
    // Created after the popup has opened, so only events sent by the purchase are in the list.
    MineEvents events;
    cave->BuyForMoneyCallback();
    EXPECT_EQ(Profile::GetInstance()->Gold, 70);
    EXPECT_EQ(mMine->miMovesLimit, 10);
    EXPECT_EQ(mMine->miFirstTier, 0);
    // The order counts: the moves are announced before the tier.
    EXPECT_EQ(events.sent, (std::vector<std::pair<int, int>>{{kMRWEventMineMovesSet, 10}, {kMRWEventReachedMineTier, 0}}));
    EXPECT_FALSE(scene->AreNotificationsAllowed());
    EXPECT_TRUE(scene->IsLeaving());
    // The first visit's drops are collected before the village goes.
    play(2.0f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 2);
    // A build of kind 2 is the mine; origin 2 is what a VillageScene passes on when it leaves.
    EXPECT_EQ(mBuilds[0].origin, 2);
}

TEST_F(EnterCavePopupTest, EnteringElsewhereReplacesTheSceneWithOriginMinusOne)
{
    // A plain scene instead of a VillageScene: it has no leaving sequence, so one second is enough
    // and the origin is -1.
    KVScene* scene = runScene(1, village(1));
    EnterCavePopup* cave = openCave(scene);
    ASSERT_NE(cave, nullptr);
    cave->BuyForMoneyCallback();
    play(1.0f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 2);
    EXPECT_EQ(mBuilds[0].origin, -1);
}

TEST_F(EnterCavePopupTest, TooFewCoinsOpenTheCoinShopAndThePopupStays)
{
    // One coin below the price of 30, the nearest value that must still be refused.
    Profile::GetInstance()->Gold = 29;
    KVScene* scene = runScene(2, village(1));
    EnterCavePopup* cave = openCave(scene);
    ASSERT_NE(cave, nullptr);
    MineEvents events;
    cave->BuyForMoneyCallback();
    play(1.0f);
    EXPECT_EQ(Profile::GetInstance()->Gold, 29);
    // The refusal must not leave a reservation behind either, since the gold itself would not show
    // one.
    EXPECT_EQ(Profile::GetInstance()->miGoldAdjustment, 0);
    EXPECT_EQ(mMine->miMovesLimit, 33);
    EXPECT_TRUE(events.sent.empty());
    EXPECT_TRUE(mBuilds.empty());
    EXPECT_EQ(scene->GetPopupOfType(4), cave);
    EXPECT_EQ(logCount("InAppsPopup::create"), 1);
}

TEST_F(EnterCavePopupTest, TheSellTutorialIsTriedWhenTheGoodsWouldPay)
{
    std::vector<int> tried;
    TutorialManager* tutorials = TutorialManager::GetInstance();
    // Replaces the script of tutorial 29 with one that only notes the call. Reporting Completed is
    // what makes it count as played for the second opening.
    tutorials->SetTutorialScript(29, [&tried](TutorialManager&, const TutorialRun&) {
        tried.push_back(29);
        return TutorialStart::Completed;
    });
    Profile::GetInstance()->Gold = 0;
    // No coins but plenty of goods: selling them would cover the 30, which is the condition for
    // this tutorial.
    village(1)->SetResources({{1, 1000}});
    KVScene* scene = runScene(2, village(1));
    // Has to come before the popup opens, as the opening is what tries the tutorial.
    tutorials->ResumeTutorials(scene);
    ASSERT_NE(openCave(scene), nullptr);
    runFor(0.3f);
    EXPECT_EQ(tried, std::vector<int>{29});
    // Played once: a second opening tries nothing.
    scene->ClosePopupOfType(4);
    runFor(0.3f);
    ASSERT_NE(openCave(scene), nullptr);
    runFor(0.3f);
    EXPECT_EQ(tried, std::vector<int>{29});
}

} // namespace
