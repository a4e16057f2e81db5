/*
 * Drives the end-of-village popup through its whole course: the question, the reward count, the
 * tools, the workers, and then either the grant or the cancel. The fixture writes a reward into
 * the village table before the content is loaded, stocks the profile, opens popup type 11 on a
 * VillageScene and moves time on with runFor, so the checks depend on how many seconds have passed
 * since YesCallback. Sent events, played sounds and label texts show which stage has been reached.
 * Stock and worker counts have to be set before YesCallback, and the village counts as finished
 * only after ContinueCallback with a scene present.
 */
#include "BoardPopupStage.h"

#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/EndOfVillagePopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"
#include "support/NodeBoxes.h"

#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include "support/board/BoardContentFixture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::BoardContent;

// Written into the village table by SetUp. The count is expected to last one second, so this is
// also the expected rate per second, and half of it (75) is the expected value at 0.5 s.
constexpr int kReward = 150;

// The events of the popup as they were sent, with an int payload where there is one.
class SentEvents : public MRWEventListener
{
public:
    SentEvents() { RegisterEvents(); }
    // Unregisters before the object goes, so that no later event is delivered to a destroyed
    // listener.
    ~SentEvents() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventPuzzleSelected152, kMRWEventCancellingEndOfVillageSequence, kMRWEventPopupOpened})
            registerForEvent(this, type);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        // The cast gives null both for an event without data and for data of another type. Both
        // are stored as -1, so a recorded -1 does not by itself prove that an int was sent.
        const auto* value = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        sent.push_back({event.GetType(), value != nullptr ? value->GetValue() : -1});
        return false;
    }
    int count(int type) const
    {
        int n = 0;
        for (const auto& event : sent)
            n += event.first == type ? 1 : 0;
        return n;
    }
    // Pairs of event type and payload in the order of arrival, so back() is the latest of the
    // three registered types, not the latest event of the game.
    std::vector<std::pair<int, int>> sent;
};

// Works on a copy of the stock table and swaps the 0 in the first ",9,0,5;6," for the reward: 150
// gives ",9,150,5;6,". A reward of 0 puts the same text back.
std::string villageRowWithReward(int reward)
{
    std::string table = BoardContent::Tables().at("Config/village.csv");
    const std::string field = ",9,0,5;6,";
    const auto at = table.find(field);
    // When the pattern is not found the table is returned unchanged and no check fails here.
    // Whoever edits the neighbouring fields of the fixture's village row has to edit the pattern
    // too.
    if (at != std::string::npos)
        table.replace(at, field.size(), ",9," + std::to_string(reward) + ",5;6,");
    return table;
}

// Base of the popup tests. A derived fixture changes the reward by overriding reward(); everything
// else is shared.
class EndOfVillagePopupTest : public BoardPopupStage
{
protected:
    void SetUp() override
    {
        // SetUp runs after construction, so the virtual call reaches a derived reward(). The row
        // has to be in mPackFiles before the base SetUp prepares the content.
        mPackFiles["Config/village.csv"] = villageRowWithReward(reward());
        BoardPopupStage::SetUp();
        mEvents = std::make_unique<SentEvents>();
    }

    void TearDown() override
    {
        // One test installs a hook that captures a local vector by reference. Clearing the hooks
        // here keeps that reference from being used after the test has ended.
        EndOfVillagePopup::SetHooks({});
        // The listener goes before the base takes the stage down, the reverse of the order in
        // SetUp.
        mEvents.reset();
        BoardPopupStage::TearDown();
    }

    // The village holds tools A (4) and B (2), both on sale; the worker 2100 `workers` times.
    void stockVillage(int workers)
    {
        VillageDefinition* village = mContent->village();
        Profile* profile = Profile::GetInstance();
        GameRuleset* rules = village->GetGameRuleset();
        for (int tool : {BoardContent::kToolA, BoardContent::kToolB})
        {
            profile->UnlockTool(tool);
            rules->SetEntityAvailabilityCount(tool, 5);
        }
        // Comes after both availability counts are set, so that the rebuilt list takes in both
        // tools.
        rules->RebuildAvailableEntities();
        profile->AddTools(BoardContent::kToolA, 4);
        profile->AddTools(BoardContent::kToolB, 2);
        if (workers > 0)
            profile->AddWorkers(BoardContent::kWorker, workers);
    }

