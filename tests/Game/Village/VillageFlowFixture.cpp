/*
 * Runs a village scene in the director and records what it sends out. SetUp installs a sound hook,
 * popup creators and event listeners that append to the fixture's vectors. Run creates the scene,
 * makes it the running one, steps three frames and then empties the sound and event records, so a
 * test sees only what follows. Popups asked for during those frames stay recorded. The hooks
 * capture the fixture, so TearDown has to remove them before it goes away.
 */
#include "VillageFlowFixture.h"

#include "Config/BaseEntity.h"
#include "Config/EntityDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/KVScene.h"
#include "Village/VillageScene.h"

#include "director/Director.h"

#include <algorithm>

#include "support/RunningScene.h"
#include "support/DirectorView.h"

std::string FlowLayout()
{
    // The value -1 stands for no group. Group 5 also holds the stone item, and group 7 also the
    // wood item, so unlocking and clearing each affect a spot and an item. The oppositePath is the
    // path with its points reversed.
    return R"({"spots": [
        {"id": 1, "spotType": 1, "removeGroupId": 7, "transformation": {"x": 200, "y": 150, "rotation": 0}},
        {"id": 2, "spotType": 1, "removeGroupId": -1, "transformation": {"x": 450, "y": 150, "rotation": 0}},
        {"id": 3, "spotType": 1, "removeGroupId": -1, "unlockGroupId": 5, "unlocksGroupId": -1, "transformation": {"x": 700, "y": 150, "rotation": 0}},
        {"id": 4, "spotType": 1, "removeGroupId": 7, "unlockGroupId": -1, "unlocksGroupId": 5, "transformation": {"x": 200, "y": 450, "rotation": 0}},
        {"id": 5, "spotType": 501, "removeGroupId": -1, "transformation": {"x": 450, "y": 450, "rotation": 0}},
        {"id": 6, "spotType": 505, "removeGroupId": -1, "transformation": {"x": 700, "y": 450, "rotation": 0}},
        {"id": 7, "spotType": 502, "removeGroupId": -1, "transformation": {"x": 900, "y": 150, "rotation": 0}},
        {"id": 8, "spotType": 503, "removeGroupId": -1, "transformation": {"x": 900, "y": 450, "rotation": 0}}],
      "items": [
        {"imageName": "res_wood.png", "isAnimation": false, "removeGroupId": 7, "transformation": {"depth": 0, "x": 300, "y": 300, "rotation": 0, "width": 40, "height": 40, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0.5}},
        {"imageName": "res_stone.png", "isAnimation": false, "removeGroupId": -1, "unlockGroupId": 5, "transformation": {"depth": 0, "x": 800, "y": 300, "rotation": 0, "width": 40, "height": 40, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0.5}},
        {"imageName": "village_01_bg.png", "isAnimation": false, "removeGroupId": -1, "transformation": {"depth": 0, "x": 512, "y": 384, "rotation": 0, "width": 1024, "height": 768, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0.5}}],
      "paths": [{"id": 1, "path": [[{"x": 0, "y": 300}, {"x": 300, "y": 300}, {"x": 600, "y": 300}]],
                 "oppositePath": [[{"x": 600, "y": 300}, {"x": 300, "y": 300}, {"x": 0, "y": 300}]]}],
      "streams": [{"id": 4, "paths": [[[{"x": 0, "y": 600}, {"x": 100, "y": 600}, {"x": 200, "y": 600}]]]}],
      "trails": [{"id": 6, "paths": [[[{"x": 0, "y": 700}, {"x": 100, "y": 700}, {"x": 200, "y": 700}]]]}],
      "caravans": [], "bounds": []})";
}

