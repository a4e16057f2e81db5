/*
 * Drives the herald banners through their whole life on a fake scene: creation, entrance, taps
 * inside and outside, exit, and placement by the notification queue. The banners act on the game
 * through hooks and events, and the fixture writes both into one journal, so a test can compare
 * exactly what a tap caused and in which order. Sounds are recorded separately by id. A test first
 * makes its scene, then shows a banner on it, usually clears the journal, taps, and lets time pass
 * with runFor().
 */
#include "SceneStage.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/AlmanacPopupData.h"
#include "UI/IntData.h"
#include "UI/PNManager.h"
#include "UI/ResearchCompleteNotification.h"
#include "UI/RoyalQuestFinishedNotification.h"
#include "UI/TaxesNotification.h"
#include "UI/VillagePopupData.h"
#include "support/TempDir.h"

#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::Vec2;

namespace {

constexpr int kPuzzle = 1; // a piece of the demo configuration

} // namespace

// The hooks, the sound hook and the event listener all point back into this fixture, so TearDown
// has to take each of them away before the fixture is destroyed.
class HeroldNotificationTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });

        HeroldNotificationHooks hooks;
        // Popup type 17 plays the almanac here, which decides whether a research tap switches a
        // tab or opens a popup.
        hooks.isAlmanac = [](KVPopup* popup) { return popup->GetPopupType() == 17; };
        hooks.switchAlmanacTab = [this](KVPopup*, std::int32_t tab) { journal.push_back("tab " + std::to_string(tab)); };
        hooks.setRememberedAlmanacTab = [this](std::int32_t tab) { journal.push_back("remember " + std::to_string(tab)); };
        hooks.getCurrentVillage = [] { return static_cast<VillageDefinition*>(nullptr); };
        hooks.markRoyalQuestSeen = [this](const std::string& id) { journal.push_back("seen " + id); };
        hooks.saveRoyalQuests = [this] { journal.push_back("save quests"); };
        hooks.getVillageName = [](std::int32_t key) { return "Village " + std::to_string(key); };
        // The creator is not called; the entry only records whether one was passed, which tells
        // leaving for the kingdom from plain leaving.
        hooks.leaveVillage = [this](KVScene*, std::function<engine::Scene*()> creator) {
            journal.push_back(creator ? "leave to kingdom" : "leave");
        };
        hooks.kingdomZoomOutCreator = [] { return std::function<engine::Scene*()>([] { return engine::Scene::create(); }); };
        HeroldNotification::SetHooks(hooks);

        // An entry is the event's number, its name and then its payload if that has one of three
        // known types, for example "276 EnterLastVillageFromKingdom q7". An event without such a
        // payload gives just number and name, and a null puzzle is written as -1.
        listener = new MRWEventListenerFunctional([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            std::string entry = std::to_string(event.GetType()) + " " + event.GetName();
            if (auto* text = dynamic_cast<const MRWEventData<std::string>*>(event.GetData()))
                entry += " " + text->GetValue();
            if (auto* pair = dynamic_cast<const MRWEventData<std::pair<std::string, std::int32_t>>*>(event.GetData()))
                entry += " " + pair->GetValue().first + " " + std::to_string(pair->GetValue().second);
            if (auto* puzzle = dynamic_cast<const MRWEventData<PuzzleDefinition*>*>(event.GetData()))
                entry += " " + std::to_string(puzzle->GetValue() == nullptr ? -1 : puzzle->GetValue()->miID);
            journal.push_back(entry);
            return false;
        });
        // Other event types are not registered, so they leave no trace in the journal.
        for (int type : {kMRWEventSelectPuzzle, kMRWEventEnterLastVillageFromKingdom, kMRWEventOpenRoyalQuests,
                         kMRWEventNotificationHidden})
            registerForEvent(listener, type);
    }
    void TearDown() override
    {
        // The listener is owned by the fixture through a raw pointer and must be unregistered
        // before it is deleted, or the event manager would keep a dead pointer.
        unregisterFromAllEvents(listener);
        delete listener;
        HeroldNotification::SetHooks({});
        SoundPlayHook::Set(nullptr);
        SceneStage::TearDown();
        Config::Destroy();
    }

    // Placed as the queue places heralds, shown, and through its entrance when asked.
    template <typename Banner>
    Banner* shown(Banner* banner, bool entered = true)
    {
        EXPECT_NE(banner, nullptr);
        banner->setAnchorPoint(Vec2(0.0f, 0.0f));
        banner->setPosition(0.0f, 0.0f);
        scene->addChild(banner);
        banner->Show(scene);
        // One second is enough for the entrance, which ends between 0.5 s and 0.9 s. Pass false to
        // look at the banner during it.
        if (entered)
            runFor(1.0f);
        return banner;
    }
    static Vec2 inside(engine::Node* banner)
    {
        const engine::Rect box = banner->getBoundingBox();
        return Vec2(box.getMidX(), box.getMidY());
    }
    // Five points to the right of the banner's box, so the tap lands on the scene but misses the
    // banner.
    static Vec2 outside(engine::Node* banner) { return Vec2(banner->getBoundingBox().getMaxX() + 5.0f, 2.0f); }
    // Expected messages are looked up by key, so they follow whatever the localisation manager has
    // loaded.
    std::string text(const char* key) const { return LocalisationManager::GetInstance()->GetString(key); }

    testsupport::TempDir _empty;
    VillageDefinition village{2};
    // Each test has to set this before it calls shown(), which adds the banner to it.
    FakeScene* scene = nullptr;
    MRWEventListenerFunctional* listener = nullptr;
    std::vector<int> sounds;
    std::vector<std::string> journal;
};