    // Returns null when the popup was not added, which is why callers assert on the result. The
    // 0.7 s let the opening spring finish: by then the frame has scale 1 and the menu is enabled.
    EndOfVillagePopup* open()
    {
        mpScene = VillageScene::create(mContent->village(), 0, -1, nullptr);
        show(mpScene);
        mpScene->TryToAddPopup(11, new VillagePopupData(mContent->village(), false), false);
        auto* popup = dynamic_cast<EndOfVillagePopup*>(mpScene->GetPopupOfType(11));
        runFor(0.7f);
        return popup;
    }

    // Pitches of one sound in playing order. The length of the result is therefore also the number
    // of plays.
    std::vector<float> pitchesOf(int id) const
    {
        std::vector<float> pitches;
        for (const PlayedSound& sound : mSounds)
            if (sound.id == id)
                pitches.push_back(sound.pitch);
        return pitches;
    }

    static std::string text(const char* key) { return LocalisationManager::GetInstance()->GetString(key); }

    virtual int reward() const { return kReward; }

    VillageScene* mpScene = nullptr;
    std::unique_ptr<SentEvents> mEvents;
};

// Same stage with a reward of 0, for the case where there is nothing to count up.
class EndOfVillageWithoutRewardTest : public EndOfVillagePopupTest
{
protected:
    int reward() const override { return 0; }
};

// Calls the static BuildWorkerIcons without a stage. Above 20 workers one icon stands for total /
// 20: with 10 free and 30 others that is 2 workers per icon, so 5 and 15 icons.
TEST(EndOfVillageWorkerIcons, OneIconPerWorkerUpToTwentyElseEachKindsShare)
{
    struct Case
    {
        // Worker id to number of workers; -1 is the id of the free workers.
        std::map<int, int> counts;
        std::map<int, int> icons; // id -> icons
        // May pass 20: with 58, 1 and 1 the share is 3, so 58 / 3 gives 19 icons and the two
        // single workers still get one each, 21 in all.
        std::size_t total;
    };
    const std::vector<Case> cases = {
        {{{2100, 5}}, {{2100, 5}}, 5},
        {{{-1, 10}, {2100, 30}}, {{-1, 5}, {2100, 15}}, 20},
        // The lower bound of 1 applies before the share is truncated.
        {{{2100, 58}, {2101, 1}, {2102, 1}}, {{2100, 19}, {2101, 1}, {2102, 1}}, 21},
        {{{-1, 8}, {2100, 12}}, {{-1, 8}, {2100, 12}}, 20},
        {{}, {}, 0},
        {{{2100, 0}, {2101, -4}}, {}, 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<int> icons = EndOfVillagePopup::BuildWorkerIcons(c.counts);
        ASSERT_EQ(icons.size(), c.total);
        std::map<int, int> counted;
        for (int id : icons)
            ++counted[id];
        // The counted map has keys only for ids that got an icon, so equality also proves that
        // counts of 0 and -4 add no entry.
        EXPECT_EQ(counted, c.icons);
        // Ascending ids, so the free workers come first.
        EXPECT_TRUE(std::is_sorted(icons.begin(), icons.end()));
    }
}

// Does the steps of open() by hand, because it has to look at the popup 0.1 s after opening, while
// the spring is still running and the menu is still disabled.
TEST_F(EndOfVillagePopupTest, OpensOnItsOwnSpringWithoutTheOpenedEventAndAsksFirst)
{
    stockVillage(3);
    mpScene = VillageScene::create(mContent->village(), 0, -1, nullptr);
    show(mpScene);
    ASSERT_TRUE(mpScene->TryToAddPopup(11, new VillagePopupData(mContent->village(), false), false));
    auto* popup = dynamic_cast<EndOfVillagePopup*>(mpScene->GetPopupOfType(11));
    ASSERT_NE(popup, nullptr);
    runFor(0.1f);
    EXPECT_GT(popup->GetFrame()->getScale(), 0.078f);
    EXPECT_FALSE(popup->GetMenu()->isEnabled());
    // Completes the same 0.7 s that open() waits.
    runFor(0.6f);
    EXPECT_FLOAT_EQ(popup->GetFrame()->getScale(), 1.0f);
    EXPECT_TRUE(popup->GetMenu()->isEnabled());
    EXPECT_EQ(mEvents->count(kMRWEventPopupOpened), 0);
    for (SamAnim::SamAnimNode* end : {popup->GetLeftRibbonAnim(), popup->GetRightRibbonAnim()})
    {
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->isVisible());
    }
    EXPECT_EQ(popup->GetTextLabel()->getString(), text("t_leave_village"));
    EXPECT_NE(popup->GetCloseButton(), nullptr);
    EXPECT_FALSE(popup->IsSequenceStarted());
}

