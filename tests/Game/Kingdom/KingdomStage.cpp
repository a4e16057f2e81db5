#include "KingdomStage.h"

#include "App/SceneWiring.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/LandSave.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KVScene.h"
#include "UI/PopupData.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"

#include <algorithm>

class KingdomEventLog : public MRWEventListener
{
public:
    // Registers at once, so events are recorded from construction on. The log writes into the
    // caller's vector, which has to outlive it.
    explicit KingdomEventLog(std::vector<std::pair<int, std::vector<int>>>& seen) : mSeen(seen) { RegisterEvents(); }
    ~KingdomEventLog() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventActivateGivenChallengeManager, kMRWEventVillageSpoilerShown, kMRWEventUpdateTopBar,
                         kMRWEventDisplayingDialogNotification, kMRWEventSceneChangingEvent,
                         kMRWEventShowEndlessChallenges, kMRWEventOpenRoyalQuests, kMRWEventPopupOpened,
                         kMRWEventActivateCaravanTier, kMRWEventCaravanArrivedSpot})
            registerForEvent(this, type);
    }
    // Stores the type together with any int found in the payload: an int event carrying 2 becomes
    // {type, {2}}. Other payloads leave the list empty, but the event is still recorded.
    bool HandleEvent(const MRWEvent& event) override
    {
        std::vector<int> ints;
        if (const auto* value = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            ints.push_back(value->GetValue());
        if (const auto* mask = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
            ints.push_back(mask->miValue);
        mSeen.emplace_back(event.GetType(), ints);
        return false;
    }

private:
    std::vector<std::pair<int, std::vector<int>>>& mSeen;
};

KingdomStage::KingdomStage() = default;
KingdomStage::~KingdomStage() = default;

void KingdomStage::SetUp()
{
    LandStage::SetUp();
    SceneWiring::Connect();
    _log = std::make_unique<KingdomEventLog>(_events);
    SoundPlayHook::Set([this](int soundId, bool, float, float) { _sounds.push_back(soundId); });
    for (KVPopupType type : {1, 10, 12, 14, 22, 25, 27, 38, 39})
    {
        KVScene::SetPopupCreator(type, [this](KVScene& scene, KVPopupType requested, PopupData* payload) {
            KVPopupCreation made;
            // An empty result lets a test see how the scene copes with a popup that can't be made.
            // The payload isn't taken over in this case.
            if (_refusePopups)
                return made;
            made.popup = new KingdomStagePopup(&scene, requested);
            made.popup->autorelease();
            // Tells the scene that the payload has another owner. The unique_ptr in _opened
            // deletes it, so a second delete by the scene would be an error.
            made.keepsPayload = true;
            _opened.push_back({requested, std::unique_ptr<PopupData>(payload)});
            return made;
        });
    }
    TutorialManager::Create();
    // Each script records its type and completes at once, so these tutorials leave nothing running
    // on the map.
    for (int type : {15, 16, 17, 35, 58, 62})
    {
        TutorialManager::GetInstance()->SetTutorialScript(type, [this](TutorialManager&, const TutorialRun& run) {
            _tutorials.push_back(run.type);
            return TutorialStart::Completed;
        });
    }
}

// The order matters: the scene is replaced and the pool drained while the tutorial manager, popup
// creators, sound hook and event log still exist, because leaving a scene can still reach them.
// The save is reset last, so nothing the scene wrote on its way out carries over.
void KingdomStage::TearDown()
{
    if (_touch != nullptr)
        _touch->release();
    _touch = nullptr;
    _driver.reset();
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    _scene = nullptr;
    _opened.clear();
    TutorialManager::Destroy();
    KVScene::ClearPopupCreators();
    SoundPlayHook::Set(nullptr);
    _log.reset();
    if (LandSave* land = demoSave())
    {
        land->Reset();
        land->mmSpotsStates.clear();
    }
    LandStage::TearDown();
}

KingdomScene* KingdomStage::enterKingdom()
{
    _scene = KingdomScene::create();
    // EXPECT is used because ASSERT can't return from a function with a result. Null is therefore
    // passed on, and callers have to check it.
    EXPECT_NE(_scene, nullptr);
    if (_scene != nullptr)
        support::runScene(_scene);
    return _scene;
}

LandLayer* KingdomStage::layer() const
{
    return _scene != nullptr ? _scene->GetLandLayer() : nullptr;
}

LandSave* KingdomStage::demoSave() const
{
    const Config* config = Config::GetInstance();
    LandDefinition* land = config != nullptr ? config->GetLandDefinition(1) : nullptr;
    return land != nullptr ? land->GetLandSave() : nullptr;
}

// Needs a kingdom entered before, as layer() is null without a scene.
engine::Vec2 KingdomStage::world(const engine::Vec2& mapPoint) const
{
    return layer()->mpMapRoot->convertToWorldSpace(mapPoint);
}

engine::Vec2 KingdomStage::worldOf(const engine::Node* node) const
{
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

void KingdomStage::dispatch(int code, const engine::Vec2& world)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    // One Touch object is shared by the begin, move and end of a gesture, so listeners see them as
    // the same finger.
    if (_touch == nullptr)
        _touch = new engine::Touch();
    // Touch input counts y from the top while world points count it from the bottom. With a window
    // height of 640, world y 100 is sent as 540.
    _touch->setTouchInfo(0, world.x, height - world.y);
    engine::EventTouch event;
    event.setEventCode(static_cast<engine::EventTouch::EventCode>(code));
    event.setTouches({_touch});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void KingdomStage::touchBegin(const engine::Vec2& world)
{
    // Drops the former gesture's Touch so that dispatch makes a new one, which carries over
    // nothing from the last press.
    if (_touch != nullptr)
        _touch->release();
    _touch = nullptr;
    dispatch(static_cast<int>(engine::EventTouch::EventCode::BEGAN), world);
}

void KingdomStage::touchMove(const engine::Vec2& world)
{
    dispatch(static_cast<int>(engine::EventTouch::EventCode::MOVED), world);
}

void KingdomStage::touchEnd(const engine::Vec2& world)
{
    dispatch(static_cast<int>(engine::EventTouch::EventCode::ENDED), world);
}

void KingdomStage::tap(const engine::Vec2& world)
{
    touchBegin(world);
    touchEnd(world);
}

int KingdomStage::soundCount(int soundId) const
{
    return static_cast<int>(std::count(_sounds.begin(), _sounds.end(), soundId));
}

int KingdomStage::eventCount(int type) const
{
    return static_cast<int>(
        std::count_if(_events.begin(), _events.end(), [type](const auto& seen) { return seen.first == type; }));
}

int KingdomStage::tutorialCount(int type) const
{
    return static_cast<int>(std::count(_tutorials.begin(), _tutorials.end(), type));
}

void KingdomStage::touchCancel(const engine::Vec2& world)
{
    dispatch(static_cast<int>(engine::EventTouch::EventCode::CANCELLED), world);
}

void KingdomStage::mainLoop(int frames)
{
    // The driver is made on first use and then kept, so later calls go on with the same one until
    // TearDown drops it.
    if (!_driver)
        _driver = std::make_unique<testsupport::FrameDriver>();
    _driver->step(frames);
}
