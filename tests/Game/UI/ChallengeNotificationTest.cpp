/*
 * Drives challenge banners through their entrance, collection and hiding on simulated time, and
 * checks what they report to the outside. The fixture's hooks and event listener write each effect
 * into a vector or counter, and the tests compare these records after running a chosen stretch of
 * time. Most tests get their banner from shown(), which creates it for the shared challenge, adds
 * it to the scene and starts the entrance. The later tests look at the text and layout built at
 * creation. Since the records grow through a whole test, counts such as two grants include those
 * of earlier banners in the same test.
 */
#include "ChallengeBannerStage.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/ChallengeNotification.h"
#include "UI/KVRewardButton.h"
#include "UI/ParticleTemplateCache.h"
#include "support/BareSave.h"

#include "director/Director.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using engine::Vec2;

// Holds one completed challenge, id 42 with target 10 and progress 3, which tests alter before
// they create a banner. The fields giver, left and boardWithoutVillage are the answers that the
// hooks give; the vectors and saves record what the hooks were asked to do.
class ChallengeNotificationTest : public ChallengeBannerStage
{
protected:
    void SetUp() override
    {
        ChallengeBannerStage::SetUp();
        // The entrance sound index is shared by all banners, so it is reset here to make the first
        // sound of a test predictable.
        ChallengeNotification::ResetSoundIndex();
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });

        KVRewardButtonHooks buttons;
        buttons.giveReward = [this](const RewardInfo& reward) { granted.push_back({reward.type, reward.amount}); };
        KVRewardButton::SetHooks(buttons);
        ChallengeNotificationHooks hooks;
        hooks.getGiverWorkerId = [this](const ChallengeDefinition*) { return giver; };
        // The answer 9 differs from the challenge's own progress of 3, so a text shows which of
        // the two it was made from: 1 left or 7 left.
        hooks.getChallengeProgress = [](const ChallengeDefinition*) { return 9; };
        hooks.claimChallenge = [this](ChallengeDefinition* c) { claimed.push_back(c->GetId()); };
        hooks.getCompletedChallengeCount = [this](std::int32_t kind, std::int32_t) {
            counted.push_back(kind);
            return left;
        };
        hooks.completeUnlockPuzzleChallenge = [this](std::int32_t target) { unlockCompleted.push_back(target); };
        hooks.removeNewlyUnlocked = [this](std::int32_t kind, std::int32_t id, std::int32_t flag, std::int32_t village) {
            unmarked.push_back({kind, id, flag, village});
        };
        hooks.saveProgress = [this] { ++saves; };
        hooks.isBoardSceneWithoutVillage = [this](KVScene*) { return boardWithoutVillage; };
        ChallengeNotification::SetHooks(hooks);

        // An event is stored as its type number, a space and its name, for example "193
        // Notification hidden", so one string comparison checks both.
        listener = new MRWEventListenerFunctional([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            events.push_back(std::to_string(event.GetType()) + " " + event.GetName());
            return false;
        });
        for (int type : {kMRWEventRefreshStoryChallenges, kMRWEventRefreshGenericChallenges, kMRWEventNotificationHidden})
            registerForEvent(listener, type);

        challenge.miType = 0;
        challenge.miTargetAmount = 10;
        challenge.miProgress = 3;
        // Done: its banner's button collects the reward.
        challenge.mbCompleted = true;
        challenge.miManagerType = 1;
        challenge.msText = "ch_reward";
        challenge.mvRewards = {{1, 20}};
        scene = runFakeScene(2);
    }
    void TearDown() override
    {
        // The listener is unregistered before it is deleted, so that no event can reach a dead
        // object. The hooks below capture the fixture and are cleared for the same reason.
        unregisterFromAllEvents(listener);
        delete listener;
        ChallengeNotification::SetHooks({});
        KVRewardButton::SetHooks({});
        SoundPlayHook::Set(nullptr);
        ChallengeBannerStage::TearDown();
    }

    // Placed as the queue places it, just below the screen, and shown.
    ChallengeNotification* shown(std::int32_t kind, std::int32_t mode)
    {
        ChallengeNotification* banner = ChallengeNotification::create(kind, &challenge, mode);
        EXPECT_NE(banner, nullptr);
        banner->setAnchorPoint(Vec2(0.5f, 1.0f));
        // With the anchor at the top centre, y = 0 puts the whole banner under the bottom edge. A
        // later y of 0.9 times the height therefore means that nine tenths of it show.
        banner->setPosition(64.0f, 0.0f);
        banner->SetTouchEnabled(true);
        scene->addChild(banner, Notification::kZOrder);
        banner->Show(scene);
        // A tick of no length runs a frame without using up any of the entrance, so the times in
        // the tests count from here.
        tick(0.0f);
        return banner;
    }
    engine::LayerColor* shadowLayer() const
    {
        // The shadow is recognised by its type together with z order 199; null means that the
        // scene has no shadow now.
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<engine::LayerColor*>(child); layer != nullptr && child->getLocalZOrder() == 199)
                return layer;
        return nullptr;
    }
    static engine::Label* findLabel(engine::Node* node, const std::string& text)
    {
        // Searches depth first, the node itself before its children, and needs the whole text to
        // match. The first match wins, and null means none was found.
        if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr && label->getString() == text)
            return label;
        for (engine::Node* child : node->getChildren())
            if (engine::Label* found = findLabel(child, text))
                return found;
        return nullptr;
    }
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }

    ChallengeDefinition challenge{42};
    FakeScene* scene = nullptr;
    MRWEventListenerFunctional* listener = nullptr;
    // With -1 the banner falls back to worker 2012.
    std::int32_t giver = -1;
    // Returned as the completed challenge count; the Almanac test sets it to 1 and then to 0.
    std::int32_t left = 0;
    bool boardWithoutVillage = false;
    int saves = 0;
    std::vector<int> sounds;
    std::vector<std::pair<int, int>> granted;
    std::vector<int> claimed;
    std::vector<int> counted;
    std::vector<int> unlockCompleted;
    std::vector<std::vector<int>> unmarked;
    std::vector<std::string> events;
};

