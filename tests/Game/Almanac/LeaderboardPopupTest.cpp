/*
 * Drives the leaderboard book on a popup stage and checks its friends' page and its royal quests
 * page from outside, by opening the book, switching tabs, pressing row buttons and posting events.
 * The fixture fills the shared server data cache before a book opens; the tests then change that
 * cache, the profile or the config and look at the page again. Much of this state lives in
 * singletons and static members, such as the remembered tab, so tests that switch config flags,
 * the language or scene hooks put them back, and managers go with the test that made them or in
 * the fixture's teardown. Two tree walks read the result: one counts pointers, the other gathers
 * labels and buttons.
 */
#include "../Popups/PopupStage.h"

#include "Almanac/Almanac.h"
#include "Almanac/ChallengeRepresentationNode.h"
#include "Almanac/ChooseNewRoyalQuestPopup.h"
#include "Almanac/LeaderboardPopup.h"
#include "Almanac/LeaderboardTab.h"
#include "Almanac/RoyalQuestCellSmall.h"
#include "Almanac/RoyalQuestsTab.h"
#include "App/AlmanacWiring.h"
#include "App/SceneWiring.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestData.h"
#include "Online/SocialManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "Tutorial/SocialTutorials.h"
#include "Tutorial/TutorialManager.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/StringIntData.h"

#include "director/Director.h"
#include "support/NodeBoxes.h"

#include <algorithm>

namespace {

// Walks the whole tree below the node, the node itself included, so a pointer is found however
// deep a row nests it. A null node is not allowed, because its children are read without a check.
int countPointers(const engine::Node* node)
{
    // The cast to a pointer type yields null on a mismatch, so a plain node adds 0 here and its
    // children are still visited.
    int count = dynamic_cast<const FingerPointer*>(node) != nullptr ? 1 : 0;
    for (const engine::Node* child : node->getChildren())
        count += countPointers(child);
    return count;
}

// Makes a record the friends' page accepts. The id goes into the names too, so "f1" becomes
// "Friend f1" of "Kingdom f1", and the score alone decides where the record ranks.
ServerKingdomData friendRecord(const std::string& id, int score)
{
    ServerKingdomData record;
    record.UserID = id;
    record.Name = "Friend " + id;
    record.KingdomName = "Kingdom " + id;
    record.Score = score;
    record.Level = 3;
    record.KingdomLevel = 1;
    // The crest needs content: the fixture empties this list to turn a good record into one the
    // page leaves out.
    record.CrestDescription = {"a", "b", "c"};
    return record;
}

// The leaderboard book on the popup stage, with a server data cache holding two valid friends
// and one broken record.
class LeaderboardPopupTest : public PopupStage
{
protected:
    // The stage comes up first, and the cache is filled and the wiring connected before a test can
    // open a book.
    void SetUp() override
    {
        PopupStage::SetUp();
        AchievementManager::Create();
        ServerDataManager::GetInstance();
        ServerKingdomData broken = friendRecord("x", 1);
        broken.CrestDescription.clear();
        // The broken record sits between the two good ones, so finding "f2" at index 1 shows that
        // it was skipped and not that the list stopped there. The scores 40 and 30 are the marks
        // the ranking test places the player against.
        ServerDataManager::GetInstance()->SetLeaderboards({friendRecord("f1", 40), broken, friendRecord("f2", 30)});
        AlmanacWiring::Connect();
        // Whether the log-in prompt was shown is kept by the class, not by one book. Without this
        // reset a prompt raised in an earlier test would silence it in the next.
        LeaderboardPopup::ResetLoginPrompt();
    }

    // Takes down what SetUp built before the stage itself goes. TutorialManager is destroyed here
    // as well, although just one of these tests calls its Create. The gift and challenge managers
    // are absent from this list, so a test that creates one destroys it at its own end.
    void TearDown() override
    {
        TutorialManager::Destroy();
        ServerDataManager::Destroy();
        // The book asks the server for its time: the client goes with the test.
        ServerManager::destroyInstance();
        AchievementManager::Destroy();
        PopupStage::TearDown();
    }

