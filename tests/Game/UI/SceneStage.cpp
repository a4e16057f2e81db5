/*
 * Supplies the fakes and the fixture for tests of scenes and popups. FakeScene and FakePopup note
 * the calls they get, EventRecorder notes the events it has registered for, and SceneStage creates
 * the managers, installs creators that hand out fake popups, and drives frames and taps. The
 * creators hold a pointer to the fixture, so they must be cleared before it goes, which TearDown
 * does.
 */
#include "SceneStage.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <cmath>

// A successful scene is autoreleased, so it must be run or retained to stay alive. A failed one
// has not reached the pool yet and is deleted directly.
FakeScene* FakeScene::create(int sceneType)
{
    auto* scene = new FakeScene(sceneType);
    if (scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool FakeScene::init()
{
    if (!KVScene::init())
        return false;
    // Comes after the base's init, so a scene that fails there and is deleted by create has not
    // made this registration.
    RegisterForEvents();
    return true;
}

void FakeScene::SetInteractive(bool on)
{
    interactive = on;
    interactiveCalls.push_back(on);
}

void FakeScene::OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*)
{
    keys.push_back(keyCode);
}

int FakeScene::GetSceneMusicId()
{
    journal.push_back("music id");
    return musicId;
}

// destroyed may be null; otherwise it points to a counter that must outlive the popup, because the
// destructor raises it.
FakePopup* FakePopup::create(KVScene* scene, KVPopupType type, int* destroyed)
{
    auto* popup = new FakePopup(scene, type, destroyed);
    if (popup->init())
    {
        popup->setContentSize(engine::Size(40, 30));
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

// A popup whose init failed is counted too, since create deletes it.
FakePopup::~FakePopup()
{
    if (mpDestroyed != nullptr)
        ++*mpDestroyed;
}

void FakePopup::SetInteractive(bool on)
{
    interactive = on;
    interactiveCalls.push_back(on);
}

// Only stores the types; registration waits for RegisterEvents.
EventRecorder::EventRecorder(std::vector<int> types) : mvTypes(std::move(types)) {}

void EventRecorder::RegisterEvents()
{
    for (int type : mvTypes)
        registerForEvent(this, type);
}

bool EventRecorder::HandleEvent(const MRWEvent& event)
{
    // Stays null for an event without data or with another kind of payload. Otherwise it is the
    // address as a KVPopup or KVScene pointer, so compare it with a pointer of that same type.
    const void* payload = nullptr;
    if (const auto* popup = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData()))
        payload = popup->GetValue();
    else if (const auto* scene = dynamic_cast<const MRWEventData<KVScene*>*>(event.GetData()))
        payload = scene->GetValue();
    seen.push_back({event.GetType(), event.GetName(), payload});
    return false;
}

std::vector<int> EventRecorder::types() const
{
    std::vector<int> result;
    for (const SeenEvent& event : seen)
        result.push_back(event.type);
    return result;
}

int EventRecorder::count(int type) const
{
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [type](const SeenEvent& e) { return e.type == type; }));
}

void SceneStage::SetUp()
{
    UIStage::SetUp();
    // Set before the managers are created, so that files they look for in the writable path are
    // those of this test.
    engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
    CloudSaveManager::DestroyInstance();
    MRWEventManager::Create();
    Settings::Create();
    // Hooks and creators are static in KVScene and would carry over into the next test, so they
    // are reset here and in TearDown.
    KVScene::ResetHooks();
    KVScene::ClearPopupCreators();
    engine::clearShownMessageBoxes();
}

void SceneStage::TearDown()
{
    // The scenes and popups go with the director, while the hub still exists.
    UIStage::TearDown();
    KVScene::ResetHooks();
    KVScene::ClearPopupCreators();
    // Settings goes before the event manager, the reverse of the order in SetUp.
    Settings::Destroy();
    MRWEventManager::Destroy();
    CloudSaveManager::DestroyInstance();
}

FakeScene* SceneStage::runFakeScene(int sceneType)
{
    // Test frames visit without drawing: drop their commands before the scene's first real frame.
    engine::Director::getInstance()->getRenderer()->clean();
    FakeScene* scene = FakeScene::create(sceneType);
    EXPECT_NE(scene, nullptr);
    support::runScene(scene);
    return scene;
}

void SceneStage::addFakeRow(KVPopupType type, bool usesShadow, std::function<void(FakePopup*, KVPopupCreation&)> adjust)
{
    // The lambda runs later, when a scene asks for this type, so it copies the flag and adjust
    // instead of referring to the arguments.
    KVScene::SetPopupCreator(type, [this, usesShadow, adjust](KVScene& scene, KVPopupType requested, PopupData*) {
        KVPopupCreation result;
        FakePopup* popup = FakePopup::create(&scene, requested, &destroyed);
        result.popup = popup;
        result.usesShadowOverlay = usesShadow;
        // adjust comes last so that it can change the finished result. If it sets result.popup to
        // null, the creation counts as failed and the popup is kept out of made.
        if (adjust)
            adjust(popup, result);
        if (result.popup != nullptr)
            made.push_back(popup);
        return result;
    });
}

// One frame of any length, whereas runFor splits its time into frames of a sixtieth of a second.
void SceneStage::tick(float seconds)
{
    support::stepFrame(seconds);
}

void SceneStage::runFor(float seconds)
{
    const float frame = 1.0f / 60.0f;
    // Rounds because the float quotient may fall just short of a whole number, and truncating
    // would then lose a frame. 0.25 s gives 15 frames, 0.01 s gives 1 and 0.005 s gives none.
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i)
        support::stepFrame(frame);
}

void SceneStage::tapAt(const engine::Vec2& world)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch* point = new engine::Touch();
    // World y runs up and view y runs down: in a window 480 high, y = 100 becomes 380.
    point->setTouchInfo(0, world.x, height - world.y);
    for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED})
    {
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({point});
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    point->release();
}
