/*
 * Plays the village entrance lessons through a TutorialManager and checks when a lesson starts,
 * stays queued, is cancelled or counts as played. The fixture registers the real scripts and swaps
 * some of the harness's hooks for recorders, which write what they were asked to one shared list.
 * A test enters a village, opens a popup, requests a lesson by number and hides the banners to end
 * its dialog. It then plays the player's part by running a recorded callback, sending an event or
 * changing the scene.
 */
#include "Tutorial/TutorialManager.h"

#include "Config/BoosterDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/VillageEntranceTutorials.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/KVPopup.h"
#include "UI/MessagePopupData.h"
#include "Village/VillageScene.h"

#include "support/tutorial/TutorialHarness.h"

#include "scene/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the entry popups' hooks were asked: the hook, the popup's type, the slot.
struct PopupCall
{
    std::string name;
    KVPopupType type = 0;
    // -1 stands for a hook that has no slot. Slot 0 is a real slot, so callNames() prints "slot0"
    // for it but plain "booster" for a call left at -1.
    std::int32_t slot = -1;
    // Filled by the slot hook alone, as paid is by the runes hook. The other recorders leave both
    // empty, and running an empty std::function throws, so a test must pick the callback that
    // belongs to the hook it looked up.
    std::function<void()> done;
    std::function<void(bool)> paid;
};

class VillageEntranceTutorialsTest : public support::TutorialTest
{
protected:
    // The order matters: scripts and hooks are set on top of what the base fixture and
    // createManager() put in place. The hooks are read, changed and stored back as a whole, so
    // those not replaced here keep the harness's behaviour.
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        createManager();
        std::map<TutorialType, TutorialScriptStart> scripts;
        AddVillageEntranceTutorials(scripts);
        for (auto& [type, start] : scripts)
            manager()->SetTutorialScript(type, start);
        // The harness's popups are of no real kind: these hooks answer by the popup's type.
        TutorialManagerHooks hooks = TutorialManager::GetHooks();
        // The call is recorded before the answer is given, so a refused popup shows up in _calls
        // too. Only type 3 is accepted, which is why the runes test opens that type.
        hooks.suggestUsingRunes = [this](KVPopup* popup, std::function<void(bool)> done) {
            _calls.push_back({"runes", popup->GetPopupType(), -1, nullptr, std::move(done)});
            return popup->GetPopupType() == 3;
        };
        hooks.suggestClosingEntry = [this](KVPopup* popup) {
            _calls.push_back({"close", popup->GetPopupType(), -1, nullptr, nullptr});
            return true;
        };
        hooks.setSeaTutorialMode = [this](KVPopup* popup) {
            _calls.push_back({"seaMode", popup->GetPopupType(), -1, nullptr, nullptr});
            return true;
        };
        hooks.suggestSeaSlot = [this](KVPopup* popup, std::int32_t slot, std::function<void()> done) {
            _calls.push_back({"slot", popup->GetPopupType(), slot, std::move(done), nullptr});
            return true;
        };
        // Answers from _buildings, which starts empty. A lesson that needs a building is therefore
        // refused until the test inserts the entity id, such as 130 for lesson 31 or 134 for
        // lesson 32.
        hooks.hasBuilding = [this](VillageScene*, std::int32_t entityId) { return _buildings.count(entityId) != 0; };
        hooks.suggestBuyingBooster = [this](KVPopup* popup) {
            _calls.push_back({"booster", popup->GetPopupType(), -1, nullptr, nullptr});
            return true;
        };
        TutorialManager::SetHooks(std::move(hooks));
        for (std::int32_t id : {8, 124, 126, 137, 138})
            addDialog(id, {true});
    }

    VillageScene* enterVillage(std::int32_t id)
    {
        VillageScene* scene = support::createVillageScene(village(id));
        enter(scene);
        return scene;
    }

    // Looks at the front banner only. It gives -1 for an empty queue, for a banner with other data
    // and for a missing definition, so a failed check reports a wrong id instead of crashing on a
    // null pointer.
    static std::int32_t bannerDialogId()
    {
        const std::vector<support::QueuedBanner> queued = support::banners();
        const auto* dialog = queued.empty() ? nullptr : dynamic_cast<const DisplayDialogNotifData*>(queued.front().data);
        return dialog != nullptr && dialog->mpDialogDefinition != nullptr ? dialog->mpDialogDefinition->miId : -1;
    }

    // Opening a popup through the harness and announcing it are separate steps. Lessons that wait
    // for an opening react to this event, so a test can also announce the same popup twice.
    static void popupWillOpen(KVPopup* popup)
    {
        sendEvent(new MRWEvent("Popup will open", kMRWEventPopupWillOpen, new MRWEventData<KVPopup*>(popup)));
    }

    // Searches from the newest call back, so after a replay it finds the current run's callback
    // and not that of the run before. The pointer goes into the _calls vector and holds only until
    // another hook is recorded; look it up again after each step.
    PopupCall* lastCall(const std::string& name)
    {
        for (auto call = _calls.rbegin(); call != _calls.rend(); ++call)
            if (call->name == name)
                return &*call;
        return nullptr;
    }

    std::vector<std::string> callNames() const
    {
        std::vector<std::string> names;
        for (const PopupCall& call : _calls)
            names.push_back(call.name + (call.slot >= 0 ? std::to_string(call.slot) : ""));
        return names;
    }

    std::vector<PopupCall> _calls;
    std::set<std::int32_t> _buildings;
};

