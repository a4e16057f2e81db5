/*
 * Tests the almanac book, its pages and the hooks that let banners, lessons and the bottom bar
 * reach it, on a live popup stage with simulated time and taps. The fixture fills a small
 * achievement manager, and tests open the book on a chosen tab through the profile's remembered
 * mode. Results are read from the node tree, the profile and recorded events. Config, hooks,
 * language and the games-service layer are shared between tests, so those that change them put
 * them back at the end.
 */
#include "../Popups/PopupStage.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/GenericChallengesTab.h"
#include "Almanac/KingdomStatisticsTab.h"
#include "Almanac/PuzzleDescriptionTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "Almanac/SetScreenshotNodesParent.h"
#include "Almanac/StoryChallengeCell.h"
#include "App/AlmanacWiring.h"
#include "App/SceneWiring.h"
#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/ServerKingdomData.h"
#include "Popups/CaravanPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Tutorial/SocialTutorials.h"
#include "Tutorial/TutorialManager.h"
#include "UI/AlmanacPopupData.h"
#include "UI/BottomMenuBar.h"
#include "UI/FingerPointer.h"
#include "UI/HeroldNotification.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/PopupTab.h"

#include "GameServiceView.h"
#include "LocalGameKit.h"

#include "director/Director.h"
#include "extension/ScrollView.h"
#include "scene/Menu.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts through the whole subtree, the given node included. A result of 1 therefore says both
// that a pointer exists and that no older one was left elsewhere in the book.
int countPointers(const engine::Node* node)
{
    int count = dynamic_cast<const FingerPointer*>(node) != nullptr ? 1 : 0;
    for (const engine::Node* child : node->getChildren())
        count += countPointers(child);
    return count;
}

// Walks up from the node itself, so a node counts as inside itself. A null node gives false.
bool isInside(const engine::Node* node, const engine::Node* ancestor)
{
    for (; node != nullptr; node = node->getParent())
        if (node == ancestor)
            return true;
    return false;
}

// The book on the popup stage, over an achievement manager holding two achievements (10 done,
// 11 open) and one badge group 7 of two tiers (20 done, 21 open).
class AlmanacTest : public PopupStage
{
protected:
    // The order matters: the stage comes first, the achievements go in before BuildIndexes so that
    // the indexes cover them, and the wiring comes last.
    void SetUp() override
    {
        PopupStage::SetUp();
        AchievementManager::Create();
        addAchievement(10, false, 1, 1, true);
        addAchievement(11, false, 1, 2, false);
        addAchievement(20, true, 1, 7, true);
        addAchievement(21, true, 2, 7, false);
        AchievementManager::GetInstance()->BuildIndexes();
        AlmanacWiring::Connect();
    }

    // The reverse of the set-up: the achievement manager goes while the stage still stands.
    void TearDown() override
    {
        AchievementManager::Destroy();
        PopupStage::TearDown();
    }

    // Sets the done flag directly instead of counting events up to it. A done record stands at 5
    // of 5, an open one at 2 of 5, so the value and the flag agree.
    static void addAchievement(int id, bool badge, int tier, int group, bool done)
    {
        auto* definition = new AchievementDefinition();
        definition->miId = id;
        definition->mbBadge = badge;
        definition->miTrophyTier = tier;
        definition->miGroup = group;
        definition->miCounterKey = 1000;
        definition->miTargetValue = 5;
        definition->msNameKey = "achiev_1000_name";
        definition->msDescriptionKey = "achiev_1000_desc";
        definition->mbDone = done;
        definition->miValue = done ? 5 : 2;
        AchievementManager::GetInstance()->AddAchievement(definition);
    }

    // The payload of every event of the type sent from now on, read while it is dispatched.
    template <typename T>
    void recordValues(int type, std::vector<T>& values)
    {
        auto listener = std::make_unique<MRWEventListenerFunctional>([&values](MRWEventListenerFunctional*,
                                                                                const MRWEvent& event) {
            // An event whose payload is of another type is passed over, not recorded, so a missing
            // value can also mean a wrong payload type. The vector is held by reference and must
            // outlive the events recorded into it.
            if (const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData()))
                values.push_back(data->GetValue());
            return false;
        });
        registerForEvent(listener.get(), type);
        // Registration takes the bare pointer, so the fixture keeps the listener alive past the
        // end of this method. Moving the unique_ptr does not change the listener's address.
        _listeners.push_back(std::move(listener));
    }

    static AchievementDefinition* achievement(int id) { return AchievementManager::GetInstance()->FindAchievement(id); }

    Almanac* openBook(int tab)
    {
        // The tab is chosen through the profile because the book reads its first tab from there,
        // just as it does for a player coming back to it.
        Profile::GetInstance()->miAlmanacMode = tab;
        return open<Almanac>(Almanac::kType, new AlmanacPopupData(nullptr, nullptr));
    }
};

TEST_F(AlmanacTest, OwnBookIsType17PlacedByItsOffsetAndAnotherPlayersRecordType18)
{
    auto* own = open<Almanac>(17, new AlmanacPopupData(nullptr, nullptr));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetPopupType(), 17);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float offset = own->GetHorizontalOffset();
    // Half the overhang moves the book right and down from the window's centre: in a window of
    // 1000 by 600, an offset of 40 would put it at (520, 280).
    EXPECT_EQ(own->getPosition(), engine::Vec2(window.width / 2 + offset / 2, window.height / 2 - offset / 2));

    // Type 18 opens over the leaderboard only; its class decides the type from the payload.
    ServerKingdomData friendRecord;
    friendRecord.KingdomName = "Far Hills";
    AlmanacPopupData payload(&friendRecord, nullptr);
    Almanac* other = Almanac::create(_scene, &payload);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetPopupType(), 18);
    EXPECT_TRUE(other->IsFriendBook());
    EXPECT_FALSE(other->SwitchLeftTab(0));
    // This book came straight from create and was not added through the scene, so the flag is
    // cleared by hand before the test ends.
    other->mbRegisteredInScene = false;
}