TEST_F(ChallengeNotificationTest, KindsAndTheGiver)
{
    // Every banner goes into the scene, whose tear-down stops the characters' wobbles.
    const auto made = [this](std::int32_t kind) {
        ChallengeNotification* banner = ChallengeNotification::create(kind, &challenge, 1);
        scene->addChild(banner);
        return banner;
    };
    // Without a challenge there is no banner, even for a valid kind.
    EXPECT_EQ(ChallengeNotification::create(1, nullptr, 1), nullptr);
    // Kind 3 still gives a banner, but one whose notification type is -1.
    const std::vector<std::pair<int, int>> types = {{1, 1003}, {2, 1004}, {3, -1}};
    for (const auto& [kind, type] : types)
        EXPECT_EQ(made(kind)->GetNotificationType(), type) << kind;
    EXPECT_EQ(made(2)->getChildrenCount(), 0u);

    // The character's sprite sits two levels down, as a tagged child of one of the banner's
    // children. The first one found decides the answer, and a banner without one gives false.
    const auto shows = [](ChallengeNotification* banner, std::int32_t worker) {
        const std::string name = Config::GetInstance()->GetWorkerDefinition(worker)->GetGraphicName() + ".png";
        for (engine::Node* child : banner->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child->getChildByTag(Notification::kCharacterSpriteTag)))
                return sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
        return false;
    };
    EXPECT_TRUE(shows(made(1), 2012));
    giver = 2116;
    // The helper dereferences the worker's definition, so a missing one has to stop the test here.
    ASSERT_NE(Config::GetInstance()->GetWorkerDefinition(giver), nullptr);
    ChallengeNotification* banner = made(1);
    EXPECT_TRUE(shows(banner, 2116));
    // Creation asks for the new mark to be removed with kind 2, although the challenge's manager
    // type is 1 here, so that kind does not follow the manager type.
    EXPECT_EQ(unmarked.back(), (std::vector<int>{2, 42, 1, -1}));
    EXPECT_EQ(banner->GetChallengeId(), 42);
}

TEST_F(ChallengeNotificationTest, EntranceSoundsGoRoundAllBanners)
{
    for (int i = 0; i < 4; ++i)
        shown(1, 0);
    // The first sound of each pair steps through 96, 97 and 98 and starts again with the fourth
    // banner; 44 follows each time. The index runs on from banner to banner instead of starting
    // afresh in each.
    EXPECT_EQ(sounds, (std::vector<int>{96, 44, 97, 44, 98, 44, 96, 44}));
}

