#pragma once

#include "Foundation/MRWEventListener.h"

#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
}

class FingerPointer;
class KVPopup;
class KVScene;
class LandDefinition;
class PopupData;
class VillageDefinition;

// What the bar asks of the village, the land, the profile, the challenges, the configuration and
// the popup factory; those connect here. Unset functions read as false, zero or empty.
struct BottomMenuBarHooks
{
    // Village; entity types 1 buildings, 2 workers, 3 tools.
    std::function<int(VillageDefinition* village, int type)> entityCount; // tools: of the board rule set
    std::function<bool(VillageDefinition* village, int type)> hasNewEntityOfType;
    std::function<std::vector<int>(VillageDefinition* village, int type)> buildableEntities;
    std::function<std::vector<int>(VillageDefinition* village)> researchablePuzzles;
    std::function<int(VillageDefinition* village)> villageState;

    // Land save; both refresh the available decorations first.
    std::function<bool(LandDefinition* land)> castleShopAvailable; // decorations to place and the flag
    std::function<bool(LandDefinition* land)> canAffordAnyDecor;

    // Profile.
    std::function<int()> countAlmanacNews; // over the news tabs of the current view
    std::function<bool()> isOnKingdomMap;
    std::function<std::vector<int>()> almanacTabs;
    std::function<bool(int tab)> hasAlmanacTab;
    std::function<bool(int tab, int slot)> almanacTabFlag;
    std::function<bool(int slot)> anyAlmanacTabFlag;
    std::function<void(int tab, int slot, int value)> setAlmanacTabState; // without event
    std::function<bool()> isMarketAvailable;
    std::function<bool()> sharingUnlocked;
    std::function<bool()> inAppsUnlocked;
    std::function<bool()> hasUnseenSpecialOffer;

    // Challenges and configuration.
    std::function<int(int kind, int villageId)> completedChallengeCount;
    std::function<int(int entityId)> entityType;

    // Popup factory: the purchase guard in front of the in-app shop; takes the payload over.
    std::function<bool(KVScene* scene, int type, PopupData* payload)> showConfirmationPopupForShop;

    // A greyed button says what opens it. Buttons: the shop tabs 1 to 5, 6 share, 7 store, and
    // kLessonWaitsForTheBook for any button while a lesson holds the touches for the book; an
    // empty text means there is nothing to say.
    std::function<std::string(VillageDefinition* village, int button)> closedButtonReason;
    std::function<void(const std::string& text, const engine::Vec2& point)> showClosedButtonTip;
};

// A bar button: its activation plays the click sound first.
class BottomBarButtonSprite : public engine::MenuItemSprite
{
public:
    static BottomBarButtonSprite* create(engine::Node* normal, engine::Node* selected,
                                         const engine::MenuCallback& callback);
    void selected() override { engine::MenuItemSprite::selected(); }
    void unselected() override { engine::MenuItemSprite::unselected(); }
};

// The row of icon buttons along the bottom of the kingdom map, the village and the boards. The
// almanac and the store sit in menus of their own beside the bar so that each can be raised over
// open popups. Main thread only.
class BottomMenuBar : public engine::Menu, public MRWEventListener
{
public:
    static constexpr int kBadgeTag = 126;
    static constexpr int kPulsateActionTag = 127;
    static constexpr int kFingerPointerTag = 156;
    static constexpr int kShareChildTag = 1280;

    // Names of the buttons in the pulsation events.
    static constexpr int kCastleBit = 1;
    static constexpr int kBuildingsBit = 2;
    static constexpr int kToolsBit = 4;
    static constexpr int kWorkersBit = 8;
    static constexpr int kAlmanacBit = 64;

    struct ZOrders
    {
        int bar;
        int store;
        int almanac;
    };
    struct ButtonEntry
    {
        BottomBarButtonSprite* button;
        bool pressed;
    };

    // Mode 0 kingdom map, 1 village, 2 board. Null on failure.
    static BottomMenuBar* create(KVScene* scene, VillageDefinition* village, LandDefinition* land, int mode);
    ~BottomMenuBar() override;

    static void SetHooks(BottomMenuBarHooks hooks);
    static const BottomMenuBarHooks& GetHooks();
    // The bar of the running scene, null when there is none.
    static BottomMenuBar* GetCurrent() { return spCurrentBar; }
    // The scene hook that makes the bar; for KVScene::SetHooks.
    static engine::Node* CreateForScene(KVScene* scene, VillageDefinition* village, LandDefinition* land, int mode);

    void UpdateButtonStates();
    void SetEnabled(bool enabled);
    void Show();
    void Hide();
    engine::Vec2 GetAlmanacButtonWorldPosition() const;
    engine::Vec2 GetMarketButtonWorldPosition() const;
    engine::Vec2 GetToolsButtonWorldPosition(const engine::Vec2& anchor) const;
    void RestoreShareButton();
    static engine::Node* GetRunningSceneChildByFixedTag();

    // Guidance.
    void TryToPulsateButtons();
    bool IsAnyButtonPulsating() const;
    bool AlmanacHasNews() const;
    void BoingAllButtons(bool force, bool buildings, bool workers, bool tools, bool almanac, bool almanacFallback);
    bool CheckNewResearchablePuzzles(bool fallback);
    void RecordBuildableEntities();
    void BoingAlmanacButton();
    void SuggestBuyingEntity(int entityId);
    void SuggestBuyingCastle(int entityId);
    void SuggestVisitingMarket();
    void ForceClickingOnAlmanac();
    void RemoveFingerPointer();