TEST_F(AlmanacTest, OwnBookHasATabOverhangAndOpensOnTheRememberedTab)
{
    Almanac* book = openBook(Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    EXPECT_GT(book->GetHorizontalOffset(), 0.0f);
    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kBadgesTab);
    EXPECT_NE(dynamic_cast<KingdomStatisticsTab*>(book->GetLeftPage()), nullptr);
    EXPECT_NE(dynamic_cast<BadgesTab*>(book->GetRightPageNode()), nullptr);

    // Turning the right page leaves the kingdom's page as it stands, and turns back.
    AlmanacPage* left = book->GetLeftPage();
    ASSERT_NE(left, nullptr);
    // Held, so that a page dropped from the book is still there to be asked.
    left->retain();
    // Turning the right page must not rebuild the left one: the checks below compare the same
    // pointer and its parent, not just the page's type.
    ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
    EXPECT_EQ(left->getParent(), book);
    EXPECT_EQ(book->GetLeftPage(), left);
    EXPECT_NE(dynamic_cast<AchievementsTab*>(book->GetRightPageNode()), nullptr);
    ASSERT_TRUE(book->ShowRightPage(Almanac::kBadgesPage));
    EXPECT_EQ(book->GetLeftPage(), left);
    EXPECT_NE(dynamic_cast<BadgesTab*>(book->GetRightPageNode()), nullptr);
    EXPECT_EQ(book->GetRightPageNode()->getParent(), book);
    left->release();
}

TEST_F(AlmanacTest, FailedBuildGivesNullAndOpensNothing)
{
    EXPECT_EQ(Almanac::create(_scene, nullptr), nullptr);
    // An empty create function makes the factory fail even though the payload is valid. Register
    // below binds the real one again, which later tests need.
    KVPopupFactory::SetCreateFunction("Almanac::create", nullptr);
    EXPECT_FALSE(_scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, nullptr), true));
    Almanac::Register();
    // Gives a popup that was queued in spite of the refusal time to appear before the scene is
    // searched.
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(17), nullptr);
}

TEST_F(AlmanacTest, SwitchingATabRebuildsThePagesRecordsItAndPostsTheModeChange)
{
    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    Profile* profile = Profile::GetInstance();
    // Set up before the switch, so that the false read afterwards is the switch's doing.
    profile->SetAlmanacTabState(0, 1, true, false);
    std::vector<int> modes;
    // Recording starts once the book is open, so the one value expected can only come from the
    // switch.
    recordValues(kMRWEventAlmanacModeChanged, modes);

    EXPECT_TRUE(book->SwitchLeftTab(Almanac::kPuzzlesTab));

    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kPuzzlesTab);
    EXPECT_NE(dynamic_cast<PuzzlepediaTab*>(book->GetLeftPage()), nullptr);
    EXPECT_EQ(profile->miAlmanacMode, Almanac::kPuzzlesTab);
    EXPECT_FALSE(profile->GetAlmanacTabFlag(0, 1));
    EXPECT_EQ(modes, std::vector<int>{0});
}

TEST_F(AlmanacTest, OpeningOnTheRememberedTabPostsNoModeChange)
{
    std::vector<int> modes;
    // Here recording starts before the book opens, so an event posted during the opening would be
    // caught.
    recordValues(kMRWEventAlmanacModeChanged, modes);
    ASSERT_NE(openBook(Almanac::kChallengesTab), nullptr);
    EXPECT_TRUE(modes.empty());
}

TEST_F(AlmanacTest, UnknownTabsAndPagesAreRefusedAndChangeNothing)
{
    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    // The valid tabs are 0 to 2: -1 and 3 lie just outside on either side, and 99 lies far off.
    for (int tab : {-1, 3, 99})
    {
        SCOPED_TRACE(tab);
        EXPECT_FALSE(book->SwitchLeftTab(tab));
        EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kChallengesTab);
    }
    EXPECT_FALSE(book->ShowRightPage(5));
    // The refused calls must not reach the profile either, or the next opening would ask for a tab
    // that does not exist.
    EXPECT_EQ(Profile::GetInstance()->miAlmanacMode, Almanac::kChallengesTab);
}

TEST_F(AlmanacTest, BannerHooksSeeTheBookAndSwitchItsTab)
{
    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    const HeroldNotificationHooks& hooks = HeroldNotification::GetHooks();
    // Both hooks are checked for a target first, because calling an empty std::function throws and
    // would hide which one was unbound.
    ASSERT_TRUE(hooks.isAlmanac && hooks.switchAlmanacTab);
    EXPECT_TRUE(hooks.isAlmanac(book));
    hooks.switchAlmanacTab(book, 0);
    EXPECT_EQ(book->GetCurrentLeftTab(), 0);
}

TEST_F(AlmanacTest, CollectingARewardSetsTheFlagSavesOnceAndPostsItsEvent)
{
    recordEvents(kMRWEventAchievementRewardTaken);
    std::vector<AchievementDefinition*> badges;
    recordValues(kMRWEventBadgerRewardCollected, badges);
    int saves = 0;
    const std::function<void()> save = [&saves] { ++saves; };

    // Record 10 is an ordinary achievement and 20 a badge, and the two post different events. That
    // is why _events holds one entry although two rewards were taken and two saves made.
    EXPECT_TRUE(AchievementDescriptionTab::CollectReward(achievement(10), save));
    EXPECT_TRUE(AchievementDescriptionTab::CollectReward(achievement(20), save));

    EXPECT_TRUE(achievement(10)->IsRewardTaken());
    EXPECT_TRUE(achievement(20)->IsRewardTaken());
    EXPECT_EQ(saves, 2);
    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].type, kMRWEventAchievementRewardTaken);
    EXPECT_EQ(badges, std::vector<AchievementDefinition*>{achievement(20)});
}

TEST_F(AlmanacTest, CollectingTwiceOrBeforeDoneOrWithoutARecordDoesNothing)
{
    int saves = 0;
    const std::function<void()> save = [&saves] { ++saves; };
    // The first, valid collection happens before recording starts, so its event is not counted.
    // Its save is, which is why one save is expected at the end.
    ASSERT_TRUE(AchievementDescriptionTab::CollectReward(achievement(10), save));
    recordEvents(kMRWEventAchievementRewardTaken);

    EXPECT_FALSE(AchievementDescriptionTab::CollectReward(achievement(10), save));
    EXPECT_FALSE(AchievementDescriptionTab::CollectReward(achievement(11), save));
    EXPECT_FALSE(AchievementDescriptionTab::CollectReward(nullptr, save));

    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(_events.empty());
    EXPECT_FALSE(achievement(11)->IsRewardTaken());
}

