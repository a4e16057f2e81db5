/*
 * Drives the mine entry popup by calling its callbacks directly and checks what it shows,
 * reserves, pays and announces. Until the player goes in, coins and runes are held as negative
 * adjustments in the profile and food is taken from the popup's own copy, so the village and
 * profile totals stay as they were. GoToMineCallback turns these reservations into payments, and
 * the stage then records the requested board in mBuilds. The moves bar refuses input while it
 * animates, so tests let time pass between taps that must be accepted. The first fixture sets its
 * own prices, stock and tiers, while the second checks the values village 1 loads with.
 */
#include "EntryPopupStage.h"

#include "App/SceneWiring.h"
#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Popups/BoardEntrySequence.h"
#include "Popups/EnterMinePopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVLongPressMenuItemSprite.h"
#include "UI/KVScale9Node.h"
#include "UI/MineMovesBar.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Scene.h"
#include "text/Label.h"

#include <rapidjson/document.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int kFish = 6;   // display order 6, 2 moves
constexpr int kFruit = 9;  // display order 9, 1 move
// Price of one coin purchase. With the limits set in SetUp a purchase adds 10 moves, so six of
// them fill the 60-move bar for 150 coins.
constexpr int kCoinPrice = 25;
// The first tier costs this many runes and the second twice as many: 3, then 6, so buying both
// takes 9.
constexpr int kTierBase = 3;

// A popup of any type, to be hidden over the mine popup.
class OtherPopup : public KVPopup
{
public:
    // Instances live on a test's stack and are only passed as event data. They are never added to
    // the scene.
    OtherPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) { mbRegisteredInScene = false; }
    void SetInteractive(bool) override {}
};

// Village 1 with known numbers: one fish, three fruit, 100 coins, 20 runes and three open tiers.
// The expected values in the tests are worked out from these, so a change in SetUp shifts many of
// them.
class EnterMinePopupTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        EnterMinePopup::Register();
        // The hook captures this fixture, so TearDown must clear it before the fixture is
        // destroyed.
        SoundPlayHook::Set([this](int id, bool, float, float) { mSounds.push_back(id); });
        // Type 10 is the popup asked for when coins or runes run short. The creator counts the
        // request and returns an empty creation, so no second popup covers the mine popup.
        KVScene::SetPopupCreator(10, [this](KVScene&, KVPopupType, PopupData*) {
            ++mShopRequests;
            return KVPopupCreation();
        });
        mVillage = village(1);
        // As the village scene does when it opens: the groups' active pieces name the foods.
        mVillage->ActivatePuzzleGroups();
        // The ruleset's own record is edited in place, so this must happen before a popup opens
        // and reads its prices and limits.
        MineParameters* mine = mVillage->GetGameRuleset()->GetMineParams();
        ASSERT_NE(mine, nullptr);
        mine->miMaxMineMoves = 60;
        mine->maiTierMoves = {{20, 20, 20, 0}};
        // Three tiers are open, so two can be bought beyond the first before the tier button
        // disappears.
        mine->maiTierFlags = {{1, 1, 1, 0}};
        mine->miRunePricePerTier = kCoinPrice;
        mine->miEntryRuneCost = kTierBase;
        mine->mbFoodEnabled = true;
        mVillage->SetResourceQuantity(kFish, 1, false, false);
        mVillage->SetResourceQuantity(kFruit, 3, false, false);
        Profile* profile = Profile::GetInstance();
        profile->Gold = 100;
        profile->Runes = 20;
        // A food needs both stock and an entry here to get its badge. Stock alone leaves the
        // button enabled but without one.
        profile->UnlockedResources.insert(kFish);
        profile->UnlockedResources.insert(kFruit);
    }

    void TearDown() override
    {
        SoundPlayHook::Set(nullptr);
        EntryPopupStage::TearDown();
    }

    MineParameters* mine() const { return mVillage->GetGameRuleset()->GetMineParams(); }
    static ResourceDefinition* resource(int id) { return Config::GetInstance()->GetResourceDefinition(id); }

    // Returns null when the scene holds no popup of type 5, so callers assert on the result. The
    // check inside is EXPECT_TRUE because an ASSERT macro cannot be used in a function that
    // returns a value.
    EnterMinePopup* open(KVScene* scene)
    {
        EXPECT_TRUE(scene->TryToAddPopup(5, new VillagePopupData(mVillage, false), false));
        runFor(0.3f);
        return dynamic_cast<EnterMinePopup*>(scene->GetPopupOfType(5));
    }
    EnterMinePopup* open() { return open(runScene(1, mVillage)); }

    // Lets the moves bar finish its animation.
    static void settle() { runFor(1.0f); }

    // Reads the number drawn on the tile rather than the popup's stored quantity, so a tile that
    // was not refreshed is caught. The result is -1 when there is no counter, which keeps that
    // case apart from a displayed 0. The button must not be null.
    static int counterOf(engine::MenuItemSprite* button)
    {
        auto* counter = dynamic_cast<KVCounter*>(button->getNormalImage()->getChildByTag(1201));
        return counter != nullptr ? counter->GetValue() : -1;
    }

    int plays(int id) const { return static_cast<int>(std::count(mSounds.begin(), mSounds.end(), id)); }

    VillageDefinition* mVillage = nullptr;
    std::vector<int> mSounds;
    int mShopRequests = 0;
};