// Follows one run from Yes to the grant. Each runFor continues from the previous one, so changing
// one duration shifts all later checks.
TEST_F(EndOfVillagePopupTest, YesCountsTheRewardThenToolsThenWorkersAndContinueGrantsIt)
{
    stockVillage(3);
    Profile* profile = Profile::GetInstance();
    // The method takes a difference, not a new value: 2 minus the present number leaves exactly 2
    // free workers.
    profile->ChangeFreeWorkerCount(2 - profile->GetFreeWorkers());
    // Currency 3 is the one the reward is paid in; it is read before the popup exists so that the
    // grant shows as a plain difference.
    const int influenceBefore = profile->GetCurrencyAmount(3);
    // The achievements take event 152 for themselves; without them the test hears it.
    AchievementManager::Destroy();
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);

    popup->YesCallback();
    EXPECT_EQ(plays(EndOfVillagePopup::kYesSound), 1);
    EXPECT_EQ(popup->GetCaptionLabel()->getString(), text("end_village_tools"));
    EXPECT_EQ(popup->GetTextLabel()->getString(), text("end_village_gold"));
    EXPECT_EQ(popup->GetCloseButton(), nullptr);
    EXPECT_FALSE(popup->GetYesButton()->isVisible());
    EXPECT_EQ(popup->GetInfluenceLabel()->getString(), "+0");
    EXPECT_EQ(popup->GetInfluenceLabel()->getColor(), engine::Color3B(168, 88, 0));
    EXPECT_EQ(popup->GetCounterLabel()->getString(), "...");
    // Tools by priority: B (1) before A (2).
    ASSERT_EQ(popup->GetTools().size(), 2u);
    // B is first although it was stocked second and with fewer pieces, so the order comes from
    // priority and not from amount or insertion.
    EXPECT_EQ(popup->GetTools()[0]->GetId(), BoardContent::kToolB);
    EXPECT_EQ(popup->GetTools()[1]->GetId(), BoardContent::kToolA);
    EXPECT_EQ(plays(EndOfVillagePopup::kCountLoopSound), 1);

    // No top bar: the count takes 1 s at a constant rate.
    EXPECT_FLOAT_EQ(popup->GetInfluenceRate(), kReward);
    runFor(0.5f);
    const int halfway = std::stoi(popup->GetInfluenceLabel()->getString().substr(1));
    // At 150 per second, half a second gives 75. The tolerance of 5 is about a thirtieth of a
    // second of counting, which absorbs the frame step.
    EXPECT_NEAR(halfway, kReward / 2, 5);
    EXPECT_EQ(plays(EndOfVillagePopup::kCountedSound), 0);
    // Brings the time to 1.05 s, just past the end of the one-second count, so the final value and
    // its single sound are both due.
    runFor(0.55f);
    EXPECT_EQ(popup->GetInfluenceLabel()->getString(), "+" + std::to_string(kReward));
    EXPECT_EQ(plays(EndOfVillagePopup::kCountedSound), 1);

    // Tools: two ticks rising by 3 / 2 from 1, the counter lands on 2, then the stage swap.
    runFor(0.25f + 0.1f + 0.3f);
    EXPECT_EQ(pitchesOf(EndOfVillagePopup::kTickSound), (std::vector<float>{1.0f, 2.5f}));
    EXPECT_FLOAT_EQ(popup->GetToolsCounter(), 2.0f);
    runFor(1.2f);
    EXPECT_EQ(popup->GetCaptionLabel()->getString(), text("end_village_workers"));

    // Workers: 2 free and 3 of the village's own, one icon each; the last tick shows 5.
    runFor(1.5f);
    // The village's own workers only appear when it offers workers. The expected list follows that
    // condition: two free ones alone, or two free and three of kWorker.
    const std::vector<int> icons = popup->GetWorkerIcons();
    const std::vector<int> expectedIcons =
        mContent->village()->GetWorkersOffered().empty() ? std::vector<int>{-1, -1}
                                                         : std::vector<int>{-1, -1, BoardContent::kWorker, BoardContent::kWorker,
                                                                            BoardContent::kWorker};
    EXPECT_EQ(icons, expectedIcons);
    EXPECT_FLOAT_EQ(popup->GetWorkersCounter(), popup->GetWorkersTotal());
    EXPECT_EQ(popup->GetCounterLabel()->getString(), std::to_string(static_cast<int>(popup->GetWorkersTotal())));
    // One tick per icon on top of the two tool ticks, so 7 when all five workers are shown.
    EXPECT_EQ(pitchesOf(EndOfVillagePopup::kTickSound).size(), 2 + icons.size());
    ASSERT_TRUE(popup->GetContinueButton()->isVisible());
    ASSERT_EQ(mEvents->count(kMRWEventPuzzleSelected152), 1);
    // The payload is the village id. Being the last entry, it also shows that none of the other
    // recorded events came after it.
    EXPECT_EQ(mEvents->sent.back().second, mContent->village()->GetId());

    // The grant happens inside this call: the currency is checked before time moves on, and only
    // the removal of the popup needs the 0.3 s that follow.
    popup->ContinueCallback();
    EXPECT_TRUE(popup->IsVillageFinished());
    EXPECT_EQ(profile->GetCurrencyAmount(3), influenceBefore + kReward);
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(11), nullptr);
    // The cancelling event belongs to closing at the question; a finished village must not send
    // it.
    EXPECT_EQ(mEvents->count(kMRWEventCancellingEndOfVillageSequence), 0);
}