TEST_F(ChallengeNotificationTest, RisesOverAShadowAndCollectsByItselfInMode1)
{
    ChallengeNotification* banner = shown(1, 1);
    const float height = banner->getContentSize().height;
    ASSERT_NE(shadowLayer(), nullptr);
    EXPECT_TRUE(banner->IsBusy());
    EXPECT_TRUE(banner->onTouchBegan(nullptr, nullptr)) << "a tap during the entrance is taken";
    runFor(0.3f);
    // At 0.3 s the banner is above its resting place: it rises to 0.95 of its height and then
    // settles back to 0.9.
    EXPECT_NEAR(banner->getPositionY(), 0.95f * height, 2.0f);
    EXPECT_EQ(shadowLayer()->getOpacity(), 48);
    // This brings the time to 0.47 s, where the entrance is over and the banner stops being busy.
    // Nothing has been granted yet.
    runFor(0.17f);
    EXPECT_NEAR(banner->getPositionY(), 0.9f * height, 0.5f);
    EXPECT_FALSE(banner->IsBusy());
    EXPECT_TRUE(granted.empty());

    // At 0.87 s the wait of 0.45 s after the entrance is not yet over; the next 0.1 s takes the
    // time past it.
    runFor(0.4f);
    EXPECT_TRUE(granted.empty());
    runFor(0.1f); // 0.45 s after the entrance
    EXPECT_EQ(granted, (std::vector<std::pair<int, int>>{{1, 20}}));
    EXPECT_EQ(claimed, std::vector<int>{42});
    EXPECT_TRUE(banner->IsRewardCollected());
    EXPECT_EQ(banner->GetCloud(), nullptr);
    // A challenge with manager type 1 refreshes the story list. The space at the end belongs to
    // the event's name.
    EXPECT_EQ(events, std::vector<std::string>{"160 MRWeventRefreshStoryChallenges "});
    bool burst = false;
    // The particles are children of the scene, not of the banner, and have the largest 32-bit z
    // order, which puts them above their siblings.
    for (engine::Node* child : scene->getChildren())
        burst = burst || (dynamic_cast<MRWParticle*>(child) != nullptr && child->getLocalZOrder() == 2147483647);
    EXPECT_TRUE(burst);
    EXPECT_FALSE(banner->onTouchBegan(nullptr, nullptr)) << "after the collection taps pass on";

    // The scene drops its reference when the banner hides, so the test keeps one of its own to
    // read the parent and position afterwards. The release below pairs with it.
    banner->retain();
    runFor(0.5f);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(events.back(), "193 Notification hidden");
    EXPECT_EQ(banner->getPositionY(), 0.0f);
    banner->release();
    runFor(0.3f);
    EXPECT_EQ(shadowLayer(), nullptr);
}

TEST_F(ChallengeNotificationTest, Mode2CollectsAtATapOrLater)
{
    ChallengeNotification* tapped = shown(1, 2);
    runFor(0.5f);
    // The tap collects within the call itself: the grant is there before another frame runs.
    EXPECT_TRUE(tapped->onTouchBegan(nullptr, nullptr));
    EXPECT_EQ(granted.size(), 1u);

    ChallengeNotification* waiting = shown(1, 2);
    // Mode 2 waits longer than mode 1: at 2.0 s the second banner has granted nothing, and by 2.15
    // s it has. The first banner adds nothing more meanwhile.
    runFor(0.5f + 1.5f);
    EXPECT_EQ(granted.size(), 1u);
    runFor(0.15f);
    EXPECT_EQ(granted.size(), 2u);
    EXPECT_TRUE(waiting->IsRewardCollected());

    // A goal only just offered shows what it asks and goes, at a tap, at its button or by
    // itself, and keeps its reward for when it is done.
    challenge.mbCompleted = false;
    ChallengeNotification* offered = shown(1, 2);
    runFor(0.5f);
    // Both ways to collect by hand are tried on a goal that is not completed, the button and then
    // a tap. Neither may grant or claim anything.
    activateMenuItem(offered->GetRewardButton());
    EXPECT_TRUE(offered->onTouchBegan(nullptr, nullptr));
    runFor(2.0f);
    ChallengeNotification* left = shown(1, 2);
    runFor(2.5f);
    // The two grants and two claims are those of the completed banners above, so the offered ones
    // have added none.
    EXPECT_EQ(granted.size(), 2u);
    EXPECT_EQ(claimed.size(), 2u);
    EXPECT_FALSE(offered->IsRewardCollected());
    EXPECT_FALSE(left->IsRewardCollected());
}

