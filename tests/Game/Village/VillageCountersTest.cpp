// What the player reads on the running village after taking a reward or buying workers: the top
// bar's counters, the bottom bar's workers button and the kingdom page of the book.
#include "VillageFlowFixture.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "Almanac/KingdomStatisticsTab.h"
#include "App/InterfaceWiring.h"
#include "App/RewardDropWiring.h"
#include "Config/AchievementDefinition.h"
#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/ShopPopup.h"
#include "UI/AlmanacPopupData.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVRewardButton.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "support/DemoPackView.h"

#include "text/Label.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kBakery = 134;
constexpr int kBaker = 2004;
constexpr int kWorkerPack = 33; // three idle workers, sold for money
constexpr int kPurchaseConfirmation = 21;

void collectTexts(const engine::Node* node, std::vector<std::string>& texts)
{
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren())
        collectTexts(child, texts);
}

bool showsText(const engine::Node* node, const std::string& text)
{
    std::vector<std::string> texts;
    collectTexts(node, texts);
    // A label matches when the text stands anywhere in it, so one line may carry more than the
    // part asked for.
    for (const std::string& shown : texts)
        if (shown.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Runs the village with the start-up's hooks and the game's popup creators, which are static and
// outlive a test. SetUp saves the hooks before it connects the new ones, RunWithGamePopups does
// the same for the popup factory, and TearDown puts them back, so tests that run later find what
// they had.
class VillageCountersTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        // The bars and rewards as the start-up wires them: rewards fly to their counters.
        mSceneHooks = KVScene::GetHooks();
        mTopBarHooks = TopBar::GetHooks();
        mBottomBarHooks = BottomMenuBar::GetHooks();
        mHeroldHooks = HeroldNotification::GetHooks();
        mDialogHooks = DialogNotification::GetHooks();
        mChallengeHooks = ChallengeNotification::GetHooks();
        mRewardHooks = KVRewardButton::GetHooks();
        InterfaceWiring::Connect();
        RewardDropWiring::Connect();
    }

    void TearDown() override
    {
        KVScene::SetHooks(mSceneHooks);
        TopBar::SetHooks(mTopBarHooks);
        BottomMenuBar::SetHooks(mBottomBarHooks);
        HeroldNotification::SetHooks(mHeroldHooks);
        DialogNotification::SetHooks(mDialogHooks);
        ChallengeNotification::SetHooks(mChallengeHooks);
        KVRewardButton::SetHooks(mRewardHooks);
        // Without this flag a test that did not reach the factory hooks would have its untouched,
        // default ones written over the real set.
        if (mbGamePopups)
        {
            KVPopupFactory::ClearCreateFunctions();
            KVPopupFactory::SetHooks(mFactoryHooks);
        }
        AchievementManager::Destroy();
        VillageFlowFixture::TearDown();
    }

    VillageScene* RunWithGamePopups()
    {
        // The scene comes first: on failure null is returned with the flag unset, and TearDown
        // leaves the factory alone.
        VillageScene* scene = Run(1);
        if (scene == nullptr)
            return nullptr;
        scene->SetNotificationsShowing(false);
        mFactoryHooks = KVPopupFactory::GetHooks();
        mbGamePopups = true;
        // Clearing precedes registering, since it would drop the new creators too. The book, the
        // shop and the confirmation register themselves, apart from the factory's own.
        KVScene::ClearPopupCreators();
        KVPopupFactory::RegisterCreators();
        Almanac::Register();
        ShopPopup::Register();
        ConfirmationPopup::Register();
        return scene;
    }

    Almanac* OpenBook(VillageScene* scene, int tab)
    {
        // The book opens at the tab held in the profile, so it is set before the popup is made.
        Profile::GetInstance()->miAlmanacMode = tab;
        // EXPECT, because ASSERT needs a function that returns nothing. A missing popup, or one of
        // another class, comes back as null, and the callers assert on that.
        EXPECT_TRUE(scene->TryToAddPopup(Almanac::kType, new AlmanacPopupData(nullptr, scene->GetVillageDefinition()),
                                         false));
        Frames(0.3f);
        return dynamic_cast<Almanac*>(scene->GetPopupOfType(Almanac::kType));
    }

    static void TapCentre(const engine::Node* node)
    {
        testsupport::tapAt(testsupport::worldCentre(node));
    }

    KVPopupFactory::Hooks mFactoryHooks;
    KVSceneHooks mSceneHooks;
    TopBarHooks mTopBarHooks;
    BottomMenuBarHooks mBottomBarHooks;
    HeroldNotificationHooks mHeroldHooks;
    DialogNotificationHooks mDialogHooks;
    ChallengeNotificationHooks mChallengeHooks;
    KVRewardButtonHooks mRewardHooks;
    bool mbGamePopups = false;
};