TEST_F(AlmanacTest, AchievementsPageOffersTheRewardOfDoneRecordsOnly)
{
    Almanac* book = openBook(Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
    auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->FindRecord(10), nullptr);
    ASSERT_NE(page->FindRecord(11), nullptr);
    EXPECT_NE(page->FindRecord(10)->GetRewardButton(), nullptr);
    // An unfinished record has no reward button at all, not one that is merely switched off.
    EXPECT_EQ(page->FindRecord(11)->GetRewardButton(), nullptr);
}

// A long page makes only the records in view when it opens; the others come as they scroll in,
// with the page's input state, and answer whether a reward waits as their button would.
TEST_F(AlmanacTest, AchievementsPageMakesItsRecordsAsTheyComeIntoView)
{
    // Thirty more records, 100 to 129, of which the ten divisible by 3 (102, 105 up to 129) are
    // done. The indexes are built again because they were made before these existed.
    for (int id = 100; id < 130; ++id)
        addAchievement(id, false, 1, 1, id % 3 == 0);
    AchievementManager::GetInstance()->BuildIndexes();
    Almanac* book = openBook(Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
    auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
    ASSERT_NE(page, nullptr);
    engine::extension::ScrollView* scroll = nullptr;
    for (engine::Node* child : page->getChildren())
        if (auto* view = dynamic_cast<engine::extension::ScrollView*>(child))
            scroll = view;
    ASSERT_NE(scroll, nullptr);
    // Collected anew on each call, and rows that are not records are skipped, so callers need not
    // know what else the page lists.
    const auto records = [page] {
        std::vector<AchievementDescriptionTab*> all;
        for (engine::Node* row : page->GetRows())
            if (auto* record = dynamic_cast<AchievementDescriptionTab*>(row))
                all.push_back(record);
        return all;
    };
    ASSERT_GE(records().size(), 30u);
    int built = 0;
    for (AchievementDescriptionTab* record : records())
    {
        EXPECT_EQ(record->IsBuilt(), record->isVisible()) << record->GetAchievement()->miId;
        built += record->IsBuilt() ? 1 : 0;
    }
    EXPECT_GT(built, 0);
    // Some records must be built, but fewer than ten of the thirty or more. The upper limit is
    // what fails if the page goes back to making everything at once.
    EXPECT_LT(built, 10);

    // Scrolled to the foot with the book's input off: the last records are made, their menus off.
    page->SetTouchEnabled(false);
    scroll->setContentOffset(engine::Vec2::ZERO);
    AchievementDescriptionTab* last = records().back();
    ASSERT_TRUE(last->isVisible());
    ASSERT_TRUE(last->IsBuilt());
    EXPECT_FALSE(last->GetMenu()->isEnabled());
    page->SetTouchEnabled(true);
    EXPECT_TRUE(last->GetMenu()->isEnabled());

    for (AchievementDescriptionTab* record : records())
    {
        SCOPED_TRACE(record->GetAchievement()->miId);
        // Asked before the button is fetched, so the answer comes from the record as it stands.
        // The checks cover records out of view too: a done one must still give an enabled button
        // when asked for it.
        const bool waiting = record->IsRewardWaiting();
        EXPECT_EQ(waiting, record->GetRewardButton() != nullptr && record->GetRewardButton()->isEnabled());
        EXPECT_EQ(waiting, record->GetAchievement()->IsDone());
    }
}

// A record's name and description stay inside its cell beside the reward in every offered
// language: in German the name took two lines and pushed the description past the cell's foot.
TEST_F(AlmanacTest, ARecordsTextsStayInsideItsCellBesideTheReward)
{
    achievement(10)->msNameKey = "achiev_1001_name";
    achievement(10)->msDescriptionKey = "achiev_1001_desc";
    LocalisationManager* texts = LocalisationManager::GetInstance();
    ASSERT_NE(texts, nullptr);
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguagePolish, kLanguageRussian,
                         kLanguageSpanish, kLanguageItalian})
    {
        SCOPED_TRACE(language);
        // Set before the book is opened, so that its labels are made and laid out in this
        // language.
        texts->SetLanguage(language);
        Almanac* book = openBook(Almanac::kBadgesTab);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
        auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
        ASSERT_NE(page, nullptr);
        const AchievementDescriptionTab* record = page->FindRecord(10);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->GetRewardButton(), nullptr);
        const engine::Size cell = record->getContentSize();
        // Counted so that the loop cannot pass by finding no labels at all.
        int labels = 0;
        for (const engine::Node* child : record->getChildren())
        {
            if (dynamic_cast<const engine::Label*>(child) == nullptr)
                continue;
            ++labels;
            // The box of a child is in the record's own coordinates, so 0 is the cell's foot and
            // cell.height its top.
            const engine::Rect box = child->getBoundingBox();
            EXPECT_GE(box.getMinY(), 0.0f) << static_cast<const engine::Label*>(child)->getString();
            EXPECT_LE(box.getMaxY(), cell.height) << static_cast<const engine::Label*>(child)->getString();
            EXPECT_LE(box.getMaxX(), record->GetRewardButton()->getBoundingBox().getMinX())
                << static_cast<const engine::Label*>(child)->getString();
        }
        EXPECT_EQ(labels, 2) << "the name and the description";
        // The book is closed and given a second to go, so that the next language opens a fresh
        // one.
        _scene->ClosePopupOfType(Almanac::kType);
        runFor(1.0f);
    }
    // The language lives in a shared manager and would otherwise carry over into later tests.
    texts->SetLanguage(kLanguageEnglish);
}