    // Opens the book on the given tab. The tab is no argument of the popup: it is passed through
    // the class's remembered tab, which therefore has to be set before the popup opens. The result
    // can be null, so callers check it before use.
    LeaderboardPopup* openLeaderboard(int tab)
    {
        LeaderboardPopup::SetRememberedTab(tab);
        return open<LeaderboardPopup>(LeaderboardPopup::kType, new StringIntData("", 0));
    }
};

TEST_F(LeaderboardPopupTest, OpensAsType31PlacedByItsOffsetOnTheRememberedTab)
{
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float offset = book->GetHorizontalOffset();
    EXPECT_GT(offset, 0.0f);
    // Half the offset is added to x and half is taken from y. With a window of 800 by 600 and an
    // offset of 40 the book would stand at (420, 280).
    EXPECT_EQ(book->getPosition(), engine::Vec2(window.width / 2 + offset / 2, window.height / 2 - offset / 2));
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kLeaderboardsTab);

    EXPECT_TRUE(book->SwitchTab(LeaderboardPopup::kRoyalQuestsTab));
    EXPECT_NE(dynamic_cast<RoyalQuestsTab*>(book->GetPage()), nullptr);
    // Switching also stores the tab as the remembered one, so the next book opens where this one
    // was left.
    EXPECT_EQ(LeaderboardPopup::GetRememberedTab(), LeaderboardPopup::kRoyalQuestsTab);
    // A tab number that does not exist is refused with false, and the page on show stays as it
    // was.
    EXPECT_FALSE(book->SwitchTab(2));
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kRoyalQuestsTab);
}

TEST_F(LeaderboardPopupTest, FriendsPageListsValidRecordsOnlyAndOpensAFriendsBookOverIt)
{
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    auto* friends = dynamic_cast<LeaderboardTab*>(book->GetPage());
    ASSERT_NE(friends, nullptr);
    // Three records went into the cache and two come out. This check is fatal because the next
    // line indexes the second record.
    ASSERT_EQ(friends->GetRecords().size(), 2u);
    EXPECT_EQ(friends->GetRecords()[1].UserID, "f2");
    ASSERT_EQ(friends->GetAlmanacButtons().size(), 2u);

    // Buttons are read by index in the order of the records, so index 1 is the row of "f2".
    friends->GetAlmanacButtons()[1]->activate();
    // Gives the scene some frames to bring the second popup up before it is looked for.
    runFor(0.3f);
    auto* other = dynamic_cast<Almanac*>(_scene->GetPopupOfType(Almanac::kFriendType));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->IsFriendBook());
}

TEST_F(LeaderboardPopupTest, ASignedInPlayerIsRankedAmongTheFriendsAndListedWithoutAny)
{
    ServerDataManager* data = ServerDataManager::GetInstance();
    // The id and the name make the player known to the cache, which is what adds a row of their
    // own to the list.
    data->setUserID("me");
    data->setUserName("Player One");
    Profile::GetInstance()->IncreaseCurrencyBy(3, 35);
    // Read back instead of assumed to be 35, since the profile may already hold some of this
    // currency. This amount is the score the player is ranked by.
    const int score = Profile::GetInstance()->GetCurrencyAmount(3);
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    auto* friends = dynamic_cast<LeaderboardTab*>(book->GetPage());
    ASSERT_NE(friends, nullptr);
    std::vector<std::string> order;
    for (const ServerKingdomData& record : friends->GetRecords())
        order.push_back(record.UserID);
    std::vector<std::string> expected{"f1", "f2"};
    // Places the player by descending score between 40 and 30: 45 goes before "f1", 35 between the
    // two, 30 or less to the end. A tie puts the player after the friend, as 40 is not greater
    // than 40.
    expected.insert(score > 40 ? expected.begin() : score > 30 ? expected.begin() + 1 : expected.end(), "me");
    EXPECT_EQ(order, expected);
    // Only the friends' rows open a book or take presents.
    EXPECT_EQ(friends->GetAlmanacButtons().size(), 2u);
    // The player's own row has no present button, and asking for one gives null.
    EXPECT_EQ(friends->GetPresentButton("me"), nullptr);

    // The first book has to be gone before the second is opened, since the list is to be built
    // again from the emptied cache.
    _scene->ClosePopupOfType(LeaderboardPopup::kType);
    runFor(0.3f);
    data->SetLeaderboards({});
    book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    friends = dynamic_cast<LeaderboardTab*>(book->GetPage());
    ASSERT_NE(friends, nullptr);
    // With no friends left the player still gets a row, so the list holds one record and not zero.
    ASSERT_EQ(friends->GetRecords().size(), 1u);
    EXPECT_EQ(friends->GetRecords()[0].UserID, "me");
}

