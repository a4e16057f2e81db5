#pragma once

#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEventListener.h"

#include "math/Vec2.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class MenuItemSprite;
class Node;
class ProgressTimer;
class Rect;
class Ref;
class Sprite;
}

class InAppDefinition;
class KVScaleBar;
class KVScene;
class VillageDefinition;

// One tooltip as the bar hands it over; the texts are keys, resolved when it shows.
struct TopBarTooltip
{
    int id = 0;
    float x = 0, y = 0, width = 0, height = 0; // world space
    std::vector<int> directions;
    std::function<std::string()> header;
    std::function<std::string()> firstLine;
    std::function<std::string()> secondLine;
    engine::Node* extraNode = nullptr; // autoreleased, may be null
};

// What the bar asks of classes built elsewhere. Unset: no tooltips registered, no scene exits,
// villages that allow experience and workers, never in an editing mode.
struct TopBarHooks
{
    std::function<bool(int id)> isTooltipRegistered;
    std::function<void(const TopBarTooltip& tooltip)> registerTooltip;
    std::function<void(int id)> unregisterTooltip;

    std::function<bool(VillageDefinition* village)> allowsExperience;
    std::function<bool(VillageDefinition* village)> allowsWorkers;
    std::function<bool(KVScene* villageScene)> isVillageEditing;
    std::function<void(KVScene* villageScene)> saveVillage;
    // The profile's experience pool by default; answers 0 to 3 as the profile does.
    std::function<int(float step)> advanceExperience;

    // Scene exits; the builders return the transition to run.
    std::function<bool(KVScene* scene)> isBoardScene;
    std::function<bool(KVScene* scene)> isVillageScene;
    std::function<bool(KVScene* scene)> isKingdomScene;
    std::function<bool()> isPlayerOnCaravan;
    std::function<int(KVScene* boardScene)> getRulesetKind;
    std::function<void(KVScene* boardScene)> showBoardFinishedPopup;
    std::function<void(KVScene* boardScene, bool, bool, bool)> finishBoard;
    std::function<void(KVScene* villageScene, bool toMainMenu)> leaveVillage;
    std::function<void(KVScene* kingdomScene)> leaveKingdomToMainMenu;
    std::function<std::vector<InAppDefinition*>()> getUnseenSpecialOffers; // in order

    // Tooltip texts.
    std::function<bool()> isEarlyGame; // one village with a status, village 1 in state 1 or 2
    std::function<bool()> isPortalBuiltInAnyVillage;
    std::function<bool()> isSettlementBuiltInSecondVillage;
    std::function<bool()> isSocialServiceAvailable;
};

// The head-up bar of the kingdom map, the village and the boards. Its six groups live beside it
// in its parent so that each can sit above or below the popups on its own.
class TopBar : public engine::Menu, public MRWEventListener
{
public:
    enum Group
    {
        kBackGroup,
        kRunesGroup,
        kCoinsGroup,
        kWorkersGroup,
        kExperienceGroup,
        kInfluenceGroup,
        kGroupCount
    };
    using ZOrders = std::array<std::int32_t, kGroupCount>;

    static constexpr int kInfluencePointerTag = 12321;
    // The loop that plays while the experience counter counts up.
    static constexpr int kCountSound = 42;
    static constexpr std::uint64_t kXPBonusEvent = 8;

    static TopBar* create(KVScene* scene, VillageDefinition* village, int mode);
    static TopBar* GetCurrent() { return spCurrent; }
    static void SetHooks(TopBarHooks hooks);
    static const TopBarHooks& GetHooks();

    ~TopBar() override;

    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;
    void setVisible(bool visible) override;
    void setParent(engine::Node* parent) override;
    void removeFromParentAndCleanup(bool cleanup) override;
    void update(float dt) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void Refresh(int mask, bool animated);
    // Recorded in the lifecycle log, then passed to the current bar when there is one.
    static void RefreshCurrent(int mask, bool animated);
    void RefreshAll(bool animated) { Refresh(-1, animated); }
    void RefreshCurrency(CurrencyType currency, bool animated);
    void PrepareTooltips();

    engine::Vec2 GetCoinsIconWorldPosition() const;
    engine::Vec2 GetRunesIconWorldPosition() const;
    engine::Vec2 GetInfluenceIconWorldPosition() const;
    engine::Vec2 GetWorkersIconWorldPosition() const;
    engine::Vec2 GetExperienceBarWorldPosition() const;
    float GetExperiencePercentage() const;
    static float GetBoardPanelWidth() { return 351.0f; }
    std::vector<engine::Node*> GetVisibleElements() const;
    // The lowest screen y that the shown elements reach, or `fallback` when none is shown.
    float GetLowestEdge(float fallback) const;