// The reward flies to its counter on the village's top bar, which then reads the new balance; a
// reward with no drop to fly (its picture missing) is counted there all the same.
TEST_F(VillageCountersTest, AnAchievementsRewardTakenInTheBookShowsOnTheTopBarsCounter)
{
    AchievementManager::Create();
    // The dynamic configs are loaded afresh once the manager exists, and the loop below then looks
    // in the manager for its achievements.
    Config::GetInstance()->ClearDynamicConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    AchievementDefinition* achievement = nullptr;
    // Takes the first achievement that is not a badge; the pointer is borrowed from the map and is
    // used for the three cases.
    for (const auto& entry : AchievementManager::GetInstance()->GetAchievements())
        if (!entry.second->IsBadge() && achievement == nullptr)
            achievement = entry.second.get();
    ASSERT_NE(achievement, nullptr);
    Profile* profile = Profile::GetInstance();
    profile->SetGold(100);
    profile->SetRunes(10);
    VillageScene* scene = RunWithGamePopups();
    ASSERT_NE(scene, nullptr);
    TopBar* bar = scene->GetTopBar();
    ASSERT_NE(bar, nullptr);

    struct Case
    {
        const char* name;
        CurrencyType currency;
        std::int32_t amount;
        bool flies;
    };
    for (const Case& c : {Case{"runes", kCurrencyRunes, 3, true}, Case{"coins", kCurrencyCoins, 40, true},
                          Case{"runes without a drop", kCurrencyRunes, 5, false}})
    {
        SCOPED_TRACE(c.name);
        // Connected anew so that a hook replaced in one case does not reach the next, whatever
        // their order.
        RewardDropWiring::Connect();
        if (!c.flies)
        {
            // A copy of the hooks with one function swapped: a null drop stands for the missing
            // picture, and the other hooks stay as they were.
            KVRewardButtonHooks noDrop = KVRewardButton::GetHooks();
            noDrop.createBonusDrop = [](const BonusDropInfo&, bool) -> engine::Node* { return nullptr; };
            KVRewardButton::SetHooks(noDrop);
        }
        engine::Label* counter = c.currency == kCurrencyRunes ? bar->mpRunesLabel : bar->mpCoinsLabel;
        ASSERT_NE(counter, nullptr);
        // Read afresh in each case, as the balances carry over: runes go from 10 to 13 in the
        // first case and from 13 to 18 in the third.
        const int before = profile->GetCurrencyAmount(c.currency);
        // The label must match before the reward, or the later match would prove nothing.
        ASSERT_EQ(counter->getString(), std::to_string(before));
        // Done but not taken is what makes the reward ready to take. The same achievement serves
        // again, so the mark left by the case before is wiped before the book is opened and its
        // page built.
        achievement->mbDone = true;
        achievement->mbRewardTaken = false;
        achievement->maiTriple = {1, c.currency, c.amount};

        Almanac* book = OpenBook(scene, Almanac::kBadgesTab);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
        auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->FindRecord(achievement->miId), nullptr);
        KVButton* reward = page->FindRecord(achievement->miId)->GetRewardButton();
        ASSERT_NE(reward, nullptr);
        Frames(1.0f);
        TapCentre(reward);
        Frames(4.0f);

        EXPECT_TRUE(achievement->IsRewardTaken());
        EXPECT_EQ(profile->GetCurrencyAmount(c.currency), before + c.amount);
        EXPECT_EQ(counter->getString(), std::to_string(before + c.amount)) << "the counter the player reads";
        scene->CloseAllPopups();
        Frames(1.0f);
    }
}