// A taken reward is paid, and the open page then lists its record as taken, with no tab switch;
// a reward of nothing is claimed the same way.
TEST_F(AlmanacTest, TakingAnAchievementsRewardPaysItAndTheOpenPageRelistsItTaken)
{
    struct Case
    {
        const char* name;
        std::array<std::int32_t, 3> reward;
        // The gain in runes expected from the reward: 3 for the first case, 0 for the second.
        int runes;
    };
    for (const Case& c : {Case{"three runes", {1, kCurrencyRunes, 3}, 3}, Case{"nothing", {5, 0, 0}, 0}})
    {
        SCOPED_TRACE(c.name);
        achievement(10)->maiTriple = c.reward;
        // Both cases use record 10, so what the first one took is undone before the second.
        achievement(10)->mbRewardTaken = false;
        Profile* profile = Profile::GetInstance();
        // Read anew in each pass: the second starts with the runes the first one paid, and only
        // the difference is checked.
        const int runes = profile->GetCurrencyAmount(kCurrencyRunes);
        Almanac* book = openBook(Almanac::kBadgesTab);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
        auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
        ASSERT_NE(page, nullptr);
        KVButton* reward = page->FindRecord(10)->GetRewardButton();
        ASSERT_NE(reward, nullptr);
        // Held, so that the relisted page cannot take the old one's address.
        page->retain();
        // Lets the opening run its course, so that the button's world position is final when the
        // tap point is worked out.
        runFor(1.0f);
        tapAt(reward->convertToWorldSpace(engine::Vec2(reward->getContentSize().width / 2,
                                                        reward->getContentSize().height / 2)));
        runFor(0.2f);

        EXPECT_TRUE(achievement(10)->IsRewardTaken());
        EXPECT_EQ(profile->GetCurrencyAmount(kCurrencyRunes), runes + c.runes);
        auto* relisted = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
        ASSERT_NE(relisted, nullptr);
        // Comparing addresses means something only because the old page is still retained; it is
        // released straight afterwards.
        EXPECT_NE(relisted, page) << "the page is relisted while it stays open";
        page->release();
        ASSERT_NE(relisted->FindRecord(10), nullptr);
        EXPECT_EQ(relisted->FindRecord(10)->GetRewardButton(), nullptr) << "taken: its check mark, no button";
        _scene->ClosePopupOfType(Almanac::kType);
        runFor(1.0f);
    }
}

// Adds the texts of the whole subtree, each node before its children, to whatever the vector
// already holds. Labels are found at any depth, so the tests do not depend on how a row is built.
void collectTexts(const engine::Node* node, std::vector<std::string>& texts)
{
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren())
        collectTexts(child, texts);
}

// The page's games-service button opens the service's view of the achievements: on a desktop
// the local kit draws it over the book, listing what the service holds; its cross closes it and
// the book is the player's again.
TEST_F(AlmanacTest, TheGamesServiceButtonOpensTheKitsAchievementsViewAndItsCrossClosesIt)
{
    using marrowick::korvalle::social::GameCenterManager;
    // Declared before the kit, so the directory outlives the kit that was given its path.
    testsupport::TempDir documents;
    LocalGameKit kit(documents.path());
    GameCenterManager::getInstance()->getImplementation()->setLayer(&kit);
    // Only these two records get a service id. The fixture's two badges get none, and so two rows
    // are expected below rather than four.
    achievement(10)->msServiceId = "kv.achievement.10";
    achievement(11)->msServiceId = "kv.achievement.11";
    kit.reportAchievement("kv.achievement.10", 100.0, false, nullptr);
    kit.reportAchievement("kv.achievement.11", 40.0, false, nullptr);

    Almanac* book = openBook(Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->ShowRightPage(Almanac::kAchievementsPage));
    auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
    ASSERT_NE(page, nullptr);
    KVButton* button = page->GetGamesServiceButton();
    ASSERT_NE(button, nullptr) << "the desktop has a games service";
    tapAt(worldCentre(button));

    EXPECT_EQ(kit.getViewStates(), std::vector<int>({GameKitLayer::kViewStateAchievements}));
    auto* view = static_cast<engine::LayerColor*>(kit.getGameCenterView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), engine::Director::getInstance()->getRunningScene());
    const std::vector<engine::Node*> rows = GameServiceView::rows(view);
    ASSERT_EQ(rows.size(), 2u) << "the two achievements the service knows; badges are the game's own";
    std::vector<std::string> first, second;
    collectTexts(rows[0], first);
    collectTexts(rows[1], second);
    // The expected text comes from the view's own formatter, so the test does not fix its wording.
    // The last check only makes sure that the number 40 shows in it.
    EXPECT_NE(std::find(first.begin(), first.end(), GameServiceView::progressText(100.0)), first.end());
    EXPECT_NE(std::find(second.begin(), second.end(), GameServiceView::progressText(40.0)), second.end());
    EXPECT_NE(GameServiceView::progressText(40.0).find("40"), std::string::npos);

    // A tap beside the cross reaches nothing under the view.
    tapAt(worldCentre(button));
    EXPECT_EQ(kit.getViewStates().size(), 1u);

    engine::Node* cross = GameServiceView::closeButton(view);
    ASSERT_NE(cross, nullptr);
    tapAt(worldCentre(cross));
    EXPECT_EQ(kit.getGameCenterView(), nullptr);
    EXPECT_FALSE(kit.isGameCenterViewPresented());
    EXPECT_EQ(_scene->GetPopupOfType(Almanac::kType), book) << "the book stays open under it";
    tapAt(worldCentre(button));
    // The count going from 1 to 2 shows that closing the view also took its hold on touches away.
    EXPECT_EQ(kit.getViewStates().size(), 2u) << "the book hears its button again";
    kit.dismissGameCenterView();
    // The kit is a local object, so the shared implementation must let go of it before the test
    // returns.
    GameCenterManager::getInstance()->getImplementation()->setLayer(nullptr);
}