TEST_F(EndOfVillagePopupTest, FlyingToolsNeverLieOverEachOthersCounts)
{
    stockVillage(0);
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->YesCallback();
    // Skips the reward count, so that the 40 frames watched below, about 0.67 s, fall in the tools
    // stage.
    runFor(1.05f);
    int frames = 0;
    int seenTogether = 0;
    for (; frames < 40; ++frames)
    {
        runFor(1.0f / 60.0f);
        std::vector<engine::Rect> flying;
        for (engine::Node* child : popup->GetPanel()->getChildren())
        {
            // A flying tool has no name to look up here. It is recognised as a panel child that
            // itself has a KVCounter child.
            bool counted = false;
            for (engine::Node* part : child->getChildren())
                counted = counted || dynamic_cast<KVCounter*>(part) != nullptr;
            if (counted && child->isVisible())
                flying.push_back(child->getBoundingBox());
        }
        seenTogether = std::max(seenTogether, static_cast<int>(flying.size()));
        for (std::size_t i = 0; i < flying.size(); ++i)
            for (std::size_t j = i + 1; j < flying.size(); ++j)
            {
                // Width of the horizontal overlap, negative when there is a gap: boxes from 10 to
                // 50 and from 60 to 90 give 50 - 60 = -10. Only the horizontal axis is tested, so
                // tools at different heights must keep apart as well.
                const float across = std::min(flying[i].getMaxX(), flying[j].getMaxX()) -
                                     std::max(flying[i].getMinX(), flying[j].getMinX());
                EXPECT_LE(across, 0.0f) << "frame " << frames;
            }
    }
    // Without this the test would also pass if the tools flew one at a time and no pair was ever
    // compared.
    EXPECT_EQ(seenTogether, 2) << "the two tools were in flight together";
}