// Three workers bought from the store: the top bar and the kingdom page both count them. The
// workers button opens once the village has a kind to hire (the bakery's baker), and until then
// says what opens it.
TEST_F(VillageCountersTest, BoughtWorkersShowOnTheTopBarAndTheKingdomPageAndTheBakeryOpensTheirButton)
{
    // The book's own record is made with the achievements, which the game always holds.
    AchievementManager::Create();
    Profile* profile = Profile::GetInstance();
    // From zero, so that the 3 read later can come from the pack alone.
    profile->FreeWorkers = 0;
    profile->Workers.clear();
    VillageScene* scene = RunWithGamePopups();
    ASSERT_NE(scene, nullptr);
    TopBar* top = scene->GetTopBar();
    BottomMenuBar* bottom = scene->GetBottomMenuBar();
    ASSERT_TRUE(top != nullptr && top->mpWorkersLabel != nullptr && bottom != nullptr);
    BottomBarButtonSprite* workers = bottom->GetWorkersButton();
    ASSERT_NE(workers, nullptr);

    const auto& offers = Config::GetInstance()->GetAllInAppDefinitions();
    // Checked first, because at() throws on a missing key.
    ASSERT_EQ(offers.count(kWorkerPack), 1u);
    InAppDefinition* pack = offers.at(kWorkerPack).get();
    // What the store calls once the purchase has gone through; the player closes its
    // confirmation.
    profile->HandleInAppTransaction(true, false, false, pack, "");
    Frames(0.5f);
    // The profile holds the workers while the confirmation is still open; the label is read after
    // it is closed.
    EXPECT_EQ(profile->GetFreeWorkers(), 3);
    auto* confirmation = dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(kPurchaseConfirmation));
    ASSERT_NE(confirmation, nullptr);
    ASSERT_NE(confirmation->GetYesButton(), nullptr);
    Frames(0.5f);
    TapCentre(confirmation->GetYesButton());
    Frames(1.0f);
    EXPECT_EQ(top->mpWorkersLabel->getString(), "3");

    Almanac* book = OpenBook(scene, Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    ASSERT_NE(dynamic_cast<KingdomStatisticsTab*>(book->GetLeftPage()), nullptr);
    EXPECT_TRUE(showsText(book->GetLeftPage(), LocalisationManager::Localised("alm_workers") + " 3"));
    scene->CloseAllPopups();
    Frames(1.0f);

    // Three idle workers are not enough: the button depends on a kind to hire, which the village
    // lacks so far.
    EXPECT_FALSE(workers->isEnabled()) << "no kind to hire yet";
    const EntityDefinition* bakery = Config::GetInstance()->GetEntityDefinition(kBakery);
    ASSERT_NE(bakery, nullptr);
    // The reason has to name the bakery in the player's language, so the name is looked up by its
    // key instead of being written out.
    EXPECT_NE(bottom->GetClosedButtonReason(workers).find(LocalisationManager::Localised(bakery->GetNameKey())),
              std::string::npos)
        << bottom->GetClosedButtonReason(workers);

    // The bakery is built on the free spot: its baker is for hire.
    scene->BuildEntity(scene->mmSlots.at(1), bakery, true, false);
    Frames(0.5f);
    // Building the bakery brings the baker into the profile and gives the village workers to
    // offer, and the button opens as a result.
    EXPECT_TRUE(profile->HasWorker(kBaker));
    EXPECT_FALSE(scene->GetVillageDefinition()->GetWorkersOffered().empty());
    EXPECT_TRUE(workers->isEnabled());
    TapCentre(workers);
    Frames(0.5f);
    auto* shop = dynamic_cast<ShopPopup*>(scene->GetPopupOfType(1));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetShopMode(), kShopModeWorkers);
    scene->CloseAllPopups();
    Frames(1.0f);
}