// Follows one banner along its time line. The quest is marked as seen and saved by the time the
// banner is up, before any tap. Until the entrance ends the banner is busy, takes no touches and
// keeps its message transparent.
TEST_F(HeroldNotificationTest, EntranceThenTapThenExit)
{
    scene = runFakeScene(2);
    RoyalQuestFinishedNotification* banner = shown(RoyalQuestFinishedNotification::create("q1"), false);
    ASSERT_NE(banner->GetHerald(), nullptr);
    EXPECT_EQ(banner->GetNotificationType(), 1010);
    const engine::Size size = banner->GetHerald()->getContentSize();
    EXPECT_TRUE(banner->getContentSize().equals(size));
    EXPECT_TRUE(banner->GetHerald()->getPosition().equals(Vec2(size.width / 2, size.height / 2)));
    EXPECT_TRUE(banner->GetContent()->getPosition().equals(Vec2(size.width / 2, 60)));
    EXPECT_EQ(sounds, std::vector<int>{44});
    EXPECT_EQ(banner->GetHerald()->GetCurrentSectionName(), "01");
    EXPECT_EQ(journal, (std::vector<std::string>{"seen q1", "save quests"}));
    runFor(0.5f);
    EXPECT_FALSE(banner->IsInteractive());
    EXPECT_FALSE(banner->IsTouchEnabled());
    EXPECT_TRUE(banner->IsBusy());
    EXPECT_EQ(banner->GetContent()->getOpacity(), 0);

    runFor(0.4f); // the entrance has ended; the message fades in over 0.1 s
    EXPECT_TRUE(banner->IsInteractive());
    EXPECT_TRUE(banner->IsTouchEnabled());
    EXPECT_FALSE(banner->IsBusy());
    runFor(0.15f);
    EXPECT_EQ(banner->GetContent()->getOpacity(), 255);

    // The exit takes the banner off the scene, and its parent is read after that, so the test
    // needs its own reference.
    banner->retain();
    journal.clear();
    // A tap beside the banner only dismisses it. The message goes at once, the herald plays
    // section "02", and between 0.6 s and 0.8 s later the banner leaves the scene. The single
    // journal entry shows that nothing was opened.
    tapAt(outside(banner));
    EXPECT_EQ(banner->GetContent(), nullptr);
    EXPECT_EQ(banner->GetHerald()->GetCurrentSectionName(), "02");
    EXPECT_TRUE(banner->IsBusy());
    EXPECT_FALSE(banner->IsTouchEnabled());
    runFor(0.6f);
    EXPECT_NE(banner->getParent(), nullptr);
    runFor(0.2f);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"193 Notification hidden"});
    banner->release();
}