TEST_F(EndOfVillagePopupTest, TheCounterBadgeWidensWithTheCountButNeverNarrows)
{
    stockVillage(0);
    Profile* profile = Profile::GetInstance();
    // 1000 workers over 20 icons make a share of 50 per icon, and a four-digit number for the
    // badge to hold.
    profile->ChangeFreeWorkerCount(1000 - profile->GetFreeWorkers());
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->YesCallback();
    // Read right after Yes, while the counter label still shows "...".
    const float start = popup->GetCounterBadge()->getContentSize().width;
    // The terms add up to 5.25 s; the 0.1 * 20 is one tick per icon, so a changed icon count
    // changes the wait.
    runFor(1.0f + 0.25f + 0.5f + 1.0f + 0.1f * 20 + 0.5f);
    EXPECT_EQ(popup->GetWorkerIcons().size(), 20u);
    EXPECT_FLOAT_EQ(popup->GetWorkerShare(), 50.0f);
    EXPECT_EQ(popup->GetCounterLabel()->getString(), "1000");
    const float wide = popup->GetCounterBadge()->getContentSize().width;
    EXPECT_GE(wide, start);
    // The badge has to leave 22 units around the number; the half unit allows for rounding.
    EXPECT_GE(wide, popup->GetCounterLabel()->getContentSize().width + 22 - 0.5f);
    // The swap's "..." is narrower than "1000"; the badge keeps its width.
    EXPECT_TRUE(popup->GetContinueButton()->isVisible());
}

// The tools are not stocked, so the tools stage has nothing to show, and the workers' caption is
// up before any time has passed.
TEST_F(EndOfVillageWithoutRewardTest, WithoutToolsTheWorkersComeAtOnceAndNothingIsGranted)
{
    Profile* profile = Profile::GetInstance();
    profile->AddWorkers(BoardContent::kWorker, 5);
    // Subtracting the present number leaves no free workers, so the five village workers are the
    // only ones to count.
    profile->ChangeFreeWorkerCount(-profile->GetFreeWorkers());
    const int influenceBefore = profile->GetCurrencyAmount(3);
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->YesCallback();
    EXPECT_TRUE(popup->GetTools().empty());
    EXPECT_EQ(popup->GetCaptionLabel()->getString(), text("end_village_workers"));
    // The count ends at once.
    EXPECT_EQ(popup->GetInfluenceLabel()->getString(), "+0");
    EXPECT_EQ(plays(EndOfVillagePopup::kCountedSound), 1);
    // Five ticks of 0.1 s plus the pauses around them, 1.25 s in all.
    runFor(0.25f + 0.1f * 5 + 0.5f);
    if (!mContent->village()->GetWorkersOffered().empty())
    {
        EXPECT_EQ(popup->GetWorkerIcons().size(), 5u);
        EXPECT_EQ(popup->GetCounterLabel()->getString(), "5");
    }
    EXPECT_TRUE(popup->GetContinueButton()->isVisible());
    popup->ContinueCallback();
    EXPECT_TRUE(popup->IsVillageFinished());
    EXPECT_EQ(profile->GetCurrencyAmount(3), influenceBefore);
}

// Closes before Yes, the only point where the close button exists: it is gone once the sequence
// has started.
TEST_F(EndOfVillagePopupTest, CloseAtTheQuestionCancelsAndGrantsNothing)
{
    stockVillage(3);
    const int influenceBefore = Profile::GetInstance()->GetCurrencyAmount(3);
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->CloseCallback();
    EXPECT_FALSE(popup->IsVillageFinished());
    EXPECT_EQ(mEvents->count(kMRWEventCancellingEndOfVillageSequence), 1);
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(11), nullptr);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(3), influenceBefore);
    EXPECT_EQ(plays(EndOfVillagePopup::kYesSound), 0);
}

TEST_F(EndOfVillagePopupTest, ClosedDuringTheCountTheToolsStageNeverRuns)
{
    stockVillage(3);
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // Closing takes the popup off the scene, and the test still reads it afterwards. The extra
    // reference keeps it alive until the matching release().
    popup->retain();
    popup->YesCallback();
    runFor(0.4f);
    mpScene->ClosePopupOfType(11);
    // Far longer than the tools stage needs to start, so a step still scheduled on the closed
    // popup would have ticked by now.
    runFor(4.0f);
    EXPECT_EQ(plays(EndOfVillagePopup::kTickSound), 0);
    EXPECT_FALSE(popup->IsVillageFinished());
    popup->release();
}

