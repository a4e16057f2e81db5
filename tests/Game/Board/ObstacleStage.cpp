/*
 * Puts obstacle pieces on a board in a running scene and records the events and sounds they cause.
 * SetUp gets the ruleset and the scene ready; a test must then call makeBoard before it places
 * pieces, sets the device class or lists children, because those steps use mBoard directly. runFor
 * advances the frames. Sounds are optional: listenToSounds opens the audio if no manager exists
 * yet, and TearDown closes it again only when this stage opened it.
 */
#include "ObstacleStage.h"

#include "Board/Puzzle.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "support/RunningScene.h"

#include "audio/SESoundEngine.h"

#include <AL/alext.h>

#include <fstream>
#include <iterator>

namespace {

class ObstacleScene : public BoardScene
{
public:
    static ObstacleScene* create()
    {
        auto* scene = new ObstacleScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
};

// The machine may have no sound card: the effects then never load, and a sound of unknown length
// counts as ended on the next frame. A loopback device loads and mixes them all the same.
ALCdevice* openLoopback()
{
    // The opener is looked up at run time because it belongs to an OpenAL extension; without it
    // the answer is no device.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

} // namespace

ObstacleEvents::ObstacleEvents(std::set<int> types) : mTypes(std::move(types))
{
    // mTypes is filled by now, and a virtual call in a constructor stays in this class, so this
    // very RegisterEvents runs.
    RegisterEvents();
}

ObstacleEvents::~ObstacleEvents()
{
    unregisterFromAllEvents(this);
}

void ObstacleEvents::RegisterEvents()
{
    for (int type : mTypes)
        registerForEvent(this, type);
}

bool ObstacleEvents::HandleEvent(const MRWEvent& event)
{
    // An int payload is tried before a float one; an event with neither keeps -1, so a real
    // payload of -1 looks the same.
    float value = -1.0f;
    if (const auto* number = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
        value = static_cast<float>(number->GetValue());
    else if (const auto* real = dynamic_cast<const MRWEventData<float>*>(event.GetData()))
        value = real->GetValue();
    seen.emplace_back(event.GetType(), value);
    return false;
}

int ObstacleEvents::count(int type) const
{
    int found = 0;
    for (const auto& entry : seen)
        found += entry.first == type ? 1 : 0;
    return found;
}

std::vector<std::pair<int, int>> ObstacleStage::extraPieceCopies() const
{
    return {{251, kEmpty}, {251, kRubble}, {251, kGas}, {251, kMole}, {251, 79}, {251, 80}, {251, 252}};
}

void ObstacleStage::SetUp()
{
    BoardContentStage::SetUp();
    prepareRuleset();
    mScene = ObstacleScene::create();
    support::runScene(mScene);
}

void ObstacleStage::TearDown()
{
    if (mBoard != nullptr)
    {
        // Only the board and its direct children are stopped, before the audio goes.
        mBoard->stopAllActions();
        for (engine::Node* child : mBoard->getChildren())
            child->stopAllActions();
    }
    if (mbOwnsAudio)
    {
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        // Later engines must not go on opening loopback devices.
        engine::SESoundEngine::setDeviceOpener(nullptr);
    }
    BoardContentStage::TearDown();
}

void ObstacleStage::listenToSounds(const std::set<int>& ids)
{
    copyResource("Sfx/village_ambient_loop.aac"); // long enough to outlast the frames
    if (AudioManager::GetInstance() == nullptr)
    {
        // A sound engine an earlier test left behind may have opened no device.
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        // Set before the manager is created, so that an engine started from here on opens the
        // loopback device.
        engine::SESoundEngine::setDeviceOpener(openLoopback);
        AudioManager::Create();
        mbOwnsAudio = true;
    }
    for (int id : ids)
        AudioManager::GetInstance()->AddSound(id, "village_ambient_loop", 100.0f);
}

bool ObstacleStage::playing(int sound) const
{
    return AudioManager::GetInstance() != nullptr && AudioManager::GetInstance()->IsSoundPlaying(sound);
}

void ObstacleStage::makeBoard(int mode, int columns, int rows, int fillId)
{
    if (mBoard != nullptr)
    {
        mBoard->stopAllActions();
        mBoard->removeFromParent();
    }
    mBoard = TestBoard::create(mScene, mode, ruleset(), columns, rows);
    // A failed assertion leaves only makeBoard; the calling test runs on.
    ASSERT_NE(mBoard, nullptr);
    // The steps are called one by one; what they request is only recorded.
    mBoard->held = {11, 13, 14, 15, 16};
    mScene->addChild(mBoard);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            place(column, row, fillId);
}

Puzzle* ObstacleStage::place(int column, int row, int puzzleId)
{
    // Only the node tree is cleared here; the grid cell is overwritten by put.
    if (Puzzle* old = mBoard->GetPuzzle(column, row))
        old->removeFromParent();
    Puzzle* piece = mBoard->put(column, row, puzzleId);
    piece->meBoardMode = mBoard->meBoardMode;
    mBoard->addChild(piece, 1);
    return piece;
}

Puzzle* ObstacleStage::obstacle(int column, int row, int puzzleId)
{
    Puzzle* piece = place(column, row, puzzleId);
    piece->SetObstacleActive(true);
    piece->SetObstacleCounter(1);
    mBoard->mvTurnObstacles.push_back(piece);
    return piece;
}

void ObstacleStage::runFor(float seconds)
{
    // The margin absorbs rounding in t: for 0.1 s the steps start at 0 to 5/60 and a seventh at
    // about 0.1 is refused, giving six frames. A part frame is rounded up, so 0.11 s gives seven.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
        support::stepFrame(1.0f / 60.0f);
}

void ObstacleStage::copyResource(const std::string& path)
{
    std::ifstream file(std::string(KV2_SOURCE_DIR) + "/Resources/" + path, std::ios::binary);
    ASSERT_TRUE(file.good()) << path;
    mContent->bundle().write(path, std::string(std::istreambuf_iterator<char>(file), {}));
}

void ObstacleStage::setDeviceClass(int deviceClass)
{
    // Both places get the same class, so code reading either one agrees.
    mBoard->miDeviceClass = deviceClass;
    if (Settings* settings = Settings::GetInstance())
        settings->miModelClass = deviceClass;
}

std::vector<engine::Node*> ObstacleStage::childrenAtZ(int z) const
{
    std::vector<engine::Node*> found;
    for (engine::Node* child : mBoard->getChildren())
        if (child->getLocalZOrder() == z)
            found.push_back(child);
    return found;
}