TEST_F(ChallengeNotificationTest, ButtonAndTimerTogetherCollectOnce)
{
    ChallengeNotification* banner = shown(1, 1);
    runFor(0.5f);
    activateMenuItem(banner->GetRewardButton());
    // The button has just collected, the hide follows at once, and the further 0.5 s runs past the
    // moment when mode 1 would collect by itself. All three together must give one reward and one
    // claim.
    banner->HideIfNotBusy();
    runFor(0.5f);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(claimed.size(), 1u);
}

TEST_F(ChallengeNotificationTest, CollectionCompletesUnlockGoalsAndClearsTheAlmanacMark)
{
    Profile& profile = *Profile::GetInstance();
    profile.CurrentVillage = 1;
    challenge.miType = 4;
    challenge.miManagerType = 2;
    // The first pass reports one completed challenge still to collect, so the tab's flag must
    // stay; the second reports none, so it must go.
    for (const int stillLeft : {1, 0})
    {
        left = stillLeft;
        // Set again in each pass, so that the result depends on this pass alone.
        profile.SetAlmanacTabState(2, 2, true, false);
        ChallengeNotification* banner = shown(1, 2);
        runFor(0.5f);
        banner->HideIfNotBusy();
        EXPECT_EQ(profile.GetAlmanacTabFlag(2, 2), stillLeft == 1) << stillLeft;
    }
    // The unlock goal is completed by its target amount, 10, not by the challenge's id, 42.
    EXPECT_EQ(unlockCompleted, (std::vector<int>{10, 10}));
    // The count is asked for once per collection, with kind 5 and not the challenge's manager
    // type.
    EXPECT_EQ(counted, (std::vector<int>{5, 5}));
    // Manager type 2 refreshes the generic list, event 161, where type 1 sends event 160 for the
    // story list.
    EXPECT_EQ(events[0], "161 MRWeventRefreshGenericChallenges");
}

TEST_F(ChallengeNotificationTest, SilentKindShowsAndHidesWithinFrames)
{
    // Kind 2 has no children to show and plays no sound, yet it still goes through showing and
    // hiding, so whoever waits for the hidden event gets it.
    ChallengeNotification* banner = shown(2, 1);
    banner->retain();
    EXPECT_TRUE(sounds.empty());
    // Three frames make 0.05 s, far less than the 0.47 s that the entrance of kind 1 takes.
    for (int i = 0; i < 3; ++i)
        tick(1.0f / 60);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"193 Notification hidden"});
    banner->release();
}

TEST_F(ChallengeNotificationTest, CaravanChallengesAreClaimedAgainOnHideUnlessOnAVillagelessBoard)
{
    challenge.miManagerType = 3;
    for (const bool villageless : {false, true})
    {
        boardWithoutVillage = villageless;
        // Emptied in each pass, so the count covers one banner.
        claimed.clear();
        ChallengeNotification* banner = shown(1, 2);
        runFor(0.5f);
        banner->HideIfNotBusy();
        // The second claim comes as the banner hides, so the hide needs time to finish. Collecting
        // gives the first claim on either board; only the second depends on the board.
        runFor(0.6f);
        EXPECT_EQ(claimed.size(), villageless ? 1u : 2u) << villageless;
    }
}

TEST_F(ChallengeNotificationTest, InfoTextByGoalType)
{
    const std::string name = text("ch_reward");
    // Target 10 less progress 3 leaves 7.
    const std::string left7 = name + " 10 " + text("ch_left_1") + "7" + text("ch_left_2");
    struct Case
    {
        int goal;
        int manager;
        int progress;
        std::string expected;
    };
    // Goals 4, 10, 11 and 18 give the name alone, and 1 and 16 add the target. Goals 0 and 25 also
    // tell what is left, or that it is done once progress reaches the target, as 10 of 10 does.
    // With manager type 4 the progress comes from the hook: the challenge says 0, the hook says 9,
    // so 1 is left. Goal 26 gives no text, although the challenge has a name.
    const std::vector<Case> cases = {
        {4, 1, 3, name},
        {10, 1, 3, name},
        {11, 1, 3, name},
        {18, 1, 3, name},
        {1, 1, 3, name + " 10 "},
        {16, 1, 3, name + " 10 "},
        {0, 1, 3, left7},
        {25, 1, 10, name + " 10 " + text("ch_done")},
        {7, 4, 0, name + " 10 " + text("ch_left_1") + "1" + text("ch_left_2")}, // the manager says 9
        {26, 1, 3, ""},
    };
    for (const Case& c : cases)
    {
        challenge.miType = c.goal;
        challenge.miManagerType = c.manager;
        challenge.miProgress = c.progress;
        EXPECT_EQ(ChallengeNotification::GetInfoText(&challenge), c.expected) << c.goal;
    }
}