TEST_F(HeroldNotificationTest, WithoutAHeraldItNeverBecomesInteractive)
{
    // A bundle without the herald's animation.
    engine::FileUtilsApple::getInstance()->setBundlePath(_empty.path());
    // Paths that were already resolved are cached, so without the purge the animation could still
    // be found in the former bundle.
    engine::FileUtils::getInstance()->purgeFullPathCache();
    scene = runFakeScene(2);
    TaxesNotification* banner = shown(TaxesNotification::create(1012));
    EXPECT_EQ(banner->GetHerald(), nullptr);
    EXPECT_FALSE(banner->IsInteractive());
    EXPECT_TRUE(banner->IsBusy());
    EXPECT_EQ(sounds, std::vector<int>{21}); // only the taxes' own sound
    // A banner that never finished its entrance stays busy, so this call must leave it on the
    // scene.
    banner->HideIfNotBusy();
    EXPECT_NE(banner->getParent(), nullptr);
}

TEST_F(HeroldNotificationTest, ResearchMessageNamesThePuzzleOrStaysEmpty)
{
    scene = runFakeScene(2);
    // An unknown puzzle id still gives a banner, only with an empty message.
    EXPECT_EQ(ResearchCompleteNotification::create(-77)->GetContent()->getChildrenCount(), 0u);
    ResearchCompleteNotification* banner = ResearchCompleteNotification::create(kPuzzle);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetNotificationType(), 1002);
    std::vector<std::string> texts;
    for (engine::Node* child : banner->GetContent()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            texts.push_back(label->getString());
    const PuzzleDefinition* puzzle = Config::GetInstance()->GetPuzzleDefinition(kPuzzle);
    EXPECT_EQ(texts, (std::vector<std::string>{text("puzzle_info_researched"),
                                               LocalisationManager::GetInstance()->GetString(puzzle->msNameKey)}));
}

// Covers both ways to reach the almanac. If it is open, the tap switches it to tab 0 and no second
// popup is made. If another popup is open, tab 0 is remembered first, that popup closes and the
// almanac opens. The puzzle is selected by event in both cases.
TEST_F(HeroldNotificationTest, ResearchTapSwitchesAnOpenAlmanacOrOpensIt)
{
    scene = runFakeScene(2);
    for (KVPopupType type : {5, 8, 17})
        addFakeRow(type);
    ASSERT_TRUE(scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, nullptr), false));
    ResearchCompleteNotification* banner = shown(ResearchCompleteNotification::create(kPuzzle));
    journal.clear();
    tapAt(inside(banner));
    EXPECT_EQ(journal, (std::vector<std::string>{"tab 0", "235 SelectPuzzle " + std::to_string(kPuzzle)}));
    EXPECT_EQ(made.size(), 1u);

    scene = runFakeScene(2);
    made.clear();
    ASSERT_TRUE(scene->TryToAddPopup(5, new VillagePopupData(&village, false), false));
    banner = shown(ResearchCompleteNotification::create(kPuzzle));
    journal.clear();
    tapAt(inside(banner));
    EXPECT_EQ(journal, (std::vector<std::string>{"remember 0", "235 SelectPuzzle " + std::to_string(kPuzzle)}));
    runFor(1.0f); // the closing popups' animation
    ASSERT_NE(scene->GetTopPopup(), nullptr);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 17);
    KVPopup* mine = scene->GetPopupOfType(5);
    // The closed popup may be gone from the scene's list or still be listed without a parent;
    // either counts as closed.
    EXPECT_TRUE(mine == nullptr || mine->getParent() == nullptr) << "the mine entry popup is closed";
}