TEST_F(LeaderboardPopupTest, AuthenticatesOnceShownAndPromptsForTheLogInOncePerRun)
{
    // Drops the lines logged by the setup, so that the one searched for below can only come from
    // opening this book.
    LifecycleLog::Clear();
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    // Nothing to log in with here: the cycle ended at once and told the listener.
    EXPECT_FALSE(SocialManager::getInstance()->hasStatusListener(book));
    EXPECT_FALSE(SocialManager::getInstance()->isAuthenticationInProgress());
    const std::vector<std::string>& lines = LifecycleLog::Lines();
    // The request is read from the log because the cycle is already over by now and leaves no
    // state behind to check.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SocialManager::performSocialServerAuthentication(1, 1, 0)"),
              lines.end());

    // A status other than the logged-out one brings up no prompt. Popup type 34 is the log-in
    // prompt looked for here.
    book->OnSocialStatus(1);
    EXPECT_EQ(_popups->last(34), nullptr);
    book->OnSocialStatus(LeaderboardPopup::kLoggedOutStatus);
    runFor(0.3f);
    ASSERT_NE(_popups->last(34), nullptr);
    // The number of opened popups is kept because last(34) would go on finding the first prompt;
    // just an unchanged count shows that the second logged-out status opened nothing.
    const std::size_t prompts = _popups->opened.size();
    book->OnSocialStatus(LeaderboardPopup::kLoggedOutStatus);
    runFor(0.3f);
    EXPECT_EQ(_popups->opened.size(), prompts);
}

TEST_F(LeaderboardPopupTest, TheListenerGoesWithThePopup)
{
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    // As a cycle still running would hold it.
    SocialManager::getInstance()->addStatusListener(book, [](SocialStatus) {});
    // Confirms that the listener is really registered, otherwise the check at the end would pass
    // without anything having been removed.
    ASSERT_TRUE(SocialManager::getInstance()->hasStatusListener(book));
    // Kept only as the key the listener was registered under. The book may be freed once it has
    // closed, so this pointer is compared and must not be dereferenced.
    const KVPopup* gone = book;
    _scene->ClosePopupOfType(LeaderboardPopup::kType);
    // Closing takes some frames, and the listener is expected to be gone after the popup has
    // finished leaving.
    runFor(1.0f);
    EXPECT_FALSE(SocialManager::getInstance()->hasStatusListener(gone));
}

TEST_F(LeaderboardPopupTest, FriendsPageRefreshesOnTheFriendsEvent)
{
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    // Replaces the whole cache while the page still shows the two friends it was built with. The
    // page learns of the change through the event that follows.
    ServerDataManager::GetInstance()->SetLeaderboards({friendRecord("f3", 5)});
    postEvent("", kMRWEventFriendXPBonusRefreshed);
    runFor(0.1f);
    // The page is fetched after the refresh, so the check does not depend on a pointer taken from
    // before it.
    auto* friends = dynamic_cast<LeaderboardTab*>(book->GetPage());
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->GetRecords().size(), 1u);
    EXPECT_EQ(friends->GetRecords()[0].UserID, "f3");
}

