/*
 * Checks how the land map turns touches into actions: which object a touch picks, what a long
 * press shows, how spots react in each state, and how villages are built and entered. A touch
 * begin stores the picked object and starts the long press, and the touch end then acts on that
 * object unless the long press already used it. Spot taps lead to a spoiler bubble, a travel
 * target or the caravan's popup; village taps lead through a cloud transition to the village
 * scene. Tests write the save before entering the map and afterwards reach into the layer's fields
 * to force a situation. Sound, event and log counts accumulate, so many checks measure the
 * difference from a value read beforehand.
 */
#include "KingdomStage.h"

#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TransitionCloudsZoomIn.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/EnterVillageNameData.h"
#include "UI/EntityBubble.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapPath.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Spot states are set and read back as plain integers, so the enum values are converted once here.
constexpr int kNone = static_cast<int>(LandSpotState::None);
constexpr int kLocked = static_cast<int>(LandSpotState::Locked);
constexpr int kOpen = static_cast<int>(LandSpotState::Open);
constexpr int kTravelTarget = static_cast<int>(LandSpotState::TravelTarget);
constexpr int kCurrent = static_cast<int>(LandSpotState::Current);
constexpr int kFinished = static_cast<int>(LandSpotState::Finished);

// The bubble carries the start or rune button only when it has an action.
bool hasAction(const EntityBubble* bubble)
{
    // Direct children are enough, because the button's menu is added to the bubble itself; a menu
    // nested deeper would not be found.
    for (const engine::Node* child : bubble->getChildren())
    {
        if (dynamic_cast<const engine::Menu*>(child) != nullptr)
            return true;
    }
    return false;
}

class LandLayerTaps : public KingdomStage
{
protected:
    // Village 1 built, everything else as the case sets it.
    LandLayer* enterWith(std::initializer_list<std::pair<int, int>> states)
    {
        LandSave* land = demoSave();
        land->Deserialize();
        land->mmSpotsStates.clear();
        land->miTravellingToSpot = -1;
        land->miCurrentObstacleIndex = -1;
        // Spot 1 is set before the case's own states, so a case that lists spot 1 overrides it.
        // {{1, kFinished}, {2, kOpen}} therefore enters with no village under construction, while
        // {{2, kOpen}} leaves village 1 in progress.
        land->SetSpotState(1, kCurrent);
        for (const auto& state : states)
            land->SetSpotState(state.first, state.second);
        land->Serialize();
        enterKingdom();
        return layer();
    }

    // The village scene the clouds open on, or null when the map stays.
    VillageScene* villageAfterTransition()
    {
        // A scene change takes effect a few frames late, so the map's own scene is tolerated in
        // frames 0 to 2 and read as "stays" from frame 3 on. The cloud transition is neither the
        // map nor a village, so the loop runs on through it, up to 400 frames.
        for (int frame = 0; frame < 400; ++frame)
        {
            mainLoop(1);
            engine::Scene* running = engine::Director::getInstance()->getRunningScene();
            if (auto* village = dynamic_cast<VillageScene*>(running))
                return village;
            if (running == _scene && frame > 2)
                return nullptr;
        }
        return nullptr;
    }
};

// ---- What a touch reaches ----