TEST_F(AlmanacTest, ReRollPaysTheTablePriceInItsCurrencyAndPostsOnce)
{
    Config* config = Config::GetInstance();
    // The config is shared by the whole run, so the real price and currency are kept here and put
    // back at the end.
    const int price = config->miChallengeRerollPrice;
    const int currency = config->miChallengeRerollCurrency;
    config->miChallengeRerollPrice = 7;
    config->miChallengeRerollCurrency = 1;
    Profile* profile = Profile::GetInstance();
    // Brings the balance to exactly 6 whatever it was, by a negative step if it stood higher. That
    // is one short of the price of 7.
    profile->IncreaseCurrencyBy(1, 6 - profile->GetCurrencyAmount(1));
    recordEvents(kMRWEventRerollAllGenericChallenges);

    EXPECT_FALSE(GenericChallengesTab::Reroll(profile, config));
    EXPECT_EQ(profile->GetCurrencyAmount(1), 6);
    EXPECT_TRUE(_events.empty());

    profile->IncreaseCurrencyBy(1, 4);
    EXPECT_TRUE(GenericChallengesTab::Reroll(profile, config));
    // 6 and 4 make 10, less the price of 7 leaves 3. The refused attempt above took nothing.
    EXPECT_EQ(profile->GetCurrencyAmount(1), 3);
    EXPECT_EQ(_events.size(), 1u);

    config->miChallengeRerollPrice = price;
    config->miChallengeRerollCurrency = currency;
}

TEST(GenericChallengesTabPrice, RunePriceIsTheAmountOverTheRateRoundedUpAndNoneWithoutARate)
{
    struct Case
    {
        int amount;
        float rate;
        int price;
    };
    // 11 at 10 is 1.1 and costs 2, while 1 at 10 still costs 1. 25 at 2.5 is exactly 10 and must
    // not go up to 11. A rate of zero or less has no price, shown as -1, which also keeps the
    // division from being made.
    for (const Case& c : {Case{1, 10, 1}, Case{10, 10, 1}, Case{11, 10, 2}, Case{25, 2.5f, 10}, Case{5, 0, -1},
                          Case{5, -3, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.amount << " at " << c.rate);
        EXPECT_EQ(GenericChallengesTab::RunePrice(c.amount, c.rate), c.price);
    }
}

TEST_F(AlmanacTest, OpeningHooksPutOneFingerAtMinusFiftyOnTheTabButton)
{
    Almanac* book = openBook(Almanac::kPuzzlesTab);
    ASSERT_NE(book, nullptr);
    struct Case
    {
        std::function<void()> suggest;
        int tab;
    };
    for (const Case& c : {Case{[book] { book->SuggestOpeningBadgesTab(); }, 1},
                          Case{[book] { book->SuggestOpeningChallengesTab(); }, 2}})
    {
        SCOPED_TRACE(c.tab);
        c.suggest();
        // The second pass starts with the first pass's finger still in place, so a count of 1
        // shows that the new suggestion replaces the old.
        EXPECT_EQ(countPointers(book), 1);
        ASSERT_NE(book->GetTutorialPointer(), nullptr);
        EXPECT_EQ(book->GetPointerTarget(), book->GetTabButton(c.tab));
        const PopupTab* tab = book->GetTabButton(c.tab);
        // The tab's middle is taken through world space into the book's coordinates, because the
        // pointer's position is relative to the book.
        const engine::Vec2 centre = book->convertToNodeSpace(
            tab->convertToWorldSpace(engine::Vec2(tab->getContentSize().width / 2, tab->getContentSize().height / 2)));
        EXPECT_EQ(book->GetTutorialPointer()->getPosition(), centre);
        ASSERT_NE(book->GetTutorialPointer()->getHand(), nullptr);
        EXPECT_FLOAT_EQ(book->GetTutorialPointer()->getHand()->getRotation(), Almanac::kTutorialAngle);
    }
}

TEST_F(AlmanacTest, TheLessonsReachTheBookThroughTheStartUpsHooks)
{
    SceneWiring::Connect();
    const SocialTutorialHooks& lessons = SocialTutorials::GetHooks();
    Almanac* book = openBook(Almanac::kPuzzlesTab);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(lessons.isAlmanac(book));
    EXPECT_FALSE(lessons.isCoatOfArmsPopup(book));
    // The book is not a leaderboard, and the hook answers -1 for it instead of a tab number.
    EXPECT_EQ(lessons.getLeaderboardTab(book), -1);
    lessons.suggestOpeningChallengesTab(book);
    EXPECT_EQ(book->GetPointerTarget(), book->GetTabButton(Almanac::kChallengesTab));
    lessons.removeAlmanacSuggestions(book);
    EXPECT_EQ(book->GetTutorialPointer(), nullptr);
}

TEST_F(AlmanacTest, TheRewardLessonsReachTheBookThroughTheStartUpsHooks)
{
    // A copy, not a reference: Connect changes the bound hooks, and the copy is what puts them
    // back at the end.
    const TutorialManagerHooks saved = TutorialManager::GetHooks();
    SceneWiring::Connect();
    const TutorialManagerHooks& lessons = TutorialManager::GetHooks();
    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(lessons.isAlmanac(book));
    // The book stands on the challenges tab, so a hint for badge group 7 can only point at the
    // badges tab first.
    lessons.suggestInAlmanac(book, AlmanacHint::Badge, 7);
    EXPECT_EQ(book->GetPointerTarget(), book->GetTabButton(Almanac::kBadgesTab));
    lessons.suggestInAlmanac(book, AlmanacHint::Remove, 0);
    EXPECT_EQ(book->GetTutorialPointer(), nullptr);
    TutorialManager::SetHooks(saved);
}

TEST_F(AlmanacTest, ShownTheBookAsksForTheCoatOfArmsLessonOrPointsForIt)
{
    // Restores the scene's hooks in its destructor, so that they also come back when an ASSERT
    // leaves the test early. The hooks are reset before the saved ones are set.
    struct Restore
    {
        KVSceneHooks saved = KVScene::GetHooks();
        ~Restore()
        {
            KVScene::ResetHooks();
            KVScene::SetHooks(saved);
        }
    } restore;
    const KVSceneHooks& saved = restore.saved;
    std::vector<int> requested;
    int current = -1;
    KVSceneHooks hooks = saved;
    // Every lesson counts as not played yet, so the book has a reason to ask for each one it
    // knows.
    hooks.wasTutorialPlayed = [](int) { return false; };
    hooks.tryToPlayTutorial = [&requested](KVScene*, int type) { requested.push_back(type); };
    hooks.getCurrentTutorial = [&current] { return current; };
    KVScene::SetHooks(hooks);

    Almanac* book = openBook(Almanac::kPuzzlesTab);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(requested, (std::vector<int>{45, 21})) << "the coat of arms, then the research lesson";
    EXPECT_EQ(book->GetTutorialPointer(), nullptr);
    book->ClosePopup();
    runFor(0.5f);

    // The hook holds this variable by reference, so the change reaches the hooks already
    // installed. From here on the coat of arms lesson counts as running.
    current = 45;
    book = openBook(Almanac::kPuzzlesTab);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(requested, (std::vector<int>{45, 21})) << "nothing more while the coat of arms runs";
    EXPECT_EQ(book->GetPointerTarget(), book->GetTabButton(Almanac::kBadgesTab));
}

TEST_F(AlmanacTest, RecordHooksPointAtTheirTabThenInsideItOnceItIsOpen)
{
    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    book->SuggestBadge(7);
    EXPECT_EQ(countPointers(book), 1);
    EXPECT_EQ(book->GetPointerTarget(), book->GetTabButton(Almanac::kBadgesTab));

    book->SwitchLeftTab(Almanac::kBadgesTab);
    auto* badges = dynamic_cast<BadgesTab*>(book->GetRightPageNode());
    ASSERT_NE(badges, nullptr);
    // Arriving on the right tab takes away the pointer that led there; the suggestion now shows
    // inside the page, not as a finger in the book.
    EXPECT_EQ(countPointers(book), 0);
    ASSERT_NE(badges->FindCell(7), nullptr);

    book->SuggestAchievement(10);
    EXPECT_EQ(countPointers(book), 1);
    // The achievements are a right-hand page of the badges tab, already open here, so the hint
    // points at the page's button and not at a tab.
    EXPECT_EQ(book->GetPointerTarget(), book->GetPageButton(Almanac::kAchievementsPage));
    book->ShowRightPage(Almanac::kAchievementsPage);
    auto* achievements = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(achievements->FindRecord(10)->IsHighlighted());

    book->RemoveTutorialSuggestions();
    // Time passes before the check, so a pointer or highlight that fades out has gone by then.
    runFor(1.0f);
    EXPECT_EQ(countPointers(book), 0);
    EXPECT_FALSE(achievements->FindRecord(10)->IsHighlighted());
}

TEST_F(AlmanacTest, PuzzleHookPointsAtTheEncyclopaediaTabThenAtThePiece)
{
    Profile* profile = Profile::GetInstance();
    const int piece = Config::GetInstance()->GetPuzzleDefinitions().begin()->first;
    // The piece is unlocked before the book opens, so that its pages are built with it available.
    profile->UnlockedPuzzles.insert(piece);
    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);

    book->SuggestPuzzle(piece);
    EXPECT_EQ(book->GetPointerTarget(), book->GetTabButton(Almanac::kPuzzlesTab));
    book->SwitchLeftTab(Almanac::kPuzzlesTab);

    auto* puzzles = dynamic_cast<PuzzlepediaTab*>(book->GetLeftPage());
    ASSERT_NE(puzzles, nullptr);
    // One pointer in the whole book and, as checked next, inside the piece's cell: the one on the
    // tab button is gone.
    EXPECT_EQ(countPointers(book), 1);
    ASSERT_NE(puzzles->GetPointer(), nullptr);
    EXPECT_TRUE(isInside(puzzles->GetPointer(), puzzles->FindCell(piece)));
}

