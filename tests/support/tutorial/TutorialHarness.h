#pragma once

// What the tutorial's tests stand on: fakes of the scenes, popups, banners and the banner queue
// that the tutorial talks to (their hooks record their arguments and keep their callbacks for
// the test to call), in-memory game state, the real event hub and the real save container.

#include "Config/VillageDefinition.h"
#include "Foundation/KVPopupType.h"
#include "UI/Notification.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}
struct DialogDefinition;
class Board;
class BoardScene;
class KingdomScene;
class KVPopup;
class KVScene;
class MainMenuScene;
class PopupData;
class TopBar;
class TutorialManager;
class VillageScene;

namespace support {

// One call of a scene hook: its name, its integer and bool arguments in order, and the
// callback it was given (the one matching its signature; the other stays empty).
struct HookCall
{
    std::string name;
    std::vector<std::int32_t> args;
    std::function<void()> callback;
    std::function<void(bool)> resultCallback;
};

struct PopupRequest
{
    KVPopupType type = 0;
    std::unique_ptr<PopupData> data;
    bool queueIfRefused = false;
    bool opened = false;
};

// What a fake scene answers and what was asked of it.
struct SceneState
{
    VillageDefinition* village = nullptr; // the village and board scenes' village
    std::int32_t boardKind = 1;
    std::int32_t rememberedPieceId = -1;
    bool acceptsPopups = true;
    // Answers of the bool queries, by method name ("HasMineButton", "HasLandLayer",
    // "ConstructNextBuilding", ...); false when not set.
    std::map<std::string, bool> answers;
    std::vector<HookCall> calls;
    std::vector<PopupRequest> popupRequests; // every opened or refused request, in order
    Board* board = nullptr;                  // the board scene's board, the test's

    // The latest call of that hook, or null.
    HookCall* last(const std::string& name);
    int count(const std::string& name) const;
};

// The state of a live fake scene.
SceneState& sceneState(const KVScene* scene);
// Scenes may outlive a test as the director's running scene; the villages they point at do not.
void forgetVillagesOfLiveScenes();

// Autoreleased fake scenes. A plain scene is a game scene of no particular kind (a menu).
KVScene* createPlainScene();
BoardScene* createBoardScene(VillageDefinition* village, std::int32_t boardKind);
// The game's village and kingdom scenes without their maps; the village records its creation
// ("create" with the two numbers).
VillageScene* createVillageScene(VillageDefinition* village, std::int32_t fromKingdom = 0,
                                 std::int32_t previousSceneType = -1);
KingdomScene* createKingdomScene();
// Binds the lessons' village and kingdom hooks and the scene routes to the harness: each hook
// records its call on the scene (by the scene method's name) and answers what the test set.
void useHarnessSceneHooks();
// The main menu without its start-up stages.
MainMenuScene* createMainMenuScene();
// A top bar that records its refreshes (the `animated` argument of each), made by the scene
// as its top bar.
TopBar* addTopBar(KVScene* scene);
// A plain node made by the scene as its bottom bar.
engine::Node* addBottomBar(KVScene* scene);

// Opens a popup of the type in the scene (on top).
KVPopup* openPopup(KVScene* scene, KVPopupType type);

// The banner queue: the banner showing (if any) first, then the queue by priority.
struct QueuedBanner
{
    NotificationType type = 0;
    PopupData* data = nullptr; // the queue's
};
std::vector<QueuedBanner> banners();
bool isBannerShowing();
// The showing banner hides as a real one does: it runs its dialog payload's callback, leaves
// the queue (the next one shows), then "Notification hidden" (193) carries it, as a
// DialogNotification for dialog payloads. Stops the test when nothing shows.
void hideNextBanner();
// Hides banners until none is left; at most `limit`.
void hideAllBanners(int limit = 100);

// Every log line while it lives, without the "engine: " prefix.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const;
    bool has(const std::string& line) const;
    int count(const std::string& line) const;
    void clear();
};

// A test with the hub, the configuration, the profile, the banner queue, the save container
// over a fresh documents directory, and a director. The manager is made by `createManager`,
// so a test can store a save entry first.
class TutorialTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    TutorialManager* createManager();
    TutorialManager* manager() const;
    // A dialog with one line per flag (the flag is the line's once flag).
    DialogDefinition* addDialog(std::int32_t id, const std::vector<bool>& onceFlags);
    VillageDefinition* village(std::int32_t id);
    // Makes `scene` the director's running scene.
    void makeRunning(KVScene* scene);
    // makeRunning, then ResumeTutorials in it, as scenes do on entry.
    bool enter(KVScene* scene);
    // "Scene changing event" (192), as a scene sends before it is replaced.
    void sendSceneChange();
    std::string savedEntry();
    void storeEntry(const std::string& text);

    LogCapture _log;

private:
    testsupport::TempDir _bundle;
    testsupport::TempDir _documents;
    std::map<std::int32_t, std::unique_ptr<VillageDefinition>> _villages;
};

} // namespace support