TEST_F(EnterMinePopupTest, WithoutFoodThePopupIsSmallAndExplainsTheMine)
{
    mine()->mbFoodEnabled = false;
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsFoodMode());
    EXPECT_EQ(popup->getContentSize().width, 593);
    EXPECT_EQ(popup->getContentSize().height, 303);
    EXPECT_EQ(popup->GetFoodMenu(), nullptr);
    ASSERT_NE(popup->GetTextPanel(), nullptr);
    bool explained = false;
    for (engine::Node* child : popup->GetTextPanel()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            explained = explained || label->getString() == "Dig deeper to find rare minerals.";
    EXPECT_TRUE(explained);
}

TEST_F(EnterMinePopupTest, FoodsAreSortedFourARowWithBadgesOnlyForUnlockedFoodInStock)
{
    // Every resource of an active piece becomes a food; fish is out of stock, fruit unknown.
    for (const auto& entry : Config::GetInstance()->GetPuzzleGroups())
        if (const PuzzleDefinition* piece = Config::GetInstance()->GetPuzzleDefinition(entry.second->GetActivePuzzleId()))
            if (ResourceDefinition* food = resource(piece->miResourceId))
            {
                // A food has to give at least one move to be listed, so pieces whose resource
                // gives none are raised to 1 and larger values are kept.
                food->miMineMoves = std::max(1, food->miMineMoves);
                mVillage->SetResourceQuantity(food->GetId(), 2, false, false);
                Profile::GetInstance()->UnlockedResources.insert(food->GetId());
            }
    mVillage->SetResourceQuantity(kFish, 0, false, false);
    Profile::GetInstance()->UnlockedResources.erase(kFruit);

    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize().width, 678);
    EXPECT_EQ(popup->getContentSize().height, 521);
    const auto& buttons = popup->GetFoodButtons();
    ASSERT_GE(buttons.size(), 5u);
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_LE(resource(buttons[i - 1]->getTag())->miDisplayOrder, resource(buttons[i]->getTag())->miDisplayOrder);
    // Tiles are 159 apart and the first centre lies 79 from the left and from the top edge of a
    // 330-high panel. Index 3 is therefore at x 79 + 477 = 556, y 251, and index 4 starts the next
    // row at x 79, y 92.
    const float top = 330 - 79;
    EXPECT_EQ(buttons[0]->getPosition(), engine::Vec2(79, top));
    EXPECT_EQ(buttons[3]->getPosition(), engine::Vec2(79 + 3 * 159, top));
    EXPECT_EQ(buttons[4]->getPosition(), engine::Vec2(79, top - 159));
    for (engine::MenuItemSprite* button : buttons)
    {
        const int id = button->getTag();
        const bool badge = popup->GetFoodPanel()->getChildByTag(id + 1111) != nullptr;
        // The two exceptions differ: fish is unlocked but has no stock, so it loses both badge and
        // use, while fruit has stock but is not unlocked, so it loses only the badge.
        EXPECT_EQ(badge, id != kFish && id != kFruit) << "food " << id;
        EXPECT_EQ(button->isEnabled(), id != kFish) << "food " << id;
    }
}