TEST_F(AlmanacTest, UnknownRecordsForTheHooksLeaveNoPointerInside)
{
    Almanac* book = openBook(Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    // The badges tab is already open, so there is no tab to point at, and group 999 has no cell.
    // The hint has to vanish quietly.
    book->SuggestBadge(999);
    EXPECT_EQ(countPointers(book), 0);
    book->SwitchLeftTab(Almanac::kPuzzlesTab);
    book->SuggestPuzzle(-5);
    EXPECT_EQ(countPointers(book), 0);
}

// Lists the buttons below the node, but not the node itself, each parent before its children. The
// order follows the tree, and the castle test relies on it to tell the two buttons apart.
void collectButtons(engine::Node* node, std::vector<KVButton*>& buttons)
{
    for (engine::Node* child : node->getChildren())
    {
        if (auto* button = dynamic_cast<KVButton*>(child))
            buttons.push_back(button);
        collectButtons(child, buttons);
    }
}

TEST_F(AlmanacTest, KingdomPageOffersTheCastlesPaintWhereTheSceneHasACastleToPaint)
{
    using Painter = std::function<void()> (*)(KVScene*);
    // target gives a pointer only if the hook holds exactly this kind of function pointer. Null
    // would mean that it is unbound or bound to something else, such as a lambda.
    const Painter* bound = Almanac::GetHooks().castlePainter.target<Painter>();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(*bound, &AlmanacWiring::CastlePainter);
    EXPECT_FALSE(AlmanacWiring::CastlePainter(_scene)) << "the bare scene is no land map";

    // A copy of the real hooks, set again at the end; each pass below replaces the whole set with
    // one that has only a painter.
    const AlmanacHooks wired = Almanac::GetHooks();
    int painted = 0;
    KVScene* askedFor = nullptr;
    struct Case
    {
        bool castle;
        std::size_t buttons;
    };
    for (const Case c : {Case{false, 1u}, Case{true, 2u}})
    {
        SCOPED_TRACE(c.castle ? "a castle to paint" : "nothing to paint");
        AlmanacHooks hooks;
        // The case is captured by value, because the hook stays installed beyond the loop body
        // that made it. The counters are captured by reference so that the test can read them.
        hooks.castlePainter = [&, c](KVScene* scene) -> std::function<void()> {
            askedFor = scene;
            if (!c.castle)
                return {};
            return [&painted] { ++painted; };
        };
        Almanac::SetHooks(hooks);
        Almanac* book = openBook(Almanac::kBadgesTab);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(askedFor, _scene);
        std::vector<KVButton*> buttons;
        collectButtons(book->GetLeftPage(), buttons);
        EXPECT_EQ(buttons.size(), c.buttons) << "the coat of arms, then the paint";
        if (buttons.size() == 2)
        {
            buttons[1]->activate();
            EXPECT_EQ(painted, 1);
            // World y grows upwards, so the greater y belongs to the higher button.
            EXPECT_GT(buttons[0]->convertToWorldSpace(engine::Vec2::ZERO).y,
                      buttons[1]->convertToWorldSpace(engine::Vec2::ZERO).y)
                << "the paint under the coat of arms";
        }
        _scene->ClosePopupOfType(Almanac::kType);
        runFor(0.5f);
    }
    Almanac::SetHooks(wired);
}

// The village statuses list every village of the map from the first load: the page counts
// the player's own.
TEST_F(AlmanacTest, KingdomPageCountsTheVillagesBegunNotThoseOfTheMap)
{
    Profile* profile = Profile::GetInstance();
    profile->EnsureDefaultVillages();
    // One village is begun while the list holds more than one, so counting the list's size would
    // give a different number from counting those begun.
    profile->SetVillageStatus(1, 1);
    ASSERT_GT(profile->Villages.size(), 1u);
    Almanac* book = openBook(Almanac::kBadgesTab);
    ASSERT_NE(book, nullptr);
    std::vector<std::string> texts;
    // A named std::function, because a plain lambda cannot call itself by name; this one goes down
    // the whole page.
    const std::function<void(const engine::Node*)> read = [&](const engine::Node* node) {
        if (const auto* label = dynamic_cast<const engine::Label*>(node))
            texts.push_back(label->getString());
        for (const engine::Node* child : node->getChildren())
            read(child);
    };
    read(book->GetLeftPage());
    const auto line = std::find_if(texts.begin(), texts.end(),
                                   [](const std::string& text) { return text.find("Villages:") != std::string::npos; });
    ASSERT_NE(line, texts.end());
    EXPECT_NE(line->find("Villages: 1"), std::string::npos) << *line;
}

TEST_F(AlmanacTest, KingdomIsFollowedByTheLevelsTitle)
{
    EXPECT_EQ(KingdomStatisticsTab::KingdomIsText(1), "Your kingdom is a Hamlet");
    EXPECT_EQ(KingdomStatisticsTab::KingdomIsText(6), "Your kingdom is a Duchy");
}

} // namespace