// The first request is refused, as no popup is open, and stays in the queue. The second one starts
// directly and leaves the first waiting, which is what replays the lesson after paid(false)
// cancels it.
TEST_F(VillageEntranceTutorialsTest, RunesPaidFinishAndAPopupGoneFirstCancelsForAReplay)
{
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 10);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{10}) << "no field entry popup on top";

    support::openPopup(scene, 3);
    manager()->TryToPlayTutorial(scene, 10);
    ASSERT_EQ(bannerDialogId(), 8);
    support::hideAllBanners();
    ASSERT_NE(lastCall("runes"), nullptr);
    lastCall("runes")->paid(false); // the popup went first
    EXPECT_TRUE(_log.has("TutorialManager. Tutorial CANCELED (tutorialType=10)"));
    EXPECT_FALSE(manager()->WasTutorialPlayed(10));

    // The queued request plays it again at once.
    EXPECT_EQ(manager()->GetCurrentTutorial(), 10);
    EXPECT_EQ(bannerDialogId(), 8) << "forced: the lesson shows again";
    support::hideAllBanners();
    // This is the record of the second run. Its true ends the lesson as played, where the false of
    // the first run cancelled it.
    lastCall("runes")->paid(true);
    EXPECT_TRUE(manager()->WasTutorialPlayed(10));
}

// The same scene change has two outcomes. While the entry popup is still open it cancels lesson
// 29; once that popup is gone and the market has been suggested, the lesson stays current until
// the market callback runs.
TEST_F(VillageEntranceTutorialsTest, MarketLessonCancelsWhileTheEntryIsOpenAndOutlivesTheVisitOnceClosed)
{
    VillageScene* scene = enterVillage(2);
    support::openPopup(scene, 4);
    manager()->TryToPlayTutorial(scene, 29);
    ASSERT_EQ(bannerDialogId(), 124);
    support::hideAllBanners();
    ASSERT_NE(lastCall("close"), nullptr);
    EXPECT_EQ(lastCall("close")->type, 4);
    sendSceneChange();
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_FALSE(manager()->WasTutorialPlayed(29));

    VillageScene* again = enterVillage(2);
    support::openPopup(again, 3);
    manager()->TryToPlayTutorial(again, 29);
    support::hideAllBanners();
    // Sent without a popup as data: news that a popup went is enough to move the lesson on to the
    // market.
    sendEvent(new MRWEvent("Popup destroyed", kMRWEventPopupDestroyed));
    support::HookCall* market = support::sceneState(again).last("TutorialSuggestOpeningMarket");
    ASSERT_NE(market, nullptr);
    sendSceneChange();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 29) << "kept until the market opens";
    market->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(29));
}

// Follows lesson 31 through all its steps: slot 0, dialog 138, slot 1, slot 2. A scene change in
// between does not end it; the callback of slot 2 does.
TEST_F(VillageEntranceTutorialsTest, EverySeaPopupOpeningOfTheVisitRepeatsTheVoyageLesson)
{
    _buildings.insert(130);
    VillageScene* scene = enterVillage(3);
    manager()->TryToPlayTutorial(scene, 31);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 31);
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestOpeningEnterSeaPopup"), 1);

    popupWillOpen(support::openPopup(scene, 5)); // another popup: nothing
    EXPECT_TRUE(_calls.empty());

    // Type 8 is the sea popup for this lesson. Type 5 just before it left _calls empty, so the
    // lesson tells the popups apart before it calls a hook.
    KVPopup* sea = support::openPopup(scene, 8);
    popupWillOpen(sea);
    EXPECT_EQ(bannerDialogId(), 137);
    // Opened again while dialog 137 still shows: nothing can be queued, the mine slot comes at once.
    popupWillOpen(sea);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"seaMode", "seaMode", "slot0"}));

    support::hideAllBanners();
    lastCall("slot")->done();
    EXPECT_EQ(bannerDialogId(), 138);
    support::hideAllBanners();
    ASSERT_EQ(lastCall("slot")->slot, 1);
    lastCall("slot")->done();
    ASSERT_EQ(lastCall("slot")->slot, 2);
    sendSceneChange();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 31) << "leaving keeps it current";
    lastCall("slot")->done(); // went to sea
    EXPECT_TRUE(manager()->WasTutorialPlayed(31));
}