TEST_F(LandLayerTaps, TheFirstHitWinsInTheOrderOfTheMapsLayers)
{
    LandLayer* map = enterWith({{2, kOpen}});
    ASSERT_NE(map, nullptr);
    engine::Node* root = map->mpMapRoot;
    LandVillage* village = map->mVillages.at(2);
    const engine::Vec2 point = village->getPosition();
    const engine::Vec2 at = world(point);

    // From here on everything touchable is stacked on one point, the position of village 2, so
    // that the order of the hit tests alone decides which object is picked. The barrier counts at
    // full opacity and is passed over at 254.
    LandBarrier* barrier = map->mBarriers.at(101);
    barrier->setPosition(point);
    barrier->setOpacity(255);
    PathCaravan* caravan = PathCaravan::createWagon();
    ASSERT_NE(caravan, nullptr);
    // Actions are stopped and the scale is fixed so that the wagon keeps still at full size on the
    // shared point.
    caravan->stopAllActions();
    caravan->setScale(1.0f);
    caravan->setPosition(point);
    root->addChild(caravan);
    map->mpCaravan = caravan;
    // The caravan can be tapped only while a travel target is set. Setting this back to -1 is how
    // the third case takes it out of the running.
    map->mpLandSave->miTravellingToSpot = 2;
    LandDecorSpot* castleSpot = map->mDecorSpots.at(1);
    LandDecorSpot* decorSpot = map->mDecorSpots.at(2);
    // Puts up a graphic as a finished build would leave it: 80 by 80 points, centred on the shared
    // point and registered under its spot. A touch on it as a decoration reports the spot, whereas
    // one on a castle graphic reports the graphic.
    auto placed = [&](LandDecorSpot* spot) {
        EntityGraphicalRepresentation* graphic = EntityGraphicalRepresentation::createWithName("land_spot_01.png");
        graphic->setContentSize(engine::Size(80, 80));
        graphic->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        graphic->setPosition(point);
        root->addChild(graphic);
        map->mPlacedDecorations[spot] = graphic;
        return graphic;
    };
    EntityGraphicalRepresentation* castle = placed(castleSpot);
    // The castle is now both a paintable graphic and a placed decoration. The first role is tested
    // before villages and spots, the second after them, which is why the cases below remove the
    // two separately.
    map->mvPaintableCastleGraphics.push_back(castle);
    placed(decorSpot);
    village->setOpacity(255);
    LandSpot* spot = map->mSpots.at(2);
    spot->setPosition(point);
    // A spot is hit whatever its opacity, unlike villages and barriers. The labels are hidden so
    // that they cannot take the touch in its place.
    spot->setOpacity(0);
    for (auto& label : map->mSpotLabels)
        label.second->setOpacity(0);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        engine::Ref* expected;
    };
    // The cases build on one another and must stay in this order. Each change disables the winner
    // of the case before it and leaves everything lower in place, so the next object in the hit
    // order comes to light, until nothing is left.
    const Case cases[] = {
        {"barrier at full opacity", [] {}, barrier},
        {"tappable caravan", [&] { barrier->setOpacity(254); }, caravan},
        {"castle graphic", [&] { map->mpLandSave->miTravellingToSpot = -1; }, castle},
        {"village at full opacity", [&] { map->mvPaintableCastleGraphics.clear(); }, village},
        {"spot at any opacity", [&] { village->setOpacity(254); }, spot},
        {"placed decoration",
         [&] {
             spot->setPosition(engine::Vec2(-500, -500));
             map->mPlacedDecorations.erase(castleSpot);
         },
         decorSpot},
        {"nothing", [&] { map->mPlacedDecorations.clear(); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        // Cancelling before and after each touch clears the picked object and the pending long
        // press, so a result cannot be left over from the case before.
        map->onTouchCancelled(nullptr, nullptr);
        touchBegin(at);
        EXPECT_EQ(map->mpTouchedObject, c.expected)
            << (map->mpTouchedObject != nullptr ? typeid(*map->mpTouchedObject).name() : "null");
        map->onTouchCancelled(nullptr, nullptr);
    }

    // Build mode reaches only the decoration spots' rectangles.
    map->miTouchMode = 1;
    // No purchase was made, so the spot gets its marker entry by hand.
    map->mDecorSpotMarkers[decorSpot] = root;
    touchBegin(at);
    EXPECT_EQ(map->mpTouchedObject, nullptr);
    touchBegin(world(decorSpot->mPosition + engine::Vec2(0, 30)));
    EXPECT_EQ(map->mpTouchedObject, decorSpot);
    // The tap chooses the spot (and previews on it when the entity fits there).
    map->mpBuildEntity = Config::GetInstance()->GetCastleEntityDefinition(2);
    ASSERT_NE(map->mpBuildEntity, nullptr);
    // With its history removed the spot is empty, which lets entity 2 fit and turns the tap into a
    // preview.
    map->mpLandSave->mmSpotsDecorsHistory.erase(decorSpot->miId);
    touchEnd(world(decorSpot->mPosition + engine::Vec2(0, 30)));
    EXPECT_EQ(map->mpChosenDecorSpot, decorSpot);
    EXPECT_EQ(map->mpPreviewedDecorSpot, decorSpot);
    // The entity and both spots were set without a real purchase, so they are cleared by hand
    // before the layer goes back to its normal touch mode.
    map->mpBuildEntity = nullptr;
    map->mpChosenDecorSpot = nullptr;
    map->mpPreviewedDecorSpot = nullptr;
    map->mDecorSpotMarkers.clear();

    // Off: the touch is refused and no long press starts.
    map->miTouchMode = 0;
    map->SetTouchEnabled(false);
    // The refusal comes before the touch is looked at, which is why null arguments do here.
    EXPECT_FALSE(map->onTouchBegan(nullptr, nullptr));
    touchBegin(at);
    EXPECT_EQ(map->mpLongPressAction, nullptr);
}

TEST_F(LandLayerTaps, ALongPressOpensTheTaxBubbleOfARunningTimerAndSwallowsTheTap)
{
    struct Case
    {
        const char* what;
        float move;
        bool running;
        bool bubble;
    };
    // Ten points of movement still count as a still finger and eleven cancel the long press. The
    // last case holds long enough but has no timer, so there is nothing to show a bubble for.
    const Case cases[] = {
        {"still finger", 0, true, true},
        {"moved 10 points", 10, true, true},
        {"moved 11 points", 11, true, false},
        {"no timer", 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LandLayer* map = enterWith({{2, kFinished}, {3, kFinished}});
        ASSERT_NE(map, nullptr);
        LandVillage* village = map->mVillages.at(2);
        village->setOpacity(255);
        const engine::Vec2 at = world(village->getPosition());
        const std::uint64_t timer = LandLayer::VillageBonusTag(1, 2, 4);
        // Entering the map may have started this timer already. Removing it first leaves the case
        // in control of whether one is running.
        TimeManager::GetInstance()->RemoveEvent(timer);
        if (c.running)
            TimeManager::GetInstance()->AddEventIn(600, timer, false);
        touchBegin(at);
        touchMove(at + engine::Vec2(c.move, 0));
        // The two waits bracket the half second: at 0.45 s nothing may be shown, at 0.55 s the
        // bubble must be there.
        runFor(0.45f);
        EXPECT_EQ(map->mpTaxBubble, nullptr) << "not before 0.5 s";
        runFor(0.1f);
        EXPECT_EQ(map->mpTaxBubble != nullptr, c.bubble);
        if (c.bubble)
        {
            EXPECT_EQ(map->mpTaxBubble->getPosition(), map->mTouchStart) << "at the touch start";
        }
        // This depends on movement alone. Without a timer the long press still happens and still
        // swallows the tap, so the village is not entered even though no bubble appeared; at 11
        // points the end of the touch enters it.
        const bool longPressed = c.move <= 10;
        touchEnd(at + engine::Vec2(c.move, 0));
        EXPECT_EQ(map->mpTaxBubble, nullptr) << "the end removes it";
        // A long press leaves nothing for the end; a cancelled one lets the end tap the village.
        EXPECT_EQ(map->mbLeavingScene, !longPressed);
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(LandLayerTaps, ALongPressOnALabelOpensItsVillagesTaxBubble)
{
    LandLayer* map = enterWith({{3, kFinished}});
    ASSERT_NE(map, nullptr);
    LandSpotLabel* label = map->mSpotLabels.at(3);
    label->setOpacity(255);
    // Villages are made transparent and spots moved far away, so that neither can take the touch
    // meant for the label.
    for (auto& entry : map->mVillages)
        entry.second->setOpacity(0);
    for (auto& entry : map->mSpots)
        entry.second->setPosition(engine::Vec2(-500, -500));
    const std::uint64_t timer = LandLayer::VillageBonusTag(1, 3, 4);
    TimeManager::GetInstance()->RemoveEvent(timer);
    TimeManager::GetInstance()->AddEventIn(600, timer, false);
    // The label's position is relative to its own parent, so the conversion has to go through that
    // parent and not through the map root.
    const engine::Vec2 at = label->getParent()->convertToWorldSpace(label->getPosition());
    touchBegin(at);
    EXPECT_EQ(map->mpTouchedObject, label);
    runFor(0.55f);
    ASSERT_NE(map->mpTaxBubble, nullptr);
    ASSERT_NE(dynamic_cast<EntityBubble*>(map->mpTaxBubble), nullptr);
    EXPECT_EQ(static_cast<EntityBubble*>(map->mpTaxBubble)->getText(), Profile::GetInstance()->GetVillageName(3));
    touchEnd(at);
}

// ---- Spots ----

TEST_F(LandLayerTaps, ASpotTapActsByTheSpotsState)
{
    struct Case
    {
        const char* what;
        int key;
        int state;
        int bubbles; // 1 shown, 0 none
        bool travel;
        bool caravan;
    };
    // Spot 101 has a barrier while 1, 2 and 3 have none, and together with the state this picks
    // the reaction. An open 101 becomes the travel target with one tap sound and no bubble; an
    // open 2 shows the spoiler bubble and leaves the target at -1.
    const Case cases[] = {
        {"travel target goes to the caravan", 2, kTravelTarget, 0, false, true},
        {"open behind a barrier sets the target", 101, kOpen, 0, true, false},
        {"open without a barrier shows the spoiler", 2, kOpen, 1, false, false},
        {"none without a barrier shows the spoiler", 3, kNone, 1, false, false},
        {"none with a barrier does nothing", 101, kNone, 0, false, false},
        {"locked does nothing", 3, kLocked, 0, false, false},
        {"current does nothing", 1, kCurrent, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LandLayer* map = enterWith({{c.key, c.state}});
        ASSERT_NE(map, nullptr);
        if (c.caravan)
        {
            // The caravan waits at the target's first obstacle.
            demoSave()->miTravellingToSpot = c.key;
            demoSave()->miCurrentObstacleIndex = 0;
            map->spawnWaitingCaravanOnCurrentObstacle(false);
        }
        // Sounds add up over the cases, so a difference is taken, while the list of opened popups
        // is simply emptied.
        const int sounds = soundCount(88);
        _opened.clear();
        map->onSpotClicked(map->mSpots.at(c.key));
        EXPECT_EQ(map->isSpoilerBubbleVisible(), c.bubbles == 1);
        EXPECT_EQ(map->miSpoilerSpotId, c.bubbles == 1 ? c.key : -1);
        // In the caravan case the target was set above and must survive the tap. In the travel
        // case the tap itself has to set it.
        EXPECT_EQ(demoSave()->miTravellingToSpot, c.travel || c.caravan ? c.key : -1);
        EXPECT_EQ(soundCount(88) - sounds, c.travel ? 1 : 0);
        EXPECT_EQ(std::count_if(_opened.begin(), _opened.end(), [](const Opened& o) { return o.type == 25; }),
                  c.caravan ? 1 : 0)
            << "the caravan's popup";
        if (c.bubbles == 1)
        {
            // Tapping the same spot again works as a toggle and also resets the remembered spot
            // id, so a third tap would start afresh.
            map->onSpotClicked(map->mSpots.at(c.key));
            EXPECT_FALSE(map->isSpoilerBubbleVisible()) << "a second tap closes it";
            EXPECT_EQ(map->miSpoilerSpotId, -1);
        }
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(LandLayerTaps, TheSpoilerBubbleHasAnActionOnlyForAnOpenSpotWhileNoneIsInProgress)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, int>> states;
        int key;
        bool action;
    };
    // An action needs an open spot and no village in progress. The second case leaves out spot 1,
    // which enterWith then keeps as current, and that alone removes the button from an otherwise
    // open spot.
    const Case cases[] = {
        {"open, nothing in progress", {{1, kFinished}, {2, kOpen}}, 2, true},
        {"open while village 1 is built", {{2, kOpen}}, 2, false},
        {"none", {{1, kFinished}, {3, kNone}}, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LandLayer* map = enterWith(c.states);
        ASSERT_NE(map, nullptr);
        map->showVillageSpoilerBubble(c.key);
        ASSERT_NE(map->mpSpoilerBubble, nullptr);
        EXPECT_EQ(hasAction(map->mpSpoilerBubble), c.action);
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(LandLayerTaps, TheSpoilerBubblePopsInAfterItsSequenceAndStandsOnTheSideWithRoom)
{
    LandLayer* map = enterWith({{1, kFinished}, {2, kOpen}, {5, kOpen}});
    ASSERT_NE(map, nullptr);
    const int shown = eventCount(kMRWEventVillageSpoilerShown);

    // Spot 1 lies in the lower half: the bubble stands above it.
    map->showVillageSpoilerBubble(1);
    EntityBubble* first = map->mpSpoilerBubble;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(map->miSpoilerDirection, 4);
    const engine::Vec2 centre = worldOf(map->mSpots.at(1));
    EXPECT_EQ(first->getPosition(), centre + engine::Vec2(0, 30));
    // The bubble hangs on the scene and not on the map root, so its position is compared with
    // world coordinates and its z order is relative to the scene's other children.
    EXPECT_EQ(first->getLocalZOrder(), LandLayer::kSpoilerBubbleZ);
    EXPECT_EQ(first->getParent(), _scene);
    EXPECT_FALSE(first->isVisible()) << "it pops in from the sequence";
    ASSERT_NE(map->mpMapRoot->getActionByTag(LandLayer::kSpoilerSequenceTag), nullptr);
    runFor(0.05f);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(eventCount(kMRWEventVillageSpoilerShown) - shown, 1);

    // Spot 5 lies in the upper half: the bubble hangs below it, after 0.2 s since one was open.
    map->showVillageSpoilerBubble(5);
    EntityBubble* second = map->mpSpoilerBubble;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(map->miSpoilerDirection, 3);
    const engine::Vec2 top = worldOf(map->mSpots.at(5));
    // A bubble's position marks its lower edge, so hanging below the spot takes the gap and its
    // full height. A spot at 500 with a bubble 100 high gives 500 - 30 - 100 = 370; above a spot
    // the gap of 30 is enough.
    EXPECT_FLOAT_EQ(second->getPosition().y, top.y - 30 - second->getContentSize().height);
    // Replacing an open bubble delays the new one by 0.2 s: still hidden at 0.15 s, visible at
    // 0.25 s. The first bubble had nothing to replace and was up within 0.05 s.
    runFor(0.15f);
    EXPECT_FALSE(second->isVisible());
    runFor(0.1f);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(eventCount(kMRWEventVillageSpoilerShown) - shown, 2);

    // A popup opening hides it.
    EXPECT_TRUE(_scene->TryToAddPopup(39, nullptr, false));
    runFor(0.5f);
    EXPECT_EQ(map->mpSpoilerBubble, nullptr);
    EXPECT_EQ(map->miSpoilerSpotId, -1);
}

TEST_F(LandLayerTaps, LeavingDuringTheSpoilerSequencePostsNothing)
{
    LandLayer* map = enterWith({{2, kOpen}});
    ASSERT_NE(map, nullptr);
    const int shown = eventCount(kMRWEventVillageSpoilerShown);
    // Two bubbles in a row, so that the second is still in its waiting sequence when the scene is
    // left.
    map->showVillageSpoilerBubble(2);
    map->showVillageSpoilerBubble(3);
    map->changeScene(nullptr);
    // Longer than the 0.2 s wait, so a sequence that survived the scene change would have posted
    // its event and played its sound by now.
    runFor(0.3f);
    EXPECT_EQ(eventCount(kMRWEventVillageSpoilerShown), shown);
    EXPECT_EQ(soundCount(0), 0);
}

TEST_F(LandLayerTaps, TheStartActionSetsTheTravelTargetInOneSave)
{
    LandLayer* map = enterWith({{1, kFinished}, {2, kOpen}});
    ASSERT_NE(map, nullptr);
    // Both obstacle indices start away from zero, so the checks below prove that choosing a target
    // resets them.
    Profile::GetInstance()->ObstacleIndex = 4;
    demoSave()->miCurrentObstacleIndex = 3;
    map->showVillageSpoilerBubble(2);
    ASSERT_TRUE(hasAction(map->mpSpoilerBubble));
    const int saves = logCount("finishSaveTransaction received");
    // The demo's spot 2 names no dialog: the start is at once.
    map->setTravelTarget(2);
    EXPECT_EQ(Profile::GetInstance()->ObstacleIndex, 0);
    EXPECT_EQ(demoSave()->miCurrentObstacleIndex, 0);
    EXPECT_EQ(demoSave()->miTravellingToSpot, 2);
    EXPECT_EQ(demoSave()->GetSpotState(2), kTravelTarget);
    EXPECT_EQ(logCount("finishSaveTransaction received") - saves, 1);
    // Two parts of the start ask for a save, yet a single transaction finishes. Splitting the
    // steps apart could store a travel target without its reset obstacle index, or the reverse.
    EXPECT_EQ(logCount("received 2 save calls"), 1);
    // The caravan sets off from village 1 toward the route's first obstacle.
    ASSERT_NE(map->mpCaravan, nullptr);
    EXPECT_EQ(map->mpCaravan->miState, kPathCaravanWalking);
    // Paths are keyed by the spot they lead to, and the start of the path's first edge is the
    // first place the caravan walks to.
    EXPECT_EQ(map->mpCaravan->mTarget, map->mPaths.at(2)->mvEdges.front().mStart);
    EXPECT_EQ(soundCount(73), 1);
}

TEST_F(LandLayerTaps, TheStartActionWaitsForTheSpotsDialog)
{
    LandLayer* map = enterWith({{1, kFinished}, {2, kOpen}});
    ASSERT_NE(map, nullptr);
    // The definition is shared through Config, so the dialog number is changed just for this tap
    // and put back right after the button has run.
    LandSpotDefinition* definition = Config::GetInstance()->GetLandSpotDefinition(2);
    const int dialog = definition->miValue2;
    definition->miValue2 = 245;
    map->showVillageSpoilerBubble(2);
    const int dialogs = eventCount(kMRWEventDisplayingDialogNotification);
    // The button's callback, as a tap on it would run it.
    engine::Menu* menu = nullptr;
    for (engine::Node* child : map->mpSpoilerBubble->getChildren())
        if (auto* found = dynamic_cast<engine::Menu*>(child))
            menu = found;
    ASSERT_NE(menu, nullptr);
    // The menu's first child is the action button. Activating it runs its callback without needing
    // the bubble to have popped in on screen.
    auto* button = dynamic_cast<engine::MenuItem*>(menu->getChildren().at(0));
    ASSERT_NE(button, nullptr);
    button->activate();
    definition->miValue2 = dialog;
    // With a dialog set, the tap posts one dialog notification and closes the bubble.
    EXPECT_EQ(eventCount(kMRWEventDisplayingDialogNotification) - dialogs, 1);
    EXPECT_EQ(map->mpSpoilerBubble, nullptr);
}

TEST_F(LandLayerTaps, RunesUnlockASpotWithExactlyThePriceAndNotWithOneLess)
{
    LandSpotDefinition* definition = Config::GetInstance()->GetLandSpotDefinition(2);
    const std::vector<int> pieces = definition->mvIds;
    const int price = definition->miValue1;
    definition->mvIds = {1};
    definition->miValue1 = 7;
    // With the price set to 7, these are the exact amount and the closest one that falls short: 7
    // leaves 7 - 7 = 0 and unlocks the spot, while 6 stays 6 and leaves it locked.
    for (int runes : {7, 6})
    {
        SCOPED_TRACE(runes);
        LandLayer* map = enterWith({{1, kFinished}, {2, kOpen}});
        ASSERT_NE(map, nullptr);
        // Key 1 is the single id put into mvIds above. It is taken out on each pass, so both
        // amounts start from the same state.
        Profile::GetInstance()->UnlockedPuzzles.erase(1);
        Profile::GetInstance()->SetRunes(runes);
        map->showVillageSpoilerBubble(2);
        ASSERT_TRUE(hasAction(map->mpSpoilerBubble));
        const int refreshes = eventCount(kMRWEventUpdateTopBar);
        engine::Menu* menu = nullptr;
        for (engine::Node* child : map->mpSpoilerBubble->getChildren())
            if (auto* found = dynamic_cast<engine::Menu*>(child))
                menu = found;
        ASSERT_NE(menu, nullptr);
        dynamic_cast<engine::MenuItem*>(menu->getChildren().at(0))->activate();
        const bool paid = runes == 7;
        EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(2), paid ? 0 : 6);
        EXPECT_EQ(demoSave()->IsSpotUnlockedByRunes(2), paid);
        // The top bar is refreshed only after a payment, and that refresh must be the last event
        // recorded. The bubble closes in both cases, paid or not.
        EXPECT_EQ(eventCount(kMRWEventUpdateTopBar) - refreshes, paid ? 1 : 0);
        if (paid)
        {
            EXPECT_EQ(_events.back().second, std::vector<int>{32});
        }
        EXPECT_EQ(map->mpSpoilerBubble, nullptr);
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
    // Config keeps these values beyond this test, so they are put back after the last pass.
    definition->mvIds = pieces;
    definition->miValue1 = price;
}

// ---- Building and entering villages ----

TEST_F(LandLayerTaps, ARefusedNamePopupIsRetriedOnceAtTheNextPopupDestroyed)
{
    LandLayer* map = enterWith({{2, static_cast<int>(LandSpotState::CaravanArrived)}});
    ASSERT_NE(map, nullptr);
    _refusePopups = true;
    map->tryToBuildVillageOnSpot(map->mSpots.at(2));
    // A refused popup leaves the spot id behind as a reminder. The next destroyed popup tries
    // again with it, and success sets it back to -1, so later popups closing do not ask for the
    // name a second time.
    EXPECT_EQ(map->miPendingSpotId, 2);
    EXPECT_TRUE(_opened.empty());
    _refusePopups = false;
    map->onPopupDestroyed();
    ASSERT_EQ(_opened.size(), 1u);
    EXPECT_EQ(_opened[0].type, 14);
    auto* data = dynamic_cast<EnterVillageNameData*>(_opened[0].payload.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->miValue, 2) << "the spot's village";
    EXPECT_EQ(map->miPendingSpotId, -1);
    map->onPopupDestroyed();
    EXPECT_EQ(_opened.size(), 1u) << "not again";

    // By the time the name popup is up the village already counts as being built, both in the save
    // and in the profile. Confirming the name only enters it.
    EXPECT_EQ(demoSave()->GetSpotState(2), kCurrent);
    EXPECT_EQ(Profile::GetInstance()->GetVillageStatus(2), 1);

    // Confirming the name enters the village.
    data->mCallback();
    EXPECT_EQ(soundCount(105), 1);
    EXPECT_TRUE(map->mbLeavingScene);
    // The scene is swapped by the main loop and not by the callback, so frames have to pass before
    // the cloud transition is the running scene.
    mainLoop(2);
    EXPECT_NE(dynamic_cast<TransitionCloudsZoomIn*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(LandLayerTaps, APopupDestroyedWithNothingPendingChangesNothing)
{
    LandLayer* map = enterWith({{2, kOpen}});
    ASSERT_NE(map, nullptr);
    map->onPopupDestroyed();
    // No spot has this id. A pending id that leads nowhere must open no popup and must leave the
    // states of real spots alone.
    map->miPendingSpotId = 999;
    map->onPopupDestroyed();
    EXPECT_TRUE(_opened.empty());
    EXPECT_EQ(demoSave()->GetSpotState(2), kOpen);
}

TEST_F(LandLayerTaps, AVillageWithoutADefinitionStaysOnTheMap)
{
    LandLayer* map = enterWith({});
    ASSERT_NE(map, nullptr);
    LandSpotDefinition* definition = Config::GetInstance()->GetLandSpotDefinition(3);
    // Points spot 3 at a village id that has no definition. The old id is put back straight after
    // the call, since Config shares the definition with the other tests.
    const int village = definition->miVillageId;
    definition->miVillageId = 999;
    engine::clearShownMessageBoxes();
    map->enterVillage(map->mVillages.at(3), {new MRWEvent("stray", 1)});
    definition->miVillageId = village;
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Invalid village!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "LandSpot::enter");
    EXPECT_FALSE(map->mbLeavingScene);
    // Checks over several frames that no scene change was queued, which the flag alone would not
    // show.
    EXPECT_EQ(villageAfterTransition(), nullptr);
}

TEST_F(LandLayerTaps, EnteringAVillageZoomsOnItAndHandsItTheEvents)
{
    LandLayer* map = enterWith({{2, kCurrent}});
    ASSERT_NE(map, nullptr);
    // The events travel with the scene change and are meant for the village, so they must not be
    // lost or reordered on the way through the clouds.
    map->enterVillage(map->mVillages.at(2), {new MRWEvent("first", kMRWEventOpenRoyalQuests),
                                             new MRWEvent("second", kMRWEventUpdateTopBar)});
    EXPECT_TRUE(map->mbLeavingScene);
    EXPECT_FALSE(map->mbTouchEnabled);
    VillageScene* village = villageAfterTransition();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 2);
    EXPECT_TRUE(village->IsFromKingdom());
    EXPECT_EQ(village->GetPreviousSceneType(), 1);
    EXPECT_EQ(village->GetCreationRuleset(), nullptr);
    // Frames have to run in the village before the events it was handed are sent.
    runFor(0.1f);
    std::vector<int> order;
    // Other events arrive during the transition as well, so the three of interest are filtered
    // out. The village's own endless challenges event comes first, followed by the two handed
    // over, in the order they were passed.
    for (const auto& seen : _events)
        if (seen.first == kMRWEventShowEndlessChallenges || seen.first == kMRWEventOpenRoyalQuests ||
            seen.first == kMRWEventUpdateTopBar)
            order.push_back(seen.first);
    EXPECT_EQ(order, (std::vector<int>{kMRWEventShowEndlessChallenges, kMRWEventOpenRoyalQuests, kMRWEventUpdateTopBar}));
}

TEST_F(LandLayerTaps, TheLastVillageIsFoundByStatusThenByTheMap)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> statuses; // village, status, in history order
        std::initializer_list<std::pair<int, int>> states;
        int entered; // -1 none
    };
    // The profile is asked before the map. In the first case village 2 with status 1 is entered
    // although village 3 comes later in the history with status 3. Without any status, the last
    // village built on the map is taken, here 3. A finished village 1 alone does not qualify.
    const Case cases[] = {
        {"status 1 wins over a later 3", {{2, 1}, {3, 3}}, {{2, kCurrent}, {3, kFinished}}, 2},
        {"the map's last built village", {}, {{2, kFinished}, {3, kCurrent}}, 3},
        {"only village 1 finished", {}, {{1, kFinished}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Profile* profile = Profile::GetInstance();
        // Histories and statuses left by an earlier case would be found before the map is
        // consulted, so both are emptied before each entry.
        profile->VillagesHistory.clear();
        profile->Villages.clear();
        for (const auto& status : c.statuses)
        {
            profile->VillagesHistory.push_back(status.first);
            profile->SetVillageStatus(status.first, status.second);
        }
        LandLayer* map = enterWith(c.states);
        ASSERT_NE(map, nullptr);
        sendEvent(new MRWEvent("EnterLastVillageFromKingdom", kMRWEventEnterLastVillageFromKingdom,
                               new MRWEventData<std::string>("quest")));
        EXPECT_EQ(map->mbLeavingScene, c.entered != -1);
        VillageScene* village = villageAfterTransition();
        // -1 stands for staying on the map, so one comparison covers the case without a village
        // too.
        EXPECT_EQ(village != nullptr ? village->GetVillageDefinition()->GetId() : -1, c.entered);
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

} // namespace

namespace {

// A due tax on a village: the tap takes the drop and stays on the map; the next tap enters.
TEST_F(LandLayerTaps, ATapOnAVillageWithItsTaxDueTakesTheDropFirst)
{
    LandLayer* map = enterWith({{2, kFinished}});
    ASSERT_NE(map, nullptr);
    LandVillage* village = map->mVillages.at(2);
    village->setOpacity(255);
    // Declares the tax due directly, with no need to run its timer down.
    map->onVillageBonusDropReady(2);
    const engine::Vec2 at = world(village->getPosition());
    // The tap must add exactly one drop to however many the layer holds already. Taking it also
    // clears the due tax, which is why the second tap at the same point goes through to the
    // village.
    const auto drops = map->mpBonusDropsLayer->getChildrenCount();
    tap(at);
    EXPECT_EQ(map->mpBonusDropsLayer->getChildrenCount(), drops + 1);
    EXPECT_FALSE(map->mbLeavingScene);
    tap(at);
    EXPECT_TRUE(map->mbLeavingScene);
}

} // namespace