namespace {

TEST_F(AlmanacTest, MakingAPieceItsGroupsActiveOnePostsTheChangeOnce)
{
    // A group of several kinds, one of them unlocked and not the active one.
    const Config* config = Config::GetInstance();
    PuzzleGroup* group = nullptr;
    // Needs a group of at least two pieces, one to be active and one to change to. The config
    // keeps ownership of the group.
    for (const auto& [id, each] : config->GetPuzzleGroups())
        if (each->msPuzzlesInThisGroup.size() > 1)
        {
            group = each.get();
            break;
        }
    ASSERT_NE(group, nullptr);
    const int first = *group->msPuzzlesInThisGroup.begin();
    const int second = *std::next(group->msPuzzlesInThisGroup.begin());
    // The starting piece is set before recording begins, so an event from this preparation is not
    // counted.
    group->SetActivePuzzle(first);
    PuzzleDefinition* piece = config->GetPuzzleDefinition(second);
    ASSERT_NE(piece, nullptr);
    recordEvents(kMRWEventActivePuzzleChanged);

    EXPECT_FALSE(PuzzleDescriptionTab::MakeActive(piece)); // not unlocked yet
    // Unlocked before the page is made, so that the page has a toggle to press.
    Profile::GetInstance()->UnlockedPuzzles.insert(second);
    auto* page = PuzzleDescriptionTab::create(piece, engine::Size(350, 470));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetActiveToggle(), nullptr);
    page->OnTogglePressed();
    // Pressing the toggle has made the piece active, so asking again is refused. Of the three
    // attempts only the middle one posts, which gives the single event.
    EXPECT_FALSE(PuzzleDescriptionTab::MakeActive(piece)); // active already

    EXPECT_EQ(group->GetActivePuzzleId(), second);
    EXPECT_EQ(_events.size(), 1u);
    group->SetActivePuzzle(first);
}

TEST_F(AlmanacTest, ScreenshotNodesAttachMovesNonNullNodesAndDetachTakesOnlyTheScenesOwn)
{
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    engine::Node* loose = engine::Node::create();
    engine::Node* elsewhere = engine::Node::create();
    engine::Node* otherParent = engine::Node::create();
    // Held by the test, since a node made by create is otherwise kept only by the autorelease pool
    // or a parent, and detaching could be the end of it.
    for (engine::Node* node : {loose, elsewhere, otherParent})
        node->retain();
    otherParent->addChild(elsewhere);
    // Taken while the node has its first parent. Moving it drops one parent's reference and adds
    // the other's, so the count must come out the same.
    const auto countBefore = elsewhere->getReferenceCount();

    SetScreenshotNodesParent(scene, {loose, nullptr, elsewhere}, true);

    EXPECT_EQ(loose->getParent(), scene);
    EXPECT_EQ(elsewhere->getParent(), scene);
    EXPECT_EQ(elsewhere->getReferenceCount(), countBefore);
    EXPECT_EQ(otherParent->getChildrenCount(), 0u);

    engine::Node* stranger = engine::Node::create();
    stranger->retain();
    otherParent->addChild(stranger);
    // Detaching goes by parent: loose belongs to the scene and leaves it, while stranger belongs
    // to another node and stays there. The null entry is skipped, and elsewhere is not in the list
    // and so keeps its place.
    SetScreenshotNodesParent(scene, {loose, nullptr, stranger}, false);

    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(elsewhere->getParent(), scene);
    EXPECT_EQ(stranger->getParent(), otherParent);
    // A null scene makes the call do nothing, even for a node that is free to be attached.
    SetScreenshotNodesParent(nullptr, {loose}, true);
    EXPECT_EQ(loose->getParent(), nullptr);

    for (engine::Node* node : {loose, elsewhere, otherParent, stranger})
        node->release();
    scene->release();
}

} // namespace