// Entering the royal quests tab of an open book is told once per entry: opened on it (once
// the book is shown, so that the lesson finds it open) or switched to it.
TEST_F(LeaderboardPopupTest, EnteringTheRoyalQuestsTabIsToldAndAsksForItsLesson)
{
    // Recording starts before the first book opens, because opening on the tab is itself one of
    // the entries to be counted.
    recordEvents(kMRWEventEnteredRoyalQuestsTab);
    CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
    TutorialManager::Create();
    // One event type is recorded in this test, so the number of recorded events is the number of
    // entries.
    const auto entered = [this] { return static_cast<int>(_events.size()); };

    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kRoyalQuestsTab);
    ASSERT_NE(book, nullptr);
    // Leaves time for the book to be shown, as the entry is told then and not while the book is
    // still being opened.
    runFor(1.0f);
    EXPECT_EQ(entered(), 1) << "opened on the tab";
    // The lesson waits for a scene where it may start.
    const std::vector<int>& queue = TutorialManager::GetInstance()->GetQueue();
    // 39 is the number of the lesson for this tab. A count of exactly 1 also rules out that it was
    // queued twice for one entry.
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 39), 1);
    book->ClosePopup();
    runFor(0.5f);

    // Starts the second half from zero, so the counts below belong to the second book alone.
    _events.clear();
    book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    runFor(1.0f);
    EXPECT_EQ(entered(), 0) << "opened on the friends' page";
    ASSERT_TRUE(book->SwitchTab(LeaderboardPopup::kRoyalQuestsTab));
    // A switch inside an open book is told during the call itself, so no frames are run before
    // this check.
    EXPECT_EQ(entered(), 1);
    ASSERT_TRUE(book->SwitchTab(LeaderboardPopup::kLeaderboardsTab));
    // Going back to the friends' page tells nothing, and the count stays at 1.
    EXPECT_EQ(entered(), 1);
    book->ClosePopup();
    runFor(0.5f);
}