TEST_F(EnterMinePopupTest, TenMovesOpenTheWayDownNineDoNot)
{
    struct Case
    {
        int moves;
        int style;
        bool enabled;
    };
    // The two sides of the ten-move limit. Style 5 is the grey look and style 2 the ready one, and
    // the button stays enabled in both so that a tap can be answered.
    for (const Case& c : {Case{9, 5, true}, Case{10, 2, true}})
    {
        SCOPED_TRACE(c.moves);
        // One fruit then supplies the whole amount, so a single accepted tap reaches exactly 9 or
        // 10 moves.
        resource(kFruit)->miMineMoves = c.moves;
        EnterMinePopup* popup = open();
        ASSERT_NE(popup, nullptr);
        popup->UseFoodCallback(popup->GetFoodButton(kFruit));
        settle();
        EXPECT_EQ(popup->GetGoButton()->GetButtonStyle(), c.style);
        EXPECT_EQ(popup->GetGoButton()->isEnabled(), c.enabled);
        if (c.moves < 10)
        {
            // The greyed button still answers: the moves bar and the food pulse to say what is missing.
            popup->GoToMineCallback(nullptr);
            EXPECT_NE(popup->GetMovesBar()->getActionByTag(870), nullptr);
            play(1.0f);
            EXPECT_TRUE(mBuilds.empty());
            // The fruit eaten in the popup was never written to the village, because the entry was
            // refused.
            EXPECT_EQ(mVillage->GetResourceQuantity(kFruit), 3);
        }
        mBuilds.clear();
    }
}

TEST_F(EnterMinePopupTest, CoinsAreReservedOnlyWhenTheBarTakesTheMovesAndAFullBarStopsFeeding)
{
    Profile* profile = Profile::GetInstance();
    // Ten coins do not cover the price of 25, so the tap leads to the shop and must reserve
    // nothing and add no moves.
    profile->Gold = 10;
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->BuyMovesCallback(nullptr);
    EXPECT_EQ(mShopRequests, 1);
    EXPECT_EQ(popup->GetCoinsSpent(), 0);
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 0);

    profile->Gold = 1000;
    popup->BuyMovesCallback(nullptr);
    popup->BuyMovesCallback(nullptr); // the bar still fills
    EXPECT_EQ(popup->GetCoinsSpent(), kCoinPrice);
    // A reservation lowers only the adjustment. Gold itself stays at 1000 until the player goes
    // in.
    EXPECT_EQ(profile->miGoldAdjustment, -kCoinPrice);
    EXPECT_EQ(profile->Gold, 1000);
    // One purchase was accepted above, so five more make six: 6 x 10 = 60 moves, exactly the
    // maximum. The settle comes first in each round because the bar would otherwise refuse the
    // purchase.
    for (int i = 0; i < 5; ++i)
    {
        settle();
        popup->BuyMovesCallback(nullptr);
    }
    settle();
    EXPECT_TRUE(popup->GetMovesBar()->IsFull());
    EXPECT_EQ(popup->GetCoinsSpent(), 6 * kCoinPrice);
    // A tap on the full bar must not reserve a seventh price.
    popup->BuyMovesCallback(nullptr);
    EXPECT_EQ(popup->GetCoinsSpent(), 6 * kCoinPrice);
    EXPECT_FALSE(popup->GetMoneyButton()->isEnabled());
    EXPECT_EQ(popup->GetMoneyButton()->GetButtonStyle(), 5);
    for (engine::MenuItemSprite* button : popup->GetFoodButtons())
        EXPECT_FALSE(button->isEnabled());
}

TEST_F(EnterMinePopupTest, FoodComesOffTheWorkingCopyOneAcceptedTapAtATime)
{
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::MenuItemSprite* fruit = popup->GetFoodButton(kFruit);
    popup->UseFoodCallback(fruit);
    popup->UseFoodCallback(fruit); // refused while the bar fills
    EXPECT_EQ(popup->GetFoodQuantity(kFruit), 2);
    EXPECT_EQ(counterOf(fruit), 2);
    // The sound follows the accepted tap only, so the refused second tap adds no play.
    EXPECT_EQ(plays(EnterMinePopup::kFoodSound), 1);
    EXPECT_EQ(mVillage->GetResourceQuantity(kFruit), 3);

    // The last fish leaves a dimmed, disabled tile and no badge.
    settle();
    // The button is fetched again afterwards because the tile is replaced when its last unit is
    // used.
    popup->UseFoodCallback(popup->GetFoodButton(kFish));
    engine::MenuItemSprite* fish = popup->GetFoodButton(kFish);
    ASSERT_NE(fish, nullptr);
    EXPECT_FALSE(fish->isEnabled());
    EXPECT_EQ(counterOf(fish), 0);
    EXPECT_FALSE(popup->GetFoodPanel()->getChildByTag(kFish + 1111)->isVisible());
    EXPECT_EQ(popup->GetUsedFood(), (std::set<int>{kFish, kFruit}));
    settle();
    // One fruit gives 1 move and one fish gives 2.
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 3);
    popup->UseFoodCallback(fish);
    EXPECT_EQ(popup->GetFoodQuantity(kFish), 0);

    // The tutorial's top-up brings the tile back.
    popup->SetFoodQuantity(kFish, 2);
    popup->RefreshFoodButton(kFish);
    EXPECT_TRUE(popup->GetFoodButton(kFish)->isEnabled());
    EXPECT_NE(popup->GetFoodPanel()->getChildByTag(kFish + 1111), nullptr);
}