namespace {

// Stops at the first cell found, at any depth, so the test does not depend on where the popup puts
// it.
bool holdsStoryCell(const engine::Node* node)
{
    if (dynamic_cast<const StoryChallengeCell*>(node) != nullptr)
        return true;
    for (const engine::Node* child : node->getChildren())
        if (holdsStoryCell(child))
            return true;
    return false;
}

TEST_F(AlmanacTest, TheCaravanPopupsBandShowsTheBooksChallengeCell)
{
    // The manager is made before the popup and destroyed after the checks, since the fixture does
    // not provide one.
    ChallengeManager::Create();
    CaravanPopup* popup = CaravanPopup::create(_scene, Config::GetInstance()->GetCaravanDefinition(2), 0, 3, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(holdsStoryCell(popup));
    popup->mbRegisteredInScene = false;
    ChallengeManager::Destroy();
}

TEST_F(AlmanacTest, BottomBarCountsTheAlmanacsMarksAndTheQueueReadsTheOpenTab)
{
    Profile* profile = Profile::GetInstance();
    profile->SetAlmanacTabStates(3, true, false); // the achievements' tab is open to the player
    // The profile may hold other marks already, so the test checks the increase of 2 and not a
    // total.
    const int before = BottomMenuBar::GetHooks().countAlmanacNews();
    profile->SetAlmanacMark(3, 2, -1);
    EXPECT_EQ(BottomMenuBar::GetHooks().countAlmanacNews(), before + 2);

    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(PNManager::GetHooks().getAlmanacLeftTab);
    EXPECT_EQ(PNManager::GetHooks().getAlmanacLeftTab(book), Almanac::kChallengesTab);
}

TEST_F(AlmanacTest, AStoryCellWithoutAChallengeIsAnEmptyCard)
{
    StoryChallengeCell* empty = StoryChallengeCell::create(nullptr, engine::Size(438, 140));
    // Without a challenge the cell is still made at the full size asked for, so it keeps its place
    // in a layout, but it holds no representation.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetRepresentation(), nullptr);
    EXPECT_EQ(empty->getContentSize(), engine::Size(438, 140));

    ChallengeDefinition challenge(77);
    challenge.miType = 5;
    challenge.msText = "challenge_type_5";
    challenge.miTargetAmount = 10;
    challenge.mvRewards = {{1, 20}};
    StoryChallengeCell* cell = StoryChallengeCell::create(&challenge, engine::Size(438, 140));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetRepresentation(), nullptr);
    EXPECT_EQ(cell->GetChallenge(), &challenge);
}

} // namespace

// A player taps where the hand's finger rests: that tap does what the lesson asks.
TEST_F(AlmanacTest, TappingWhereTheLessonsHandPointsDoesWhatTheLessonAsks)
{
    Profile* profile = Profile::GetInstance();
    const int piece = Config::GetInstance()->GetPuzzleDefinitions().begin()->first;
    profile->UnlockedPuzzles.insert(piece);
    std::vector<int> selected;
    recordValues(kMRWEventPuzzlepediaSelect, selected);
    // The ASSERT inside leaves only this lambda, not the test. The hand is given half a second to
    // settle before the tap.
    const auto tapTheHand = [this](const FingerPointer* hand) {
        ASSERT_NE(hand, nullptr);
        runFor(0.5f);
        // The pointer node's own origin is the spot its finger shows, so that point, not the
        // middle of the picture, is what gets tapped.
        tapAt(hand->convertToWorldSpace(engine::Vec2::ZERO));
        runFor(0.2f);
    };

    Almanac* book = openBook(Almanac::kChallengesTab);
    ASSERT_NE(book, nullptr);
    // One suggestion leads through two taps: first the badges tab, then the achievements page. The
    // pointer is fetched anew for each, because the step before replaces it.
    book->SuggestAchievement(10);
    tapTheHand(book->GetTutorialPointer());
    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kBadgesTab) << "the hand on the badges tab";
    tapTheHand(book->GetTutorialPointer());
    EXPECT_EQ(book->GetRightPage(), Almanac::kAchievementsPage) << "the hand on the achievements page";

    book->SuggestPuzzle(piece);
    tapTheHand(book->GetTutorialPointer());
    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kPuzzlesTab) << "the hand on the encyclopaedia tab";
    auto* puzzles = dynamic_cast<PuzzlepediaTab*>(book->GetLeftPage());
    ASSERT_NE(puzzles, nullptr);
    // On the encyclopaedia page the hand belongs to the page and not to the book, so it is asked
    // for there.
    tapTheHand(puzzles->GetPointer());
    EXPECT_EQ(selected, std::vector<int>{piece}) << "the hand on the piece";

    book->SuggestOpeningChallengesTab();
    tapTheHand(book->GetTutorialPointer());
    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kChallengesTab) << "the hand on the challenges tab";
}

// The hand on the badges tab lies over the challenges tab below it: a tap there is the
// challenges tab's, not the hand's.
TEST_F(AlmanacTest, ATabUnderTheLessonsHandKeepsItsOwnTaps)
{
    Almanac* book = openBook(Almanac::kPuzzlesTab);
    ASSERT_NE(book, nullptr);
    book->SuggestAchievement(10);
    runFor(0.5f);
    const FingerPointer* hand = book->GetTutorialPointer();
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(book->GetPointerTarget(), book->GetTabButton(Almanac::kBadgesTab));
    const engine::Sprite* picture = hand->getHand();
    ASSERT_NE(picture, nullptr);
    const PopupTab* below = book->GetTabButton(Almanac::kChallengesTab);
    ASSERT_NE(below, nullptr);
    // A point of the hand's picture inside the tab below.
    const engine::Size size = picture->getContentSize();
    engine::Vec2 shared;
    bool found = false;
    // Tries points of the picture in steps of 4 and stops at the first that fits. Each goes
    // through world space, because the hand is turned and its area cannot be compared directly
    // with the tab's box.
    for (float y = 0.0f; y <= size.height && !found; y += 4.0f)
        for (float x = 0.0f; x <= size.width && !found; x += 4.0f)
        {
            const engine::Vec2 world = picture->convertToWorldSpace(engine::Vec2(x, y));
            // Two conditions: the hand itself says the point is its own, and the point lies in the
            // tab's box. That box is in the coordinates of the tab's parent, so the point is
            // converted to those first.
            if (hand->HandContains(world) &&
                below->getBoundingBox().containsPoint(below->getParent()->convertToNodeSpace(world)))
            {
                shared = world;
                found = true;
            }
        }
    ASSERT_TRUE(found) << "the hand covers part of the tab below its own";
    tapAt(shared);
    runFor(0.2f);
    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kChallengesTab);
}
