/*
 * Takes the land map's barrier, spot 101, through its states, from lying ahead of the caravan to
 * being paid for and passed. The tests write a land save with a chosen barrier state and enter the
 * kingdom scene, so that the map restores itself from that save. They then let time run, call the
 * tap handler or fire the callbacks in the recorded popup payload, and compare save, runes and
 * popups. Entering comes first, because the scene and map used afterwards exist from then on.
 */
#include "KingdomStage.h"

#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/PathCaravan.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/MessagePopupData.h"
#include "UI/PassBarrierConfirmationPopupData.h"

#include "Foundation/MRWParticle.h"
#include "data/FileUtils.h"
#include "scene/Sprite.h"
#include "support/RunningScene.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kOpen = static_cast<int>(LandSpotState::Open);
constexpr int kArrived = static_cast<int>(LandSpotState::CaravanArrived);
constexpr int kCurrent = static_cast<int>(LandSpotState::Current);
constexpr int kFinished = static_cast<int>(LandSpotState::Finished);
constexpr int kBarrier = 101;
// Spot 4 becomes open at the moment barrier 101 is paid for.
constexpr int kBehindBarrier = 4;

class LandLayerBarriers : public KingdomStage
{
protected:
    // The demo's land with villages 1 to 3 finished and the barrier in the given state.
    LandLayer* enterWithBarrier(int state)
    {
        LandSave* land = demoSave();
        // Loaded before the edits, so that Serialize writes the demo's remaining fields back along
        // with the changed ones.
        land->Deserialize();
        land->mmSpotsStates.clear();
        for (int spot : {1, 2, 3})
            land->SetSpotState(spot, kFinished);
        land->SetSpotState(kBarrier, state);
        land->miTravellingToSpot = -1;
        land->SetDecorCount(1, 1);
        land->Serialize();
        // Cleared before the scene is entered, so that events sent while the map restores itself
        // are still counted.
        _events.clear();
        enterKingdom();
        return layer();
    }

    int opened(int type) const
    {
        // Counts the requests recorded so far; whether a popup is still on the screen is asked of
        // the scene with GetPopupOfType.
        return static_cast<int>(
            std::count_if(_opened.begin(), _opened.end(), [type](const Opened& o) { return o.type == type; }));
    }

    PassBarrierConfirmationPopupData* confirmation() const
    {
        // Searched from the newest record back, since other popups may have been asked for after
        // the confirmation. The payload stays owned by _opened, and the result is null when no
        // type 22 was recorded.
        for (auto it = _opened.rbegin(); it != _opened.rend(); ++it)
            if (it->type == 22)
                return dynamic_cast<PassBarrierConfirmationPopupData*>(it->payload.get());
        return nullptr;
    }

    static int cost() { return Config::GetInstance()->GetLandSpotDefinition(kBarrier)->GetRunePrice(); }
};

TEST_F(LandLayerBarriers, ANameWithSamAnywhereIsAnAnimationAndTheSparkleSitsAtItsCentre)
{
    struct Case
    {
        const char* image;
        bool animation;
    };
    // The last name does not end in ".sam" but contains it, which separates a search inside the
    // name from a test of its ending.
    const Case cases[] = {{"land_barrier_01.png", false}, {"map_spot.sam", true}, {"map_spot.sam_02", true}};
    enterWithBarrier(kOpen);
    // An animation whose name goes on after ".sam", in the resource root searched first.
    std::filesystem::create_directories(_land->root() + "/Animations");
    // Without an error code argument copy_file throws on failure, also when the target exists, so
    // a bad copy fails the test here.
    std::filesystem::copy_file(engine::FileUtils::getInstance()->fullPathForFilename("Animations/map_spot.sam"),
                               _land->root() + "/Animations/map_spot.sam_02");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.image);
        rapidjson::Document json;
        // The first piece ends with the opening quote of the image name and the second starts with
        // its closing quote, so a name must hold no quote or backslash of its own.
        const std::string text = std::string(R"({"id": 7, "imageName": ")") + c.image +
                                 R"(", "transformation": {"x": 10, "y": 20, "depth": 1, "scaleX": 1, "scaleY": 1}})";
        json.Parse(text.c_str());
        LandBarrier* barrier = LandBarrier::create(json);
        ASSERT_NE(barrier, nullptr);
        EXPECT_EQ(dynamic_cast<SamAnim::SamAnimNode*>(barrier->mpGraphic) != nullptr, c.animation);
        // A plain image may end up without a graphic; both casts then give null and both checks
        // still hold.
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(barrier->mpGraphic) != nullptr, !c.animation && barrier->mpGraphic != nullptr);
        if (barrier->mpGraphic == nullptr)
            continue; // a missing animation file leaves the barrier bare
        EXPECT_EQ(barrier->getContentSize(), barrier->mpGraphic->getContentSize());
        ASSERT_NE(barrier->mpParticle, nullptr);
        EXPECT_EQ(barrier->mpParticle->getLocalZOrder(), 1);
        EXPECT_EQ(barrier->mpParticle->getPosition(),
                  engine::Vec2(barrier->getContentSize().width / 2, barrier->getContentSize().height / 2));
    }
}