    void SetButtonPressed(BottomBarButtonSprite* button, bool on);
    bool IsButtonPressed(const BottomBarButtonSprite* button) const;

    static constexpr int kLessonWaitsForTheBook = 8;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The text a tap on the button gives while it is greyed; empty while it works.
    std::string GetClosedButtonReason(const BottomBarButtonSprite* button) const;

    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;
    void setVisible(bool visible) override;
    void setParent(engine::Node* parent) override;
    void removeFromParentAndCleanup(bool cleanup) override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    static BottomMenuBar* spCurrentBar;
    static const ZOrders skDefaultZOrders;
    static const ZOrders skKeepZOrders;
    static std::set<int> ssKnownBuildableBuildings;
    static std::set<int> ssKnownBuildableTools;
    static std::set<int> ssKnownBuildableWorkers;
    static std::set<int> ssKnownResearchablePuzzles;

    int GetMode() const { return miMode; }
    int GetButtonMask() const { return miButtonMask; }
    int GetShowState() const { return miShowState; }
    int GetSuggestedEntityId() const { return miSuggestedEntityId; }
    ZOrders GetZOrders() const { return {miBarZOrder, miStoreZOrder, miAlmanacZOrder}; }
    const std::vector<ButtonEntry>& GetButtons() const { return mvButtons; }
    engine::Menu* GetAlmanacMenu() const { return mpAlmanacMenu; }
    engine::Menu* GetStoreMenu() const { return mpStoreMenu; }
    BottomBarButtonSprite* GetAlmanacButton() const { return mpAlmanacButton; }
    BottomBarButtonSprite* GetCastleButton() const { return mpCastleButton; }
    BottomBarButtonSprite* GetBuildingsButton() const { return mpBuildingsButton; }
    BottomBarButtonSprite* GetWorkersButton() const { return mpWorkersButton; }
    BottomBarButtonSprite* GetToolsButton() const { return mpToolsButton; }
    BottomBarButtonSprite* GetMarketButton() const { return mpMarketButton; }
    BottomBarButtonSprite* GetShareButton() const { return mpShareButton; }
    BottomBarButtonSprite* GetStoreButton() const { return mpStoreButton; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }
    engine::EventListenerTouchOneByOne* GetTouchListener() const { return mpTouchListener; }

private:
    BottomMenuBar() = default;
    bool init(KVScene* scene, VillageDefinition* village, LandDefinition* land, int mode);

    BottomBarButtonSprite* CreateButton(const char* normal, const char* selected, const engine::MenuCallback& action);
    void OnShopButton(engine::Ref* sender, int tab);
    void OnAlmanacButton(engine::Ref* sender);
    void OnShareButton(engine::Ref* sender);
    void OnStoreButton(engine::Ref* sender);
    void ApplyZOrders();
    void PopButtonMask();
    void PopZOrders();
    void OnPopupWillOpen(KVPopup* popup);
    void OnPopupWillHide(KVPopup* popup);
    void OnPopupDestroyed();
    void UpdateAlmanacBadge(bool on);
    void UpdateStoreBadge();
    void AddNotificationBadge(BottomBarButtonSprite* button);
    static engine::Sprite* CreateNewBadge();
    void StartBadgePulsation(engine::Node* badge, engine::Node* button);
    void StartPulsating(engine::Node* button, int bit);
    void StopPulsating(engine::Node* button, int bit);
    void RunBoing(engine::Node* button, const std::function<void()>& then);
    void PutFingerPointerOnButton(engine::Node* button);
    void RemoveTouchListener();
    void SayTheLessonWaits(engine::Touch* touch);
    ButtonEntry* FindEntry(const engine::Ref* button);

    KVScene* mpScene = nullptr;
    VillageDefinition* mpVillageDefinition = nullptr;
    LandDefinition* mpLandDefinition = nullptr;
    int miButtonMask = -1;
    std::deque<int> mdButtonMaskStack;
    int miSuggestedEntityId = -1;
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    int miBarZOrder = 30;
    int miStoreZOrder = 30;
    int miAlmanacZOrder = 30;
    std::deque<ZOrders> mdZOrderStack;
    int miMode = 0;
    int miShowState = 0;
    BottomBarButtonSprite* mpPressedShopButton = nullptr; // the entry is found through mvButtons
    std::vector<ButtonEntry> mvButtons;
    BottomBarButtonSprite* mpCastleButton = nullptr;
    BottomBarButtonSprite* mpBuildingsButton = nullptr;
    BottomBarButtonSprite* mpToolsButton = nullptr;
    BottomBarButtonSprite* mpWorkersButton = nullptr;
    BottomBarButtonSprite* mpMarketButton = nullptr;
    BottomBarButtonSprite* mpShareButton = nullptr;
    engine::Menu* mpStoreMenu = nullptr; // retained
    BottomBarButtonSprite* mpStoreButton = nullptr;
    engine::Menu* mpAlmanacMenu = nullptr; // retained
    BottomBarButtonSprite* mpAlmanacButton = nullptr;
    FingerPointer* mpFingerPointer = nullptr;
};