TEST_F(EnterMinePopupTest, HoldingAFoodFeedsAUnitEachTimeTheBarIsReadyUntilItRunsOut)
{
    mVillage->SetResourceQuantity(kFruit, 4, false, false);
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    auto* fruit = dynamic_cast<KVLongPressMenuItemSprite*>(popup->GetFoodButton(kFruit));
    ASSERT_NE(fruit, nullptr);
    // The emptied tile is replaced; the finger still rests on the old one.
    fruit->retain();
    // Stands in for a finger going down. The matching unselected call comes only after the stock
    // has run out, so the feeding in between is driven by time alone.
    fruit->selected();
    runFor(0.35f); // the hold begins after 0.3 s
    // The bar may still be moving, so the value is checked as a range: at least one fruit has been
    // taken, but not yet all four.
    const float early = popup->GetMovesBar()->GetMoves();
    EXPECT_GE(early, 1);
    EXPECT_LT(early, 4);
    runFor(2.0f);
    EXPECT_EQ(popup->GetFoodQuantity(kFruit), 0);
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 4);
    EXPECT_FALSE(popup->GetFoodButton(kFruit)->isEnabled());
    fruit->unselected();
    // Balances the retain above. It has to follow unselected, since this may be the last reference
    // to the replaced tile.
    fruit->release();
}

TEST_F(EnterMinePopupTest, TiersCostMoreRunesEachAndTheButtonGoesWithTheLast)
{
    Profile* profile = Profile::GetInstance();
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTierPrice(), kTierBase);
    EXPECT_TRUE(popup->GetTierButton()->isVisible());
    popup->BuyTierCallback(nullptr);
    EXPECT_EQ(popup->GetRunesSpent(), kTierBase);
    EXPECT_EQ(profile->miRunesAdjustment, -kTierBase);
    EXPECT_EQ(popup->GetTierPrice(), 2 * kTierBase);
    popup->BuyTierCallback(nullptr); // refused while the bar changes tier
    EXPECT_EQ(popup->GetRunesSpent(), kTierBase);

    settle();
    // The next tier costs 6, so 4 runes are too few. The shop is asked for and the 3 runes already
    // reserved stay reserved.
    profile->Runes = 4;
    popup->BuyTierCallback(nullptr);
    EXPECT_EQ(mShopRequests, 1);
    EXPECT_EQ(popup->GetRunesSpent(), kTierBase);

    profile->Runes = 20;
    popup->BuyTierCallback(nullptr);
    // The sum of both purchases, 3 + 6 = 9.
    EXPECT_EQ(popup->GetRunesSpent(), 3 * kTierBase);
    EXPECT_FALSE(popup->GetTierButton()->isVisible());
}

TEST_F(EnterMinePopupTest, GoingInWritesTheVisitAndPaysOnce)
{
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->UseFoodCallback(popup->GetFoodButton(kFish));
    settle();
    popup->BuyMovesCallback(nullptr);
    settle();
    popup->BuyTierCallback(nullptr);
    settle();
    // The popup has already used the fish, but the village still holds it until the player goes
    // in.
    EXPECT_EQ(mVillage->GetResourceQuantity(kFish), 1);
    EventLog events({kMRWEventResourceCountChanged, kMRWEventUsedAllTypesOfFoodWhenEnteringMine, kMRWEventMineMovesSet,
                     kMRWEventReachedMineTier});
    // Declared before the listeners, which hold a reference to it, so that they are destroyed
    // first.
    std::vector<int> values;
    std::vector<std::unique_ptr<MRWEventListenerFunctional>> listeners;
    for (const int type : {kMRWEventMineMovesSet, kMRWEventReachedMineTier})
    {
        listeners.push_back(std::make_unique<MRWEventListenerFunctional>([&values](MRWEventListenerFunctional*, const MRWEvent& event) {
            if (const auto* value = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
                values.push_back(value->GetValue());
            return false;
        }));
        registerForEvent(listeners.back().get(), type);
    }

    popup->GoToMineCallback(nullptr);
    // The second tap must change nothing. If it paid again, gold would end at 50 instead of 75 and
    // runes at 14 instead of 17.
    popup->GoToMineCallback(nullptr);
    play(1.0f);
    // Two moves from the fish and ten from the coins.
    EXPECT_EQ(mine()->miMovesLimit, 12);
    EXPECT_EQ(mine()->miFirstTier, 1);
    EXPECT_EQ(mVillage->GetResourceQuantity(kFish), 0);
    EXPECT_EQ(mVillage->GetResourceQuantity(kFruit), 3);
    Profile* profile = Profile::GetInstance();
    EXPECT_EQ(profile->Gold, 100 - kCoinPrice);
    EXPECT_EQ(profile->Runes, 20 - kTierBase);
    // Once paid, the reservation must be cleared, or the same coins would be counted twice.
    EXPECT_EQ(profile->miGoldAdjustment, 0);
    EXPECT_EQ(profile->miRunesAdjustment, 0);
    EXPECT_EQ(events.count(kMRWEventResourceCountChanged), 2);
    EXPECT_EQ(events.count(kMRWEventUsedAllTypesOfFoodWhenEnteringMine), 0);
    EXPECT_EQ(events.seen.back(), kMRWEventReachedMineTier);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 12);
    // The event counts tiers from one, while miFirstTier counts from zero: tier index 1 is
    // announced as 2.
    EXPECT_EQ(values[1], 2);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 2);
    // The popup was opened here in a plain scene, which gives origin -1. Opened from the village
    // scene it gives 2.
    EXPECT_EQ(mBuilds[0].origin, -1);
    EXPECT_EQ(mBuilds[0].village, mVillage);
}