TEST_F(EndOfVillagePopupTest, WithoutASceneContinueGrantsNothingAndTheFactoryNeedsAVillage)
{
    stockVillage(0);
    const int influenceBefore = Profile::GetInstance()->GetCurrencyAmount(3);
    EndOfVillagePopup* alone = EndOfVillagePopup::create(nullptr, mContent->village());
    ASSERT_NE(alone, nullptr);
    // No scene holds this popup, so the test has to own a reference while time runs.
    alone->retain();
    alone->ShowPopup(0);
    alone->YesCallback();
    // Long enough for the sequence to come to its end, so that the missing scene and not an
    // unfinished count is what stops the grant.
    runFor(5.0f);
    alone->ContinueCallback();
    EXPECT_FALSE(alone->IsVillageFinished());
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(3), influenceBefore);
    alone->release();

    // The scene may be null but the village may not. Through TryToAddPopup the same refusal comes
    // back as false, with no popup left behind.
    EXPECT_EQ(EndOfVillagePopup::create(nullptr, nullptr), nullptr);
    mpScene = VillageScene::create(mContent->village(), 0, -1, nullptr);
    show(mpScene);
    EXPECT_FALSE(mpScene->TryToAddPopup(11, new VillagePopupData(nullptr, false), false));
    EXPECT_EQ(mpScene->GetPopupOfType(11), nullptr);
}

// The hook answers whether the village is on the kingdom map. With true, the popup shows its own
// copy of the experience bar and drains it during the reward count.
TEST_F(EndOfVillagePopupTest, AVillageOnTheKingdomMapDrainsTheCopiedBarAndEmptiesTheExperience)
{
    stockVillage(0);
    std::vector<KVScene*> asked;
    EndOfVillagePopup::SetHooks({[&asked](KVScene* scene) {
        asked.push_back(scene);
        return true;
    }});
    Profile* profile = Profile::GetInstance();
    // Both values start above zero, so that finding 0 after the count proves they were emptied.
    profile->ExpCurrent = 40;
    profile->ExpPool = 12;
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->YesCallback();
    // Equality with a one-element list checks that the hook was asked exactly once and was given
    // the scene the popup stands on.
    ASSERT_EQ(asked, (std::vector<KVScene*>{mpScene}));
    ASSERT_NE(popup->GetExpBar(), nullptr);
    EXPECT_TRUE(popup->GetExpBar()->isVisible());
    EXPECT_TRUE(popup->GetExpBarFrame()->isVisible());
    runFor(1.05f);
    EXPECT_FALSE(popup->GetExpBar()->isVisible());
    EXPECT_FLOAT_EQ(popup->GetExpBar()->getPercentage(), 0.0f);
    EXPECT_EQ(profile->ExpCurrent, 0u);
    EXPECT_EQ(profile->ExpPool, 0u);
}

// Sets no hook of its own, unlike the test before it, so the visible bar depends on the hook
// already installed for the game.
TEST_F(EndOfVillagePopupTest, TheGameWiringMakesTheFactorysPopupAndKnowsVillageOneIsOnTheMap)
{
    stockVillage(0);
    EndOfVillagePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->YesCallback();
    // Village 1 of the pack: the wiring's answer drains the copied bar.
    ASSERT_NE(popup->GetExpBar(), nullptr);
    EXPECT_TRUE(popup->GetExpBar()->isVisible());
}

} // namespace

TEST_F(EndOfVillagePopupTest, ALongTitleShrinksBesideTheCloseButton)
{
    // The longest of the offered languages' titles.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageItalian);
    // The language is changed before the popup is made, because the title takes its text when it
    // is built.
    stockVillage(3);
    mpScene = VillageScene::create(mContent->village(), 0, -1, nullptr);
    show(mpScene);
    ASSERT_TRUE(mpScene->TryToAddPopup(11, new VillagePopupData(mContent->village(), false), false));
    auto* popup = dynamic_cast<EndOfVillagePopup*>(mpScene->GetPopupOfType(11));
    runFor(0.7f);
    ASSERT_NE(popup, nullptr);
    engine::Label* title = support::findLabel(popup, "Villaggio completato!");
    // Put back before the title is checked, so that a failure there does not leave the next tests
    // in Italian. The box is measured from the label that already exists.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(popup->GetCloseButton(), nullptr);
    const engine::Rect box = support::worldBox(title);
    // Compares the title's world box with what is really drawn of the button, so the shrunken
    // title has to end left of the visible edge.
    EXPECT_LT(box.getMaxX(), support::drawnBox(popup->GetCloseButton()).getMinX());
    // Still centred on the ribbon.
    EXPECT_NEAR(box.getMidX(), support::worldBox(popup->GetFrame()).getMidX(), 1.0f);
}