void VillageFlowFixture::SetUp()
{
    VillageSceneFixture::SetUp();
    SoundPlayHook::Set([this](int id, bool, float, float) { mvSounds.push_back(id); });
    // The range includes both ends, so each type from first to last gets a recording creator.
    for (KVPopupType type = kFirstPopupType; type <= kLastPopupType; ++type)
        KVScene::SetPopupCreator(type, [this](KVScene& scene, KVPopupType popupType, PopupData* payload) {
            KVPopupCreation made;
            made.popup = new RecordedPopup(&scene, popupType);
            made.popup->autorelease();
            // Goes with mvPopupData, whose unique_ptr takes ownership of the payload. A popup
            // without payload adds a null pointer, which keeps mvPopups and mvPopupData in step by
            // index.
            made.keepsPayload = true;
            mvPopups.push_back(popupType);
            mvPopupData.emplace_back(payload);
            return made;
        });
    for (const int type : {110, 119, 139, 140, 141, 148, 182, 184, 197, 237, 261, 266, 291, 303})
        mvListeners.push_back(runOnEvent(type, [this, type](const MRWEvent& event) {
            // An event without data keeps these defaults, as each cast of a null pointer gives
            // null. A payload of a type not handled below also leaves -1, but with hasData true.
            Posted posted{type, -1, -1, false, event.GetData() != nullptr};
            if (const auto* number = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
                posted.value = number->GetValue();
            if (const auto* pair = dynamic_cast<const ActionIntIntData*>(event.GetData()))
            {
                posted.value = pair->miFirst;
                posted.second = pair->miSecond;
            }
            if (const auto* flagged = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
            {
                posted.value = flagged->miValue;
                posted.flag = flagged->mbFlag;
            }
            // A null entity is recorded as -1, the same as no payload; hasData tells the two
            // apart.
            if (const auto* entity = dynamic_cast<const MRWEventData<BaseEntity*>*>(event.GetData()))
                posted.value = entity->GetValue() != nullptr ? entity->GetValue()->GetId() : -1;
            if (const auto* entity = dynamic_cast<const MRWEventData<EntityDefinition*>*>(event.GetData()))
                posted.value = entity->GetValue() != nullptr ? entity->GetValue()->GetId() : -1;
            mvPosted.push_back(posted);
            return false;
        }));
}

void VillageFlowFixture::TearDown()
{
    // The base goes first, with the hooks still in place for whatever it triggers. The recorded
    // payloads are freed last, after the creators that filled the vector are gone.
    VillageSceneFixture::TearDown();
    KVScene::ClearPopupCreators();
    SoundPlayHook::Set(nullptr);
    mvPopupData.clear();
}

VillageScene* VillageFlowFixture::Run(int villageId)
{
    VillageScene* scene = CreateScene(villageId);
    if (scene == nullptr)
        return nullptr;
    engine::Director* director = engine::Director::getInstance();
    // The first scene of a test has to be started; a later Run in the same test replaces the one
    // already running.
    if (director->getRunningScene() == nullptr)
        support::startScene(scene);
    else
        director->replaceScene(scene);
    // These frames let the scene enter. What it played and posted meanwhile is dropped here.
    mDriver->step(3);
    mvSounds.clear();
    mvPosted.clear();
    return scene;
}

VillageScene* VillageFlowFixture::RunWithLayout(const std::string& layout, const std::string& entry)
{
    // Both files must be in place before Run creates the scene. An empty entry writes nothing, so
    // an entry already saved for village 1 stays in effect.
    WriteFile("Villages/village_01.json", layout);
    if (!entry.empty())
        WriteEntry(1, entry);
    return Run(1);
}

void VillageFlowFixture::Frames(float seconds)
{
    // Sixty frames make a second, rounded to the nearest frame: 0.8 s gives 48 frames, and 0.008 s
    // gives none.
    mDriver->step(static_cast<int>(seconds * 60.0f + 0.5f));
}

std::vector<VillageFlowFixture::Posted> VillageFlowFixture::Events(int type)
{
    // Returns copies and leaves mvPosted as it is, so a second call finds the same events again.
    std::vector<Posted> found;
    for (const Posted& posted : mvPosted)
        if (posted.type == type)
            found.push_back(posted);
    return found;
}

bool VillageFlowFixture::Played(int sound) const
{
    return std::find(mvSounds.begin(), mvSounds.end(), sound) != mvSounds.end();
}