TEST_F(EnterMinePopupTest, ABoardThatCannotBeBuiltGivesTheCoinsRunesAndFoodBackAndKeepsThem)
{
    // The request is still recorded, so the test can tell a board that failed from one that was
    // never asked for.
    buildBoardsWith([this](int kind, int origin, VillageDefinition* made) -> engine::Scene* {
        mBuilds.push_back({kind, origin, made});
        return nullptr;
    });
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->UseFoodCallback(popup->GetFoodButton(kFish));
    settle();
    popup->BuyMovesCallback(nullptr);
    settle();
    popup->BuyTierCallback(nullptr);
    settle();
    EventLog events({kMRWEventAchievementEventNewMoneyValueIncreased, kMRWEventAchievementEventRunesValueIncreased});
    popup->GoToMineCallback(nullptr);
    Profile* profile = Profile::GetInstance();
    // Payment happens inside GoToMineCallback, before the board is requested. These checks come
    // before play so that the later totals prove a refund and not a payment that never took place.
    ASSERT_EQ(profile->Gold, 100 - kCoinPrice) << "paid on the way in";
    ASSERT_EQ(mVillage->GetResourceQuantity(kFish), 0);
    play(1.0f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_NE(dynamic_cast<VillageScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(profile->Gold, 100);
    EXPECT_EQ(profile->Runes, 20);
    EXPECT_EQ(mVillage->GetResourceQuantity(kFish), 1);
    EXPECT_EQ(mVillage->GetResourceQuantity(kFruit), 3);
    EXPECT_EQ(logCount("given back"), 1);
    // The log covers only the two events for rising money and runes. Giving the payment back must
    // not count towards achievements.
    EXPECT_TRUE(events.seen.empty()) << "a refund is no income";
    // The village's save holds the fish again.
    rapidjson::Document saved;
    saved.Parse(CloudSaveManager::GetInstance()->readSave(VillageDefinition::SaveEntryName(1)).c_str());
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("VillageDefinition"));
    // Starts at -1 so that a save without an entry for fish fails the check instead of passing for
    // a stored amount.
    int fish = -1;
    for (const auto& item : saved["VillageDefinition"]["Resources"].GetArray())
        if (item["ResID"].GetInt() == kFish)
            fish = item["Quantity"].GetInt();
    EXPECT_EQ(fish, 1);
}

TEST_F(EnterMinePopupTest, EightKindsOfFoodAreAnnouncedBeforeTheMoves)
{
    // The pack's active pieces yield seven resources; one that yields none is made to yield
    // bread, which no piece gives.
    std::set<int> foods;
    bool breadGiven = false;
    for (const auto& entry : Config::GetInstance()->GetPuzzleGroups())
    {
        PuzzleDefinition* piece = Config::GetInstance()->GetPuzzleDefinition(entry.second->GetActivePuzzleId());
        if (piece == nullptr)
            continue;
        if (resource(piece->miResourceId) == nullptr && !breadGiven)
        {
            piece->miResourceId = 2;
            breadGiven = true;
        }
        if (piece->miResourceId >= 31 || resource(piece->miResourceId) == nullptr)
            continue;
        ResourceDefinition* food = resource(piece->miResourceId);
        food->miMineMoves = 2;
        mVillage->SetResourceQuantity(food->GetId(), 1, false, false);
        foods.insert(food->GetId());
    }
    // Foods beyond the eighth are given 0 moves, which takes them off the list, so that exactly
    // eight kinds can be used.
    if (foods.size() > 8)
        for (auto it = std::next(foods.begin(), 8); it != foods.end(); ++it)
            resource(*it)->miMineMoves = 0;
    ASSERT_GE(foods.size(), 8u);
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // Iterates over a copy, since using the last unit replaces the tile and would change the
    // popup's list during the loop. Each copied pointer is used once, before its own tile is
    // replaced.
    for (engine::MenuItemSprite* button : std::vector<engine::MenuItemSprite*>(popup->GetFoodButtons()))
    {
        popup->UseFoodCallback(button);
        settle();
    }
    ASSERT_EQ(popup->GetUsedFood().size(), 8u);
    EventLog events({kMRWEventUsedAllTypesOfFoodWhenEnteringMine, kMRWEventMineMovesSet, kMRWEventReachedMineTier});
    popup->GoToMineCallback(nullptr);
    // No time passes after the callback, so all three events are sent during the call itself. The
    // tier event comes even though no tier was bought.
    EXPECT_EQ(events.seen, (std::vector<int>{kMRWEventUsedAllTypesOfFoodWhenEnteringMine, kMRWEventMineMovesSet,
                                             kMRWEventReachedMineTier}));
}

TEST_F(EnterMinePopupTest, FromTheVillageThePopupClosesItselfAndTheBoardIsAnnounced)
{
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    EnterMinePopup* popup = open(scene);
    ASSERT_NE(popup, nullptr);
    // One purchase gives 10 moves, just enough to be let in.
    popup->BuyMovesCallback(nullptr);
    settle();
    popup->GoToMineCallback(nullptr);
    play(1.5f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 2);
    EXPECT_EQ(mBuilds[0].origin, 2);
}

TEST_F(EnterMinePopupTest, EveryWayOutWithoutGoingInGivesTheReservationsBack)
{
    Profile* profile = Profile::GetInstance();
    struct Exit
    {
        const char* name;
        // Gets both the scene and the popup because some exits act on one and some on the other.
        // The popup is not touched after this call, as it may be gone by then.
        std::function<void(KVScene*, EnterMinePopup*)> leave;
    };
    const std::vector<Exit> exits{
        {"close button", [](KVScene*, EnterMinePopup* popup) { popup->CloseCallback(nullptr); }},
        {"back key", [](KVScene* scene, EnterMinePopup*) { scene->HandleBackButton(); }},
        {"all popups closed", [](KVScene* scene, EnterMinePopup*) { scene->CloseAllPopups(); }},
        {"scene change", [this](KVScene*, EnterMinePopup*) { runScene(1, nullptr); }},
    };
    // The limit before any visit. Leaving without going in must not write a new one.
    const int packLimit = mine()->miMovesLimit;
    for (const Exit& exit : exits)
    {
        SCOPED_TRACE(exit.name);
        KVScene* scene = runScene(1, mVillage);
        EnterMinePopup* popup = open(scene);
        ASSERT_NE(popup, nullptr);
        popup->UseFoodCallback(popup->GetFoodButton(kFish));
        settle();
        popup->BuyMovesCallback(nullptr);
        popup->BuyTierCallback(nullptr);
        settle();
        // Followed at once by the exit, so the popup is also left while the bar may still be
        // changing tier.
        popup->BuyTierCallback(nullptr);
        EXPECT_EQ(profile->miGoldAdjustment, -kCoinPrice);
        exit.leave(scene, popup);
        runFor(0.3f);
        EXPECT_EQ(profile->Gold, 100);
        EXPECT_EQ(profile->Runes, 20);
        EXPECT_EQ(profile->miGoldAdjustment, 0);
        EXPECT_EQ(profile->miRunesAdjustment, 0);
        EXPECT_EQ(mVillage->GetResourceQuantity(kFish), 1);
        EXPECT_EQ(mine()->miMovesLimit, packLimit);
    }
}

TEST_F(EnterMinePopupTest, TheAlmanacOrShopClosingOverItStartsThePopupAfresh)
{
    KVScene* scene = runScene(1, mVillage);
    EnterMinePopup* popup = open(scene);
    ASSERT_NE(popup, nullptr);
    // Types 17 and 10 start the popup afresh, which lets the next round begin from zero. Type 20
    // must stay last, because it leaves the food and coins of its round in place.
    for (const KVPopupType type : {17, 10, 20})
    {
        SCOPED_TRACE(type);
        popup->UseFoodCallback(popup->GetFoodButton(kFruit));
        settle();
        popup->BuyMovesCallback(nullptr);
        settle();
        OtherPopup other(scene, type);
        sendEvent(new MRWEvent("MRWEventType::kMRWEventPopupWillHide", kMRWEventPopupWillHide,
                               new MRWEventData<KVPopup*>(&other)));
        const bool rebuilt = type != 20;
        EXPECT_EQ(popup->GetCoinsSpent(), rebuilt ? 0 : kCoinPrice);
        EXPECT_EQ(Profile::GetInstance()->miGoldAdjustment, rebuilt ? 0 : -kCoinPrice);
        EXPECT_EQ(popup->GetFoodQuantity(kFruit), rebuilt ? 3 : 2);
        // With no restart the bar keeps 1 move from the fruit and 10 from the coins.
        EXPECT_EQ(popup->GetMovesBar()->GetMoves(), rebuilt ? 0 : 11);
        EXPECT_TRUE(popup->GetUsedFood().empty() == rebuilt);
    }
}

TEST_F(EnterMinePopupTest, TheFoodSuggestionFollowsTheFoodInStockUntilTenMoves)
{
    // With fish gone, fruit is the food in stock that the pointer has to find.
    mVillage->SetResourceQuantity(kFish, 0, false, false);
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->SuggestUsingResources();
    FingerPointer* pointer = popup->GetFingerPointer();
    ASSERT_NE(pointer, nullptr);
    const engine::MenuItemSprite* fruit = popup->GetFoodButton(kFruit);
    // The tile and the pointer have different parents, so the tile's position goes through world
    // space into the popup's space before the two are compared.
    EXPECT_EQ(pointer->getPosition(), popup->convertToNodeSpace(fruit->getParent()->convertToWorldSpace(fruit->getPosition())));
    // Asking for a suggestion while a pointer is still shown is a fatal error. The death checks
    // run in a child process, so the pointer here survives for the steps below.
    EXPECT_DEATH(popup->SuggestUsingResources(), "mpFingerPointer == nullptr");
    EXPECT_DEATH(popup->SuggestUsingRunes(), "mpFingerPointer == nullptr");
    popup->BuyMovesCallback(nullptr);
    // The purchase reaches ten moves and the pointer goes at once, without waiting for the bar to
    // settle.
    EXPECT_EQ(popup->GetFingerPointer(), nullptr);
    EXPECT_FALSE(popup->IsSuggestingFood());
}

TEST_F(EnterMinePopupTest, TheMineLessonsReachThePopupThroughTheStartUpsHooks)
{
    // A copy, not a reference, because Connect replaces the hooks and the copy is what restores
    // them at the end.
    const TutorialManagerHooks saved = TutorialManager::GetHooks();
    SceneWiring::Connect();
    const TutorialManagerHooks& lessons = TutorialManager::GetHooks();
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(lessons.isMinePopup(popup));
    EXPECT_EQ(lessons.getMineResourceAmount(popup, kFruit), 3);
    lessons.setMineResourceAmount(popup, kFruit, 5);
    EXPECT_EQ(popup->GetFoodQuantity(kFruit), 5);
    EXPECT_EQ(counterOf(popup->GetFoodButton(kFruit)), 5) << "its button shows the new amount";
    lessons.suggestUsingMineResources(popup);
    EXPECT_NE(popup->GetFingerPointer(), nullptr);
    TutorialManager::SetHooks(saved);
}

TEST_F(EnterMinePopupTest, WithoutAMineRecordNothingIsPricedOrWritten)
{
    GameRuleset* rules = mVillage->GetGameRuleset();
    MineParameters* kept = rules->mpMineParams;
    // Every lookup of the mine parameters now yields null. The pointer is kept and put back at the
    // end, so the ruleset has its record again.
    rules->mpMineParams = nullptr;
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsFoodMode());
    EXPECT_EQ(popup->GetCoinPrice(), 0);
    EXPECT_EQ(popup->GetTierPrice(), 0);
    popup->BuyMovesCallback(nullptr);
    popup->GoToMineCallback(nullptr);
    play(1.0f);
    EXPECT_TRUE(mBuilds.empty());
    EXPECT_EQ(Profile::GetInstance()->miGoldAdjustment, 0);
    rules->mpMineParams = kept;
}

