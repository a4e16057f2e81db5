#pragma once

#include "UIStage.h"

#include "UI/KVPopup.h"
#include "UI/KVPopupCreation.h"
#include "UI/KVScene.h"

#include "Foundation/MRWEventListener.h"

#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

// A scene that records what the base asks of it.
class FakeScene : public KVScene
{
public:
    static FakeScene* create(int sceneType = 2);

    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override;
    void OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    void onEnterTransitionDidFinishBeforeAchievementCheck() override { journal.push_back("before check"); }
    void onEnterTransitionDidFinishAfterAchievementCheck() override { journal.push_back("after check"); }
    int GetSceneMusicId() override;
    void PlayNextMusicTrack() override { journal.push_back("next track"); }
    int GetSceneSoundId() override { return soundId; }
    bool CanSceneShowPopup(KVPopupType type, PopupData*, bool) override { return !veto || !veto(type); }

    bool interactive = true;
    std::vector<bool> interactiveCalls;
    std::vector<engine::EventKeyboard::KeyCode> keys;
    std::vector<std::string> journal;
    int musicId = 0;
    int soundId = 0;
    std::function<bool(KVPopupType)> veto; // true refuses the type

private:
    explicit FakeScene(int sceneType) : KVScene(sceneType) {}
    bool init() override;
};

// A popup that records its input switches and counts its destruction.
class FakePopup : public KVPopup
{
public:
    static FakePopup* create(KVScene* scene, KVPopupType type, int* destroyed = nullptr);
    ~FakePopup() override;

    void SetInteractive(bool interactive) override;
    bool onTouchBegan(engine::Touch*, engine::Event*) override
    {
        ++touchesBegan;
        return false;
    }

    bool interactive = false;
    int touchesBegan = 0;
    std::vector<bool> interactiveCalls;

private:
    FakePopup(KVScene* scene, KVPopupType type, int* destroyed) : KVPopup(scene, type), mpDestroyed(destroyed) {}
    int* mpDestroyed;
};

// One event as a listener saw it: its type, its name and the popup or scene it carried.
struct SeenEvent
{
    int type;
    std::string name;
    const void* payload;
    bool operator==(const SeenEvent& other) const
    {
        return type == other.type && name == other.name && payload == other.payload;
    }
};

// Records every event of its types once registered (RegisterForEvents), after whoever
// registered before it.
class EventRecorder : public MRWEventListener
{
public:
    explicit EventRecorder(std::vector<int> types);
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    std::vector<int> types() const;
    int count(int type) const;

    std::vector<SeenEvent> seen;

private:
    std::vector<int> mvTypes;
};

// The UI stage with the event hub, an empty documents directory, cleared scene hooks and
// creator rows, and the settings of a fast device.
class SceneStage : public UIStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A running scene of the kind.
    FakeScene* runFakeScene(int sceneType = 2);
    // A creator row for `type` that makes FakePopups (listed in `made`) with the given overlay use;
    // `adjust` may change the popup or the result before it is handed back.
    void addFakeRow(KVPopupType type, bool usesShadow = false,
                    std::function<void(FakePopup*, KVPopupCreation&)> adjust = nullptr);
    // Frames of the scheduler: the first only starts new actions' clocks.
    static void tick(float seconds);
    static void runFor(float seconds);
    // A tap (began, then ended) at a point of the world, y up.
    static void tapAt(const engine::Vec2& world);

    testsupport::TempDir _documents;
    std::vector<FakePopup*> made;
    int destroyed = 0;
};