TEST_F(LeaderboardPopupTest, FreshFriendsRecordsOnTheFriendsPageAskForTheFriendsAlmanacLesson)
{
    // Puts the scene hooks back from its destructor, which also runs when a failed ASSERT leaves
    // the test early. The saved set is taken at construction, before the test installs its own.
    struct Restore
    {
        KVSceneHooks saved = KVScene::GetHooks();
        ~Restore()
        {
            KVScene::ResetHooks();
            KVScene::SetHooks(saved);
        }
    } restore;
    std::vector<int> requested;
    bool played = false;
    // Starts from the hooks already in place, so the two replaced below are the sole difference.
    KVSceneHooks hooks = restore.saved;
    // Both replacements hold references to locals of this test, so they must not stay installed
    // after it; the guard above sees to that.
    hooks.wasTutorialPlayed = [&played](int) { return played; };
    hooks.tryToPlayTutorial = [&requested](KVScene*, int type) { requested.push_back(type); };
    KVScene::SetHooks(hooks);

    // One situation: the tab the book opens on, the success flag carried by the event, whether the
    // lesson has been played, and the lessons expected to be asked for, where an empty list means
    // none.
    struct Case
    {
        const char* name;
        int tab;
        bool refreshed;
        bool played;
        std::vector<int> requested;
    };
    // The first case meets all the conditions and asks for lesson 38. Each of the others changes a
    // single one of them, so a failure points to the condition that is no longer looked at.
    const Case cases[] = {
        {"fresh records on the friends page", LeaderboardPopup::kLeaderboardsTab, true, false, {38}},
        {"a failed refresh", LeaderboardPopup::kLeaderboardsTab, false, false, {}},
        {"the lesson played", LeaderboardPopup::kLeaderboardsTab, true, true, {}},
        {"the royal quests page", LeaderboardPopup::kRoyalQuestsTab, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LeaderboardPopup* book = openLeaderboard(c.tab);
        ASSERT_NE(book, nullptr);
        // Cleared after the book has opened, so that requests made on opening are not counted as
        // answers to the event.
        requested.clear();
        played = c.played;
        ServerDataManager::GetInstance()->SetLeaderboards({friendRecord("f3", 5)});
        postEvent("", kMRWEventLeaderboardsRefreshed, new MRWEventData<bool>(c.refreshed));
        EXPECT_EQ(requested, c.requested);
        // The case that asks for the lesson also checks the list, since the lesson points at rows
        // the page must already have.
        if (!c.requested.empty())
        {
            auto* friends = dynamic_cast<LeaderboardTab*>(book->GetPage());
            ASSERT_NE(friends, nullptr);
            ASSERT_EQ(friends->GetRecords().size(), 1u) << "the page shows the fresh records first";
            EXPECT_EQ(friends->GetRecords()[0].UserID, "f3");
        }
        // Closes this case's book and lets it leave, so the next case opens its own.
        book->ClosePopup();
        runFor(0.5f);
    }
}

TEST_F(LeaderboardPopupTest, TutorialHooksPointAtTheFriendsAlmanacOrTheStartAndGoAgain)
{
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    book->SuggestOpeningFriendsAlmanac();
    EXPECT_EQ(countPointers(book), 2); // one per friend's row
    // One call takes away the pointers of all rows, not just the last one added.
    book->RemoveTutorialSuggestions();
    EXPECT_EQ(countPointers(book), 0);

    book->SwitchTab(LeaderboardPopup::kRoyalQuestsTab);
    book->SuggestStartingRoyalQuest();
    auto* quests = dynamic_cast<RoyalQuestsTab*>(book->GetPage());
    ASSERT_NE(quests, nullptr);
    // The pointer goes to the offer button. When the page has no such button there is nothing to
    // point at, and the hook must leave zero pointers without failing.
    EXPECT_EQ(countPointers(book), quests->GetOfferButton() != nullptr ? 1 : 0);
    book->RemoveTutorialSuggestions();
    EXPECT_EQ(countPointers(book), 0);
}

TEST_F(LeaderboardPopupTest, TheLessonsReachTheBookThroughTheStartUpsHooks)
{
    // Connects the hooks the lessons call. Without it the functions used below would not lead to
    // this book.
    SceneWiring::Connect();
    const SocialTutorialHooks& lessons = SocialTutorials::GetHooks();
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(lessons.getLeaderboardTab(book), LeaderboardPopup::kLeaderboardsTab);
    // The lessons are handed a general popup and have to tell the two books apart, so the
    // leaderboard must not be taken for an almanac.
    EXPECT_FALSE(lessons.isAlmanac(book));
    lessons.suggestOpeningFriendsAlmanac(book);
    // The same two pointers as when the book is called directly: one for each friend, none for the
    // broken record.
    EXPECT_EQ(countPointers(book), 2);
    lessons.removeLeaderboardSuggestions(book);
    EXPECT_EQ(countPointers(book), 0);
    lessons.setRememberedLeaderboardTab(LeaderboardPopup::kRoyalQuestsTab);
    EXPECT_EQ(LeaderboardPopup::GetRememberedTab(), LeaderboardPopup::kRoyalQuestsTab);
}

TEST_F(LeaderboardPopupTest, NewRoyalQuestPopupOpensOverTheLeaderboardEvenWithoutQuests)
{
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kRoyalQuestsTab);
    ASSERT_NE(book, nullptr);
    // Opened with no payload, so the popup has to cope with a null one.
    auto* choice = open<ChooseNewRoyalQuestPopup>(ChooseNewRoyalQuestPopup::kType, nullptr);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->GetQuestCells().empty());
    // It is placed exactly over the book, offset included, and keeps a width even though it has no
    // cells to lay out.
    EXPECT_EQ(choice->getPosition(), book->getPosition());
    EXPECT_GT(choice->getContentSize().width, 0.0f);
}

TEST_F(LeaderboardPopupTest, RememberedTabRefusesTabsThatDoNotExist)
{
    // A valid tab is stored first, so that a refusal which fell back on the other tab would be
    // noticed.
    LeaderboardPopup::SetRememberedTab(LeaderboardPopup::kRoyalQuestsTab);
    LeaderboardPopup::SetRememberedTab(7);
    EXPECT_EQ(LeaderboardPopup::GetRememberedTab(), LeaderboardPopup::kRoyalQuestsTab);
}

} // namespace