TEST_F(VillageEntranceTutorialsTest, TheMineLessonEndsAtTheNextSceneChange)
{
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 32);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{32}) << "no mine entrance yet";

    // With the building in place the same request starts, so its absence was the reason for the
    // refusal above. Unlike lesson 29, this one counts as played when the scene changes.
    _buildings.insert(134);
    manager()->TryToPlayTutorial(scene, 32);
    ASSERT_NE(support::sceneState(scene).last("TutorialSuggestOpeningEnterMinePopup"), nullptr);
    EXPECT_EQ(support::sceneState(scene).last("TutorialSuggestOpeningEnterMinePopup")->args, std::vector<std::int32_t>{0});
    sendSceneChange();
    EXPECT_TRUE(manager()->WasTutorialPlayed(32));
}

// Sets up a village where lesson 33 can start: a rolled booster, the gold for it and a portal
// icon. Each refusal case then takes one of these away or puts a popup in the way.
class ToolsBoosterTest : public VillageEntranceTutorialsTest
{
protected:
    void SetUp() override
    {
        VillageEntranceTutorialsTest::SetUp();
        Config::GetInstance()->AddBoosterDefinition(std::make_unique<BoosterDefinition>(
            kRolled, std::map<int, int>{{1003, 1}}, 1, 50, 1.0f, std::vector<int>{2}));
        Config::GetInstance()->AddBoosterDefinition(std::make_unique<BoosterDefinition>(
            75, std::map<int, int>{{1003, 2}}, 1, 80, 1.0f, std::vector<int>{2}));
        village(2)->SetRolledToolsBooster(kRolled);
        // Exactly the 50 that booster 71 was defined with, so 49 is already too little. Booster 75
        // is defined with 80, yet the lesson starts at 50: the booster rolled at the request
        // decides, not the one that replaces it.
        Profile::GetInstance()->SetGold(50);
    }
    VillageScene* readyVillage()
    {
        VillageScene* scene = enterVillage(2);
        // The answer belongs to one scene's state, so it must be set again for each village
        // entered.
        support::sceneState(scene).answers["HasIconWithTag 151"] = true;
        return scene;
    }
    static constexpr int kRolled = 71;
};

// The queue is not emptied between the cases, so lesson 33 is still waiting from the case before.
// Finding it there exactly once also shows that a repeated request is not queued twice.
TEST_F(ToolsBoosterTest, RefusedWhileAPopupIsOpenOrQueuedOrTheBoosterIsTooDear)
{
    const std::vector<std::pair<const char*, std::function<void(VillageScene*)>>> refusals = {
        {"no portal icon", [](VillageScene* scene) { support::sceneState(scene).answers["HasIconWithTag 151"] = false; }},
        {"a popup is open", [](VillageScene* scene) { support::openPopup(scene, 5); }},
        {"a popup is queued", [](VillageScene* scene) {
             // While the scene takes no popups the request goes to its queue. Acceptance is
             // switched back on afterwards, so that the waiting popup alone is left as the reason
             // to refuse.
             support::sceneState(scene).acceptsPopups = false;
             scene->TryToAddPopup(26, new MessagePopupData([] {}), true);
             support::sceneState(scene).acceptsPopups = true;
         }},
        {"too dear", [](VillageScene*) { Profile::GetInstance()->SetGold(49); }},
    };
    for (const auto& [name, arrange] : refusals)
    {
        SCOPED_TRACE(name);
        VillageScene* scene = readyVillage();
        arrange(scene);
        manager()->TryToPlayTutorial(scene, 33);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
        EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{33});
        Profile::GetInstance()->SetGold(50);
        sendSceneChange();
    }
}

TEST_F(ToolsBoosterTest, PointsAtTheBoosterOnEveryPortalOpeningUntilItIsBought)
{
    VillageScene* scene = readyVillage();
    manager()->TryToPlayTutorial(scene, 33);
    ASSERT_EQ(bannerDialogId(), 126);
    support::hideAllBanners();
    // Once the dialog is hidden the village's rolled booster has changed from 71 to 75.
    EXPECT_EQ(village(2)->GetRolledToolsBooster()->miId, 75);
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestOpeningPortalPopup"), 1);
    for (int opening = 0; opening < 2; ++opening)
        popupWillOpen(support::openPopup(scene, 29));
    EXPECT_EQ(callNames(), (std::vector<std::string>{"booster", "booster"}));

    sendEvent(new MRWEvent("Booster bought", kMRWEventToolsBoosterBought));
    EXPECT_TRUE(manager()->WasTutorialPlayed(33));
    popupWillOpen(support::openPopup(scene, 29));
    EXPECT_EQ(_calls.size(), 2u) << "the portal's wait went with the lesson";
}

TEST_F(ToolsBoosterTest, ASceneChangeCancelsWithoutStartingAnother)
{
    VillageScene* scene = readyVillage();
    manager()->TryToPlayTutorial(scene, 33);
    support::hideAllBanners();
    // Lesson 32 is queued and its building exists, so it could start as soon as 33 is cancelled. A
    // count of 0 shows that a cancel by scene change holds the queue back, whereas the cancel in
    // the runes test replays at once.
    manager()->AddToQueue(32);
    _buildings.insert(134);
    sendSceneChange();
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_FALSE(manager()->WasTutorialPlayed(33));
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestOpeningEnterMinePopup"), 0)
        << "nothing starts during the change";
}

} // namespace