TEST_F(EnterMinePopupTest, ANegativeQuantityFromTheSaveIsLeftAsItIsAndTheRestIsWritten)
{
    mVillage->SetResourceQuantity(kFruit, -2, false, false);
    EnterMinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->UseFoodCallback(popup->GetFoodButton(kFish));
    settle();
    popup->BuyMovesCallback(nullptr);
    settle();
    ASSERT_EQ(popup->GetFoodQuantity(kFish), 0);
    // Read before going in and compared with the written limit: 2 from the fish and 10 from the
    // coins.
    const int moves = static_cast<int>(popup->GetMovesBar()->GetMoves());
    popup->GoToMineCallback(nullptr);
    play(1.0f);
    EXPECT_EQ(logCount("EnterMinePopup: resource 9 has the quantity -2 in VillageDefs/villageDefSave1.mrw; left as it is"), 1);
    // The bad quantity is neither corrected nor overwritten, and it does not stop the visit from
    // being paid and opened.
    EXPECT_EQ(mVillage->GetResourceQuantity(kFruit), -2);
    EXPECT_EQ(mVillage->GetResourceQuantity(kFish), 0) << "the food used is still paid";
    EXPECT_EQ(mine()->miMovesLimit, moves);
    EXPECT_EQ(Profile::GetInstance()->Gold, 100 - kCoinPrice);
    EXPECT_EQ(mBuilds.size(), 1u);
}

} // namespace