namespace {

TEST_F(LeaderboardPopupTest, TakingAQuestRewardQueuesItForTheServerAndAStepStillQueuedHoldsAJoinBack)
{
    ServerQuestData quest;
    quest.QuestID = "q3";
    // State 2 is an ended quest, and the last argument of the participant leaves the reward
    // untaken. CollectReward needs both.
    quest.QuestState = 2;
    quest.Participants.emplace_back("me", true, 4, true, false);
    ServerDataManager* server = ServerDataManager::GetInstance();
    Config* config = Config::GetInstance();
    // The config is shared by all tests, so the flag is remembered here and put back at the end.
    const bool serverWasOn = config->mbServerEnabled;
    config->mbServerEnabled = false;
    ASSERT_TRUE(RoyalQuestsTab::CollectReward("me", quest, RoyalQuestsTab::Calls::Default()));
    EXPECT_TRUE(server->isCollectQuestRewardQueued("me", "q3"));

    // With the server switched off the step stays queued: joining waits and says so.
    bool continued = false;
    RoyalQuestsTab::SynchroniseQueuedSteps([&continued] { continued = true; });
    EXPECT_FALSE(continued);
    // Popup 20 is the one that tells the player about the wait; the continuation was not run.
    EXPECT_NE(_popups->last(20), nullptr);
    config->mbServerEnabled = serverWasOn;
}

} // namespace

namespace {

TEST_F(LeaderboardPopupTest, TheRoyalQuestsTabAsksForThePlayersAndTheFriendsQuestsEachTimeItOpens)
{
    Config* config = Config::GetInstance();
    const bool serverWasOn = config->mbServerEnabled;
    const bool questsWereOn = config->mbRoyalQuestsEnabled;
    config->mbServerEnabled = true;
    config->mbRoyalQuestsEnabled = true;
    recordEvents(kMRWEventUserRoyalQuestRefreshed);
    recordEvents(kMRWEventFriendsRoyalQuestsRefreshed);
    // Two event types are recorded into one list, so they are told apart by type before counting.
    const auto count = [this](int type) {
        return std::count_if(_events.begin(), _events.end(), [type](const Seen& seen) { return seen.type == type; });
    };

    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    // Opening on the friends' page asks for no quests; the request belongs to entering the tab.
    EXPECT_EQ(count(kMRWEventUserRoyalQuestRefreshed), 0);
    // Without a server user the answers come at once, and unsuccessful.
    book->SwitchTab(LeaderboardPopup::kRoyalQuestsTab);
    EXPECT_EQ(count(kMRWEventUserRoyalQuestRefreshed), 1);
    EXPECT_EQ(count(kMRWEventFriendsRoyalQuestsRefreshed), 1);
    book->SwitchTab(LeaderboardPopup::kLeaderboardsTab);
    // Leaves the tab and enters it again straight away, which must raise the count from 1 to 2.
    book->SwitchTab(LeaderboardPopup::kRoyalQuestsTab);
    EXPECT_EQ(count(kMRWEventUserRoyalQuestRefreshed), 2) << "forced, however recent the last";

    config->mbServerEnabled = serverWasOn;
    config->mbRoyalQuestsEnabled = questsWereOn;
}

TEST_F(LeaderboardPopupTest, AFriendsPresentOpenedFromItsRowGivesItsToolOnce)
{
    // The manager has to exist before the book opens, since the rows ask it who has sent a
    // present.
    GiftMessengerManager::Create();
    Profile& player = *Profile::GetInstance();
    player.UnlockTool(1039);
    // The count is compared with its earlier value, not with a fixed one, because unlocking may
    // already have given the player some.
    const int before = player.GetToolCount(1039);
    // A present the content hands out needs no server: the row offers it like any other.
    GiftMessengerManager::GetInstance()->AddScriptedPresents({"f2"});
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kLeaderboardsTab);
    ASSERT_NE(book, nullptr);
    auto* friends = dynamic_cast<LeaderboardTab*>(book->GetPage());
    ASSERT_NE(friends, nullptr);
    EXPECT_TRUE(friends->OffersReceiving("f2"));
    EXPECT_FALSE(friends->OffersReceiving("f1"));
    // From here on this local hides the stage's open function of the same name, so no popup can be
    // opened by that name further down.
    KVButton* open = friends->GetPresentButton("f2");
    ASSERT_NE(open, nullptr);