TEST_F(HeroldNotificationTest, RoyalQuestTapLeadsByScene)
{
    // Scene type 1 sends the player into the last village, type 2 opens the royal quests directly,
    // and type 3 has nowhere to lead, so the tap only dismisses the banner.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {1, {"276 EnterLastVillageFromKingdom q7"}}, {2, {"257 open royal quests q7 0"}}, {3, {}}};
    for (const auto& [sceneType, expected] : cases)
    {
        scene = runFakeScene(sceneType);
        RoyalQuestFinishedNotification* banner = shown(RoyalQuestFinishedNotification::create("q7"));
        // Drops the "seen q7" and "save quests" entries, so that only the tap's own effects are
        // compared.
        journal.clear();
        tapAt(inside(banner));
        EXPECT_EQ(journal, expected) << sceneType;
        EXPECT_TRUE(banner->IsBusy()) << "dismissed in every scene";
    }
}

TEST_F(HeroldNotificationTest, TaxesMessagesAndTaps)
{
    scene = runFakeScene(2);
    // Types 1005 and 1008 concern one village and put its name first; key 4 becomes "Village 4"
    // through the hook. The other two ignore the key.
    const std::vector<std::pair<int, std::vector<std::string>>> messages = {
        {1012, {text("herold_taxes_all")}},
        {1006, {text("herold_runes")}},
        {1005, {"Village 4", text("herold_taxes")}},
        {1008, {"Village 4", text("herold_help")}}};
    for (const auto& [type, expected] : messages)
    {
        TaxesNotification* banner = TaxesNotification::create(type, 4);
        ASSERT_NE(banner, nullptr);
        std::vector<std::string> texts;
        for (engine::Node* child : banner->GetContent()->getChildren())
            texts.push_back(static_cast<engine::Label*>(child)->getString());
        EXPECT_EQ(texts, expected) << type;
    }

    TaxesNotification* banner = shown(TaxesNotification::create(1012));
    // The four banners created above were never shown and so made no sound. This one adds the
    // herald's 44 and then the taxes' own 21.
    EXPECT_EQ(sounds, (std::vector<int>{44, 21}));
    tapAt(inside(banner));
    EXPECT_EQ(journal, std::vector<std::string>{"leave to kingdom"});
    EXPECT_FALSE(banner->IsBusy()) << "it goes with the village";
    // A tap that leaves the village does not dismiss the banner, so it is removed by hand before
    // the next one takes the same place.
    banner->removeFromParent();
    journal.clear();
    TaxesNotification* villageTaxes = shown(TaxesNotification::create(1005, 4));
    tapAt(inside(villageTaxes));
    EXPECT_EQ(journal, std::vector<std::string>{"leave"});

    journal.clear();
    // The same banner is still up after the first tap. The second one, beside it, starts the exit
    // without leaving again, and the hidden event has not come yet because no time has passed.
    tapAt(outside(villageTaxes));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(villageTaxes->IsBusy());
}

// Does not use shown(), which sets anchor and position itself; here both must come from the queue.
// The puzzle id travels to the banner inside the IntData.
TEST_F(HeroldNotificationTest, TheQueueShowsHeraldsInTheBottomLeftCorner)
{
    scene = runFakeScene(2);
    PNManager::SetHooks({});
    PNManager::Create();
    PNManager::GetInstance()->ChangeScene(scene);
    PNManager::GetInstance()->AddNotification(PNManager::kNotificationResearchComplete, new IntData(kPuzzle));
    auto* banner = dynamic_cast<ResearchCompleteNotification*>(PNManager::GetInstance()->GetCurrentNotification());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetPuzzleId(), kPuzzle);
    EXPECT_TRUE(banner->getAnchorPoint().equals(Vec2::ZERO));
    EXPECT_TRUE(banner->getPosition().equals(Vec2::ZERO));
    PNManager::Destroy();
}