namespace {

// The pack's own village 1, as a new player meets it: nothing set by hand.
class DemoMineTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        EnterMinePopup::Register();
    }

    static EnterMinePopup* open(KVScene* scene, VillageDefinition* village)
    {
        EXPECT_TRUE(scene->TryToAddPopup(5, new VillagePopupData(village, false), false));
        runFor(0.3f);
        return dynamic_cast<EnterMinePopup*>(scene->GetPopupOfType(5));
    }
};

} // namespace

TEST_F(DemoMineTest, TheFirstVillagesMineCanBeEnteredAsItLoads)
{
    VillageDefinition* first = village(1);
    ASSERT_NE(first, nullptr);
    MineParameters* mine = first->GetGameRuleset()->GetMineParams();
    ASSERT_NE(mine, nullptr);
    // Enough coins that the purchase cannot be refused for lack of money, whatever positive price
    // up to 1000 the village sets.
    Profile::GetInstance()->Gold = 1000;
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    EnterMinePopup* popup = open(scene, first);
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(popup->GetCoinPrice(), 0);

    popup->BuyMovesCallback(nullptr);
    runFor(1.0f);
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 10);
    EXPECT_EQ(popup->GetGoButton()->GetButtonStyle(), 2);
    popup->GoToMineCallback(nullptr);
    play(1.5f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 2);
    EXPECT_EQ(mine->miMovesLimit, 10);
    // No tier was bought, so the visit starts at the topmost one, index 0.
    EXPECT_EQ(mine->miFirstTier, 0);
}