    open->activate();
    // The second press comes before any frame has run, so the present must be used up by the first
    // press itself and not by a later redraw of the row.
    open->activate();
    runFor(0.2f);
    EXPECT_EQ(player.GetToolCount(1039), before + 1) << "the one present's tool, once";
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(GiftMessengerManager::GetInstance()->HasPresentFrom("f2"));
    GiftMessengerManager::Destroy();
}

TEST_F(LeaderboardPopupTest, APresentWithoutAToolGivesNothing)
{
    // -1 stands for a present that carries no tool. The count of a real tool has to stay the same
    // after it.
    const int before = Profile::GetInstance()->GetToolCount(1039);
    LeaderboardTab::GrantPresent(-1);
    EXPECT_EQ(Profile::GetInstance()->GetToolCount(1039), before);
}

} // namespace

namespace {

// Gathers the buttons and the visible texts that stand outside them. The flag is passed down by
// value, so it covers what lies inside a button and not the button's siblings; without it a
// button's own caption would count as text lying under that button. Empty labels are left out, and
// the node must not be null.
void collect(engine::Node* node, bool inButton, std::vector<engine::Label*>& labels, std::vector<KVButton*>& buttons)
{
    if (auto* button = dynamic_cast<KVButton*>(node))
    {
        buttons.push_back(button);
        inButton = true;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr && !inButton && !label->getString().empty())
        labels.push_back(label);
    for (engine::Node* child : node->getChildren())
        collect(child, inButton, labels, buttons);
}

} // namespace

// With the longest translations a row's buttons leave its text the room to their left.
TEST_F(LeaderboardPopupTest, TheRoyalQuestRowsTextsKeepClearOfTheirButtonsInFrench)
{
    // Set before the book opens, because the rows take their texts while they are built.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageFrench);
    ChallengeManager::Create();
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    // One running quest and one ended quest, so that rows with different buttons are measured,
    // each with the same long name.
    for (int state : {1, 2})
    {
        ServerQuestData own;
        own.QuestID = "own" + std::to_string(state);
        own.QuestDefinitionID = 101;
        own.QuestState = state;
        ServerKingdomData mine = friendRecord("me", 2500);
        mine.Name = "Ysolde de la Grande Forêt du Nord";
        own.Participants.emplace_back("me", true, 40, true, false, &mine);
        challenges->OnQuestStarted("me", &own);
    }
    challenges->RefreshRoyalQuests();
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kRoyalQuestsTab);
    // Put back straight after opening and ahead of the first check that could leave the test, so a
    // failure does not carry French into the tests that follow.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    ASSERT_NE(book, nullptr);
    std::vector<engine::Label*> labels;
    std::vector<KVButton*> buttons;
    collect(book->GetPage(), false, labels, buttons);
    // Guards against an empty pass: with no buttons found, the loops below would compare nothing
    // and succeed.
    ASSERT_GE(buttons.size(), 2u);
    // Compares all texts with all buttons, not just those of one row, in world coordinates, since
    // the nodes have different parents.
    for (const engine::Label* label : labels)
        for (const KVButton* button : buttons)
            EXPECT_FALSE(support::worldBox(label).intersectsRect(support::drawnBox(button)))
                << label->getString() << " under " << button->GetNormalLabel()->getString();
    ChallengeManager::Destroy();
}