TEST_F(ChallengeNotificationTest, InfoTextWrapsBesideTheIcon)
{
    challenge.msText = "ch_popup_completed";
    ChallengeNotification* banner = ChallengeNotification::create(1, &challenge, 1);
    scene->addChild(banner);
    engine::Node* info = banner->CreateChallengeInfo(400.0f);
    EXPECT_FLOAT_EQ(info->getContentSize().width, 400.0f);
    EXPECT_FLOAT_EQ(info->getContentSize().height, 68.0f);
    engine::Label* label = findLabel(info, ChallengeNotification::GetInfoText(&challenge));
    ASSERT_NE(label, nullptr);
    engine::Node* icon = nullptr;
    // The icon has no name or tag to go by here, so it is picked out as the sprite beside the
    // label whose anchor is at its left middle.
    for (engine::Node* child : label->getParent()->getChildren())
        if (dynamic_cast<engine::Sprite*>(child) != nullptr && child->getAnchorPoint().equals(Vec2(0.0f, 0.5f)))
            icon = child;
    ASSERT_NE(icon, nullptr);
    const int iconWidth = static_cast<int>(icon->getScaledContentSize().width);
    // The line may fill nine tenths of the width less the icon. With an icon 40 wide that is 360 -
    // 40 = 320, and the label starts at 20 + 40 + 4 = 64. The icon's width is cut to a whole
    // number first, so the same cut is made here.
    EXPECT_EQ(label->getMaxLineWidth(), static_cast<unsigned int>(400.0f * 0.9f - iconWidth));
    EXPECT_FLOAT_EQ(label->getPositionX(), 400.0f * 0.05f + iconWidth + 4.0f);
    // A width that is too small is raised: 10 becomes 324, while the 400 above is kept.
    EXPECT_FLOAT_EQ(banner->CreateChallengeInfo(10.0f)->getContentSize().width, 324.0f);
}

TEST_F(ChallengeNotificationTest, TheCompletedHeadingKeepsInsideTheBubblesRimInEveryOfferedLanguage)
{
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguageSpanish, kLanguageItalian})
    {
        SCOPED_TRACE(language);
        // The language is set before the banner is created, because the heading's text is put in
        // at creation.
        LocalisationManager::GetInstance()->SetLanguage(language);
        ChallengeNotification* banner = ChallengeNotification::create(1, &challenge, 1);
        ASSERT_NE(banner, nullptr);
        engine::Label* header = findLabel(banner->GetCloud(), LocalisationManager::Localised("ch_popup_completed"));
        ASSERT_NE(header, nullptr);
        const engine::Rect box = header->getBoundingBox();
        // The rim is drawn 8 points in; a margin inside it keeps the last letter off it.
        EXPECT_GE(box.getMinX(), 20.0f);
        EXPECT_LE(box.getMaxX(), banner->GetCloud()->getContentSize().width - 20.0f);
    }
    // The manager is shared by the whole program, so the last language of the loop would otherwise
    // carry over into later tests.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
}

// A goal just offered comes in the big banner too: it is not called done, and its reward, drawn
// without the button's background, reads in the bubble's dark text.
TEST_F(ChallengeNotificationTest, AnOfferedGoalIsNotCalledDoneAndItsRewardReadsOnTheBubble)
{
    for (const bool done : {true, false})
    {
        SCOPED_TRACE(done ? "done" : "offered");
        challenge.mbCompleted = done;
        ChallengeNotification* banner = ChallengeNotification::create(1, &challenge, 1);
        ASSERT_NE(banner, nullptr);
        scene->addChild(banner);
        EXPECT_EQ(findLabel(banner->GetCloud(), LocalisationManager::Localised("ch_popup_completed")) != nullptr, done);
        // The text comes from the reward {1, 20}: its amount with a plus sign.
        engine::Label* amount = findLabel(banner->GetCloud(), "+20");
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->getColor() == engine::Color3B::WHITE, done);
        // The button of an offered goal is there but disabled, so the reward can be read without
        // being collected.
        EXPECT_EQ(banner->GetRewardButton()->isEnabled(), done);
    }
}
