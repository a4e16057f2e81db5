#pragma once

#include "Debug/DebugMenuItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class EventDispatcher;
class EventListenerTouchOneByOne;
class Menu;
class MenuItemFont;
class Node;
class Ref;
}

class Board;
class KVScene;

// What the menu reaches of services not built on its floor: the server log-in's end. Unset, the
// item only logs.
struct DebugMenuServices
{
    std::function<void()> deauthenticateServer;
};

// The developer menu laid over the kingdom, village and board scenes: a title row top right,
// the version bottom right, and seven pages of text items of which one shows when expanded.
// Its menus take touches before every other listener. Main thread only.
class DebugMenu
{
public:
    static constexpr std::int32_t kServerConnectionItemId = 5003;
    static constexpr std::int32_t kBoardDebugInfoItemId = 5004;
    static constexpr int kTouchPriority = -2147483647 - 1;
    static constexpr int kRootZOrder = 2147483647;

    // Built by the first call; never null.
    static DebugMenu* GetInstance();
    static bool IsBuilt() { return spInstance != nullptr; }
    static void Destroy();
    // Whether scenes get the menu laid over them; a player's run goes without it.
    static void SetAttachingToScenes(bool attaching);
    static bool IsAttachingToScenes();
    static void SetServices(DebugMenuServices services);
    static const DebugMenuServices& GetServices();

    // Moves the root node into the scene, above everything else, and picks the scene's page.
    void AttachToScene(KVScene* scene);
    engine::Node* GetRootNode() const { return mpRootNode; }

    // Rewrites the board item's text from the running board scene's board.
    void refreshBoardDebugInfo();
    // The board item's text for a board.
    static std::string BuildBoardDebugText(const Board& board);

    void toggleMenu(engine::Ref* sender);
    void nextPage(engine::Ref* sender);
    void previousPage(engine::Ref* sender);
    void toggleHUD(engine::Ref* sender);

    bool IsExpanded() const { return mbExpanded; }
    std::int32_t GetCurrentPage() const { return miCurrentPage; }
    bool IsZOrderToolEnabled() const { return mbZOrderToolEnabled; }
    const std::vector<engine::Menu*>& GetPages() const { return mvPages; }
    engine::MenuItemFont* GetItemById(std::int32_t id) const;
    engine::MenuItemFont* GetVersionLabel() const { return mpVersionLabel; }
    engine::Menu* GetControlsMenu() const { return mpControlsMenu; }
    engine::MenuItemFont* GetTitleItem() const { return mpTitleItem; }
    engine::MenuItemFont* GetNextPageItem() const { return mpNextPageItem; }
    engine::MenuItemFont* GetPreviousPageItem() const { return mpPreviousPageItem; }
    engine::MenuItemFont* GetToggleHUDItem() const { return mpToggleHUDItem; }

    void addPage(const std::string& title, const std::vector<DebugMenuItem>& items);
    void showPage(std::int32_t index);
    void showPageByTitle(const std::string& title);

    // Page 0.
    void goToVillage(std::int32_t villageId);
    void goToKingdom();
    void tryToPreparePhoto();
    void tryToBuildNextCastle();
    // Page 1.
    void constructNextBuilding();
    void constructCurrentVillage();
    void collectAllBonuses();
    void closeCurrentVillage();
    void openCurrentVillage();
    void addResources(std::int32_t amount);
    void resetResources();
    void speedUpDailyReward();
    void collectRandomCollectionItem();
    void enableGatheringBoost();
    void disableGatheringBoost();
    void unlockAllCrests();
    void addRunes();
    // Page 2.
    void autoplayBoard();
    // Page 3.
    void setGermanUser();
    void toggleZOrderDebugTool();
    void hideUI();
    void changeToNextLanguage();
    void changePlayerSex();
    void changeInfluencePoints(float delta);
    void wipeout();
    void showLatestWhatsNewPopup();
    void showStartEndGamePopup();
    // Page 4.
    void notificationsStatus();
    void notificationsScheduleLocal();
    void facebookStatus();
    void facebookLogIn();
    void facebookLogOut();
    void gameCenterStatus();
    void gameCenterShowLeaderboards();
    void gameCenterAuthenticate();
    void gameCenterSendTimestampToDefaultLeaderboard();
    void playGamesStatus();
    void playGamesShowLeaderboards();
    void playGamesShowAchievements();
    void playGamesAuthenticate();
    void playGamesDeauthenticate();
    void serverAuthenticate();
    void serverDeauthenticate();
    void serverRefreshEverything();
    void serverRewindMessengers();
    void serverToggleConnection();
    void socialShowLeaderboards();
    // Page 5.
    void clearSave();
    void clearCloudSave();
    void clearProfile();
    void cloudStatus();
    // Page 6.
    void printAdvertisingIdentifier();
    void openAdDebugScreen();

private:
    DebugMenu();
    ~DebugMenu();
    DebugMenu(const DebugMenu&) = delete;
    DebugMenu& operator=(const DebugMenu&) = delete;

    void setTouchPriority(engine::Menu* menu, int priority);
    void updateTitle();
    // Undoes "Hide UI" once; nothing when nothing is hidden.
    void restoreUI();
    // Whether the root node hangs in the running scene: otherwise its items are invisible.
    bool isInRunningScene() const;

    std::vector<DebugMenuItem> sceneItems();
    std::vector<DebugMenuItem> villageItems();
    std::vector<DebugMenuItem> boardItems();
    std::vector<DebugMenuItem> generalItems();
    std::vector<DebugMenuItem> socialItems();
    std::vector<DebugMenuItem> saveItems();
    std::vector<DebugMenuItem> deviceItems();
    // Wipes through `wipe` under the clouds, then starts over from the main menu.
    void restartAfter(const char* title, std::function<bool()> wipe);

    static DebugMenu* spInstance;

    engine::EventDispatcher* mpEventDispatcher = nullptr; // retained
    bool mbExpanded = false;
    std::int32_t miCurrentPage = 0;
    std::map<engine::Menu*, std::string> mmPageTitles;
    std::map<std::string, std::int32_t> mmPageIndices;
    std::map<std::int32_t, engine::MenuItemFont*> mmItemsById;
    engine::Node* mpRootNode = nullptr; // retained
    engine::MenuItemFont* mpVersionLabel = nullptr;
    engine::Menu* mpControlsMenu = nullptr;
    engine::MenuItemFont* mpTitleItem = nullptr;
    engine::MenuItemFont* mpNextPageItem = nullptr;
    engine::MenuItemFont* mpPreviousPageItem = nullptr;
    engine::MenuItemFont* mpToggleHUDItem = nullptr;
    std::vector<engine::Menu*> mvPages;
    std::map<engine::Menu*, engine::EventListenerTouchOneByOne*> mmTouchListeners;
    bool mbZOrderToolEnabled = false;
    // What "Hide UI" leaves until the next touch: its listener and the scene it hid (retained,
    // so that a replaced scene is told apart from the running one); null when none.
    engine::EventListenerTouchOneByOne* mpRestoreListener = nullptr;
    KVScene* mpHiddenScene = nullptr;
};