    void SetBackButtonEnabled(bool enabled);
    void LockBackButton();
    void UnlockBackButton();
    bool IsBackButtonLocked() const { return mbBackButtonLocked; }
    // The end of a village: the pool pours into the bar with the back button locked, and once
    // it is empty the end-of-village popup is asked for.
    void StartEndOfVillageMode() { LockBackButton(); }
    void EndEndOfVillageMode() { UnlockBackButton(); }
    bool IsInEndOfVillageMode() const { return mbBackButtonLocked; }
    void PushZOrders(ZOrders zOrders);
    void PopZOrders();
    const ZOrders& GetZOrders() const { return mZOrders; }
    std::size_t GetZOrderStackSize() const { return mdZOrderStack.size(); }
    void AnimateLevelBadge();

    static engine::Sprite* CreateLevelBadge();
    static engine::ProgressTimer* CreateExperienceProgress();

    void ShowInfluencePointer();
    void RemoveInfluencePointer();
    bool HasInfluencePointer() const;
    void HideInfluencePointer();
    void RevealInfluencePointer();

    static void BackCallback(engine::Ref* sender);

    bool IsRefreshPending() const { return mbRefreshPending; }
    int GetMode() const { return miMode; }
    engine::Node* GetGroup(Group group) const { return mGroups[group]; }

    // The parts, for whoever needs to look at them; null where the mode builds none.
    engine::Menu* mpBackMenu = nullptr;
    engine::MenuItemSprite* mpBackButton = nullptr;
    KVScaleBar* mpRunesBar = nullptr;
    engine::Label* mpRunesLabel = nullptr;
    engine::Sprite* mpRunesIcon = nullptr;
    engine::MenuItemSprite* mpRunesPlus = nullptr;
    KVScaleBar* mpInfluenceBar = nullptr;
    engine::Label* mpInfluenceLabel = nullptr;
    engine::Sprite* mpInfluenceIcon = nullptr;
    engine::MenuItemSprite* mpInfluencePlus = nullptr;
    KVScaleBar* mpCoinsBar = nullptr;
    engine::Label* mpCoinsLabel = nullptr;
    engine::Sprite* mpCoinsIcon = nullptr;
    engine::MenuItemSprite* mpCoinsPlus = nullptr;
    KVScaleBar* mpWorkersBar = nullptr;
    engine::Label* mpWorkersLabel = nullptr;
    engine::Sprite* mpWorkersIcon = nullptr;
    KVScaleBar* mpExperienceBar = nullptr;
    engine::Label* mpLevelLabel = nullptr;
    engine::Label* mpExperienceText = nullptr;
    engine::Sprite* mpLevelBadge = nullptr;
    engine::Sprite* mpExperienceFill = nullptr;
    engine::ProgressTimer* mpExperienceProgress = nullptr;
    engine::Label* mpBonusLabel = nullptr;
    engine::Label* mpX2Label = nullptr;
    engine::Sprite* mpBonusStar = nullptr;
    engine::MenuItemSprite* mpExperiencePlus = nullptr;
    engine::MenuItemSprite* mpExperienceGiftPlus = nullptr;

private:
    TopBar(KVScene* scene, VillageDefinition* village, int mode);
    bool initBar();

    // One currency group: bar, icon, label and an optional "+".
    struct CurrencyParts
    {
        engine::Node** group;
        KVScaleBar** bar;
        engine::Label** label;
        engine::Sprite** icon;
        engine::MenuItemSprite** plus;
    };
    bool BuildCurrency(const CurrencyParts& parts, const char* iconName, float x, float y, bool unlocked,
                       const engine::MenuCallback& onPlus);
    void BuildExperience();
    void BuildWorkers();
    void RefreshCurrencyGroup(const CurrencyParts& parts, std::int32_t amount, bool unlocked, bool followInApps,
                              bool animated, int sound, const char* particle, bool* shownNow);
    void ApplyZOrders();
    void UnregisterTooltips();
    void OnShopPlus(int currency, const char* source, bool withSound);
    void OnInfluencePlus();
    void OnExperienceGiftPlus();
    void SetShopPlusEnabled(bool coins, bool runes, bool influence);
    void SwapExperienceBonus(bool active);
    // Where the bonus label ends: just short of the fill.
    float BonusLabelRight() const;
    engine::Node* CreateExperienceTimerNode();
    void FadeInfluencePointer(float duration, std::uint8_t opacity);
    engine::Vec2 WorldPositionOf(engine::Node* node) const;

    static TopBar* spCurrent;

    // The ids 1 to 3 this bar registered. Only the newest bar registers: a scene's bar is made
    // before the scene it replaces lets go of its own.
    std::array<bool, 3> mabTooltipsRegistered{};

    KVScene* mpScene;
    VillageDefinition* mpVillage;
    float mfScreenWidth = 0;
    float mfScreenHeight = 0;
    std::int32_t miCreationLevel = 1;
    bool mbRefreshPending = true;
    bool mbBackButtonLocked = false;
    ZOrders mZOrders{30, 30, 30, 30, 30, 30};
    std::deque<ZOrders> mdZOrderStack;
    std::int32_t miMode;
    std::array<engine::Node*, kGroupCount> mGroups{}; // retained
    std::int32_t miExperienceGift = 100;
};