TEST_F(LandLayerBarriers, TheArrivalDialogMakesTheBarrierCurrentAndAsksForItsRunes)
{
    LandLayer* map = enterWithBarrier(kArrived);
    ASSERT_NE(map, nullptr);
    // The restore arrives again: a second later the barrier's dialog, whose end asks to pay.
    EXPECT_TRUE(map->mbVillageTapBlocked);
    // Taken after entering, so the difference below counts just the dialog that comes with the
    // delayed arrival.
    const int dialogs = eventCount(kMRWEventDisplayingDialogNotification);
    runFor(1.05f);
    EXPECT_EQ(eventCount(kMRWEventDisplayingDialogNotification) - dialogs, 1);
    EXPECT_EQ(demoSave()->GetSpotState(kBarrier), kCurrent);
    EXPECT_FALSE(map->mbVillageTapBlocked);
    ASSERT_EQ(opened(22), 1);
    PassBarrierConfirmationPopupData* data = confirmation();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->msHeader, LocalisationManager::Localised("pass_barrier_h"));
    EXPECT_EQ(data->msText, LocalisationManager::Localised("pass_barrier_t"));
    EXPECT_EQ(data->miPrice, cost());
    // A price of at least 1 keeps the "one rune less" case of the next test from going below zero.
    EXPECT_GT(cost(), 0);
    LandSave* land = demoSave();
    // Reset drops the state in memory, so the check below sees what was really stored.
    land->Reset();
    land->Deserialize();
    EXPECT_EQ(land->GetSpotState(kBarrier), kCurrent) << "saved";
}

TEST_F(LandLayerBarriers, ExactlyTheCostPassesTheBarrierAndOneRuneLessOpensTheRuneShop)
{
    LandLayer* map = enterWithBarrier(kCurrent);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->mpCaravan, nullptr) << "beside the barrier";
    EXPECT_TRUE(map->isCaravanTappable());
    map->onBarrierClicked(map->mBarriers.at(kBarrier));
    ASSERT_NE(confirmation(), nullptr);
    mainLoop(2);

    // One rune short: the rune shop, and nothing else.
    Profile* profile = Profile::GetInstance();
    profile->SetRunes(cost() - 1);
    // Called directly in place of the button. With cost minus 1 runes nothing is taken and the
    // barrier stays current.
    confirmation()->mYesCallback();
    EXPECT_EQ(opened(10), 1);
    EXPECT_EQ(profile->GetCurrencyAmount(2), cost() - 1);
    EXPECT_EQ(demoSave()->GetSpotState(kBarrier), kCurrent);
    EXPECT_NE(_scene->GetPopupOfType(22), nullptr) << "the confirmation stays";

    // Exactly the cost: paid, the spot finished and the way behind it open.
    profile->SetRunes(cost());
    // The rune shop is now the newest record, yet confirmation() still finds the earlier type 22
    // payload, whose callback can be used again.
    confirmation()->mYesCallback();
    EXPECT_EQ(profile->GetCurrencyAmount(2), 0);
    EXPECT_EQ(demoSave()->GetSpotState(kBarrier), kFinished);
    EXPECT_EQ(demoSave()->GetSpotState(kBehindBarrier), kOpen);
    EXPECT_EQ(_scene->getChildByTag(LandLayer::kCaravanArrowTag), nullptr);
    mainLoop(30);
    EXPECT_EQ(_scene->GetPopupOfType(22), nullptr);
    LandSave* land = demoSave();
    land->Reset();
    land->Deserialize();
    EXPECT_EQ(land->GetSpotState(kBarrier), kFinished) << "saved";

    // Passed: a tap on it does nothing more.
    const std::size_t asked = _opened.size();
    map->onBarrierClicked(map->mBarriers.at(kBarrier));
    EXPECT_EQ(_opened.size(), asked);
}

TEST_F(LandLayerBarriers, CancelClosesTheConfirmationAndAnUnpaidBarrierShowsItsMessage)
{
    LandLayer* map = enterWithBarrier(kCurrent);
    ASSERT_NE(map, nullptr);
    map->onBarrierClicked(map->mBarriers.at(kBarrier));
    ASSERT_NE(confirmation(), nullptr);
    mainLoop(2);
    ASSERT_NE(_scene->GetPopupOfType(22), nullptr);
    confirmation()->mNoCallback();
    mainLoop(30);
    EXPECT_EQ(_scene->GetPopupOfType(22), nullptr);
    EXPECT_EQ(demoSave()->GetSpotState(kBarrier), kCurrent);

    LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinition(kBarrier);
    // With the flag off a tap brings the message popup, type 27, in place of the confirmation. The
    // definition is shared through Config, so the flag is set back before the checks.
    spot->mbFlag = false;
    map->onBarrierClicked(map->mBarriers.at(kBarrier));
    spot->mbFlag = true;
    EXPECT_EQ(opened(27), 1);
    EXPECT_NE(dynamic_cast<MessagePopupData*>(_opened.back().payload.get()), nullptr);
}

TEST_F(LandLayerBarriers, ABarrierAheadOfTheCaravanIgnoresTapsAndBadCallsStop)
{
    LandLayer* map = enterWithBarrier(kOpen);
    ASSERT_NE(map, nullptr);
    const std::size_t asked = _opened.size();
    map->onBarrierClicked(map->mBarriers.at(kBarrier));
    EXPECT_EQ(_opened.size(), asked);

    demoSave()->SetSpotState(kBarrier, -1);
    // A death test runs its statement in a child process, so the map here survives and the next
    // call can use it.
    EXPECT_DEATH(map->onBarrierClicked(map->mBarriers.at(kBarrier)), "state != LandSpotState::None");
    // Spot 2 is a village spot, which the barrier set-up refuses.
    EXPECT_DEATH(map->tryToSetupAtBarrier(map->mSpots.at(2)), "barrier");
}

} // namespace