// A quest started from the popup over the book is listed at once, by its name and goal; once the
// player's turn is played the row offers no board again.
TEST_F(LeaderboardPopupTest, AStartedQuestIsListedAtOnceByNameAndGoalAndIsPlayedOnce)
{
    ChallengeManager::Create();
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    // The challenge of quest 101 (its quest set 1), as the pack hands it over at load.
    auto* goal = new ChallengeDefinition(80);
    goal->miManagerType = 4;
    goal->miTier = 1;
    goal->miType = 2;
    goal->msText = "challenge_type_2";
    // This target is the second number of the "120/500" looked for below.
    goal->miTargetAmount = 500;
    // The manager is given the raw pointer, and the test never deletes it. The challenge is read
    // again further down, so the manager must not be destroyed before that.
    challenges->AddChallenge(goal);
    LeaderboardPopup* book = openLeaderboard(LeaderboardPopup::kRoyalQuestsTab);
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<RoyalQuestsTab*>(book->GetPage());
    ASSERT_NE(page, nullptr);
    // Asking for the button of a quest that is not listed gives null, which is the state before
    // the start.
    EXPECT_EQ(page->GetPlayButton("own"), nullptr);

    ServerQuestData own;
    own.QuestID = "own";
    own.QuestDefinitionID = 101;
    own.QuestState = 1;
    // 120 is the progress shown in the row. The two flags say that the turn has not been played
    // and the reward has not been taken.
    own.Participants.emplace_back("me", true, 120, false, false);
    // The manager has to hold the quest before the event is posted, because the page lists what
    // the manager knows when the event reaches it.
    challenges->OnQuestStarted("me", &own);
    postEvent("started", kMRWEventStartNewRoyalQuest, new MRWEventData<int>(101));
    runFor(0.1f);

    // Taken again after the event, as the page may have been built anew.
    page = dynamic_cast<RoyalQuestsTab*>(book->GetPage());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->GetPlayButton("own"), nullptr);
    std::vector<engine::Label*> labels;
    std::vector<KVButton*> buttons;
    collect(page, false, labels, buttons);
    const Config* config = Config::GetInstance();
    const RoyalQuestDefinition* definition = config->GetRoyalQuestDefinition(101);
    ASSERT_NE(definition, nullptr);
    const std::string name = RoyalQuestCellSmall::QuestName(definition);
    EXPECT_EQ(name, "Royal harvest");
    // Name, goal and number of players stand in one label, so the row is found by the name and the
    // rest is read from the same text.
    const auto row = std::find_if(labels.begin(), labels.end(), [&name](const engine::Label* label) {
        return label->getString().find(name) != std::string::npos;
    });
    ASSERT_NE(row, labels.end());
    ASSERT_NE(definition->mpChallenge, nullptr);
    EXPECT_NE((*row)->getString().find("Collect pieces in total: 120/500"), std::string::npos)
        << (*row)->getString();
    // One of five places is taken. Five is also the number of participants at which a quest counts
    // as full.
    EXPECT_NE((*row)->getString().find("1/5"), std::string::npos) << (*row)->getString();
    // The board's panel counts the quest's pieces too, not its challenge's own counter.
    ChallengeRepresentationNode* panel = ChallengeRepresentationNode::create(goal, -1, true, 300);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetLabel()->getString().find("120/500"), std::string::npos) << panel->GetLabel()->getString();

    // Leaving the board reports the turn: the quest stays listed, without its board.
    postEvent("activate", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(3));
    postEvent("board exited", kMRWEventPuzzleBoardExited);
    // The manager is refreshed before the page is asked for again, so that the page sees the
    // played turn.
    challenges->RefreshRoyalQuests();
    // The book is already on this tab; switching to it once more and taking the page afresh gives
    // the row in its new state.
    book->SwitchTab(LeaderboardPopup::kRoyalQuestsTab);
    page = dynamic_cast<RoyalQuestsTab*>(book->GetPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayButton("own"), nullptr);
    // The quest is still running and the player is still in it, so the row keeps its action even
    // though the board is gone.
    EXPECT_NE(page->GetActionButton("own"), nullptr);
    ChallengeManager::Destroy();
}