TEST_F(DemoMineTest, ItsStartActionsOpenTwoDeeperTiersForRunes)
{
    VillageDefinition* first = village(1);
    ASSERT_NE(first, nullptr);
    // As the scripted actions will run them when the village loads.
    for (const VillageAction& action : first->GetStartActions())
        first->RunActionByIDWithParameters(action.miId, action.mfFirst, action.mfSecond);
    const MineParameters* mine = first->GetGameRuleset()->GetMineParams();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->maiTierFlags, (std::array<int, 4>{{1, 1, 1, 0}}));
    Profile* profile = Profile::GetInstance();
    profile->Gold = 1000;
    profile->Runes = 100;
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    EnterMinePopup* popup = open(scene, first);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->GetTierButton()->isVisible());

    // Two purchases give the 20 moves expected in the limit at the end.
    for (int i = 0; i < 2; ++i)
    {
        popup->BuyMovesCallback(nullptr);
        runFor(1.0f);
    }
    const int price = popup->GetTierPrice();
    EXPECT_GT(price, 0);
    popup->BuyTierCallback(nullptr);
    runFor(1.0f);
    EXPECT_EQ(popup->GetTierPrice(), 2 * price);
    popup->BuyTierCallback(nullptr);
    runFor(1.0f);
    EXPECT_FALSE(popup->GetTierButton()->isVisible());
    // The price is read from the village, so the check uses its ratio: the first tier costs one
    // price and the second two, three in all.
    EXPECT_EQ(popup->GetRunesSpent(), 3 * price);
    popup->GoToMineCallback(nullptr);
    play(1.5f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mine->miMovesLimit, 20);
    // Two tiers bought from index 0 lead to index 2, the last one whose flag is set.
    EXPECT_EQ(mine->miFirstTier, 2);
}
