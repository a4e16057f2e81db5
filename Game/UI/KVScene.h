#pragma once

#include "UI/KVPopupCreation.h"
#include "Foundation/KVPopupType.h"
#include "UI/KVSceneHooks.h"

#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEventListener.h"

#include "events/EventKeyboard.h"
#include "scene/Scene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Event;
class EventListenerKeyboard;
class LayerColor;
}

class BottomMenuBar;
class InAppDefinition;
class KVPopup;
class LandDefinition;
class PopupData;
class TopBar;
class VillageDefinition;

// Base of every game screen. It holds the HUD (bars, popups, the shadow overlay), the open popups
// and the queue of refused popup requests with their admission rules, the scene's share of a
// scene change (events, the save transaction, music and ambient sound) and the back key.
// Main thread only.
class KVScene : public engine::Scene, public MRWEventListener
{
public:
    static constexpr int kShadowOverlayZOrder = 20;
    static constexpr int kBarZOrder = 30;
    static constexpr int kTopBarTag = 774;
    static constexpr int kFirstPopupZOrder = 40;
    static constexpr int kPopupTag = 773;

    ~KVScene() override;

    // Expires with the scene: what waits on the scene holds this, never the scene itself, so that
    // a wait still open when the scene is left cannot keep it alive.
    std::weak_ptr<int> GetLifetime() const { return mpLifetime; }

    // The shadow overlay (hidden) and the back-key listener; false when the scene cannot start.
    bool init() override;
    // Plays the scene's music one frame later.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // The village the scene shows, or null (main menu, kingdom map).
    virtual VillageDefinition* GetVillageDefinition() = 0;
    // The scene's own input (map, menus, board). Off while any popup but a sea loading popup is open.
    virtual void SetInteractive(bool interactive) = 0;

    // Popup life, called by the popups; subclasses extend them and call the base.
    virtual void OnPopupShown(KVPopup* popup);
    virtual void OnPopupHidden(KVPopup* popup);
    virtual void OnPopupWillHide(KVPopup* popup);
    virtual void OnPopupWillOpen(KVPopup* popup);

    // Never consumes an event.
    bool HandleEvent(const MRWEvent& event) override;
    // True when a popup of the type was open (it is now closing).
    virtual bool ClosePopupOfType(KVPopupType type);
    // Hides the first open popup of the type, without the closing side effects; true when one was open.
    bool HidePopupOfType(KVPopupType type);
    void RegisterEvents() override;

    virtual bool AreNotificationsAllowed();
    virtual bool CanShowNotificationType(int bannerType);
    virtual std::string GetActiveVillageDesc();
    // The file name of a fresh screenshot, empty when the scene has none.
    virtual std::string PrepareSceneScreenshot();
    // Subclasses react to the back key (KEY_BACK) with HandleBackButton or their own back action.
    virtual void OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) = 0;
    // True when the key was taken: by the banner queue, or by the top popup.
    virtual bool HandleBackButton();
    // A scene's own veto, asked before every other admission rule.
    virtual bool CanSceneShowPopup(KVPopupType type, PopupData* payload, bool queueIfRefused);
    virtual void onEnterTransitionDidFinishBeforeAchievementCheck();
    virtual void onEnterTransitionDidFinishAfterAchievementCheck();
    // 0 plays nothing.
    virtual int GetSceneMusicId();
    virtual void PlayNextMusicTrack();
    virtual int GetSceneSoundId();

    void PlaySceneMusic();

    // Both keep the first bar; later calls do nothing.
    void CreateTopBar(int mode, VillageDefinition* village);
    void CreateBottomMenuBar(int mode, VillageDefinition* village, LandDefinition* land);

    void ShowShadowOverlay(std::uint8_t opacity);
    void ShowShadowOverlay(std::uint8_t opacity, float duration);
    void HideShadowOverlay();
    void HideShadowOverlay(float duration);
    // Only while exactly one open popup darkens the screen: hides the overlay and forgets its user.
    void ReleaseShadowOverlay(float duration);
    bool IsShadowOverlayVisible() const;
    void SetShadowOverlayVisible(bool visible);
    // A black layer named by its z order; adding one twice or removing a missing one (with a
    // duration) is reported in a message box.
    void AddShadowLayer(std::uint8_t opacity, int zOrder, float duration);
    void RemoveShadowLayer(int zOrder, float duration);

    // Takes the payload over. True when the popup opened, or an open shop took the request.
    // A refused request waits in the queue when `queueIfRefused`, else is dropped.
    bool TryToAddPopup(KVPopupType type, PopupData* payload, bool queueIfRefused);
    bool CanShowPopup(KVPopupType type, PopupData* payload, bool queueIfRefused);
    // Retries the oldest queued request; true when it was taken.
    bool ShowNextQueuedPopup();
    void RegisterOpenedPopup(KVPopup* popup);
    void RemoveOpenedPopup(KVPopup* popup);
    // Every popup made for this scene, shown or not, so none outlives it unwarned.
    void TrackPopup(KVPopup* popup);
    void ForgetPopup(KVPopup* popup);
    bool ClosePopup(KVPopup* popup);
    void CloseAllPopups();
    KVPopup* GetTopPopup() const;
    KVPopup* GetPopupOfType(KVPopupType type) const;
    // On the director's running scene; null or false when it is not a KVScene.
    static KVPopup* GetPopupOfTypeInRunningScene(KVPopupType type);
    static bool IsPopupOpen(KVPopup* popup);
    bool HasOpenPopups() const { return !mvOpenPopups.empty(); }
    int GetOpenPopupsCount() const { return static_cast<int>(mvOpenPopups.size()); }
    // In registration order; the last is on top.
    const std::vector<KVPopup*>& GetOpenPopups() const { return mvOpenPopups; }
    bool IsPopupQueued(KVPopupType type) const;
    bool HasQueuedPopups() const { return !mdQueuedPopups.empty(); }
    // In the order they will open.
    std::vector<KVPopupType> GetQueuedPopupTypes() const;

    // The reaction to a lack of currency.
    void ShowPopupForMoreCurrency(CurrencyType currency);
    // The purchase guard: an under-age player confirms first; without yes the request is dropped.
    void ShowConfirmationPopupForShop(KVPopupType type, PopupData* payload);
    // The same guard in front of a purchase made outside the shop. True when the purchase may go
    // on at once: the offer is paid in game currency or the player is free to pay. Otherwise an
    // offer sold for real money waits for an under-age player's yes, which runs `afterYes`; a no
    // buys nothing and runs `declined`.
    bool ConfirmPurchase(const InAppDefinition* offer, std::function<void()> afterYes,
                         std::function<void()> declined = nullptr);
    // ConfirmPurchase for a popup that sells `offer`: the answer may come after the popup is gone,
    // so the yes acts only on the popup of that type still shown with the same offer.
    template <class Popup>
    bool ConfirmPurchaseFromShown(InAppDefinition* offer, InAppDefinition* (Popup::*shownOffer)() const,
                                  void (Popup::*act)())
    {
        return ConfirmPurchase(offer, [this, offer, shownOffer, act] {
            auto* shown = dynamic_cast<Popup*>(GetPopupOfType(Popup::kType));
            if (shown != nullptr && (shown->*shownOffer)() == offer)
                (shown->*act)();
        });
    }
    // The special offer that follows the experience bonus, then the bonus is over.
    void HandleXPBonusFinished();

    void SetNotificationsAllowed(bool allowed);

    TopBar* GetTopBar() const { return mpTopBar; }
    BottomMenuBar* GetBottomMenuBar() const { return mpBottomMenuBar; }
    engine::Node* GetHudLayer() const { return mpHudLayer; }
    engine::LayerColor* GetShadowOverlay() const { return mpShadowOverlay; }
    int GetShadowOverlayUsers() const { return miShadowOverlayUsers; }
    int GetSceneType() const { return miSceneType; }

    // Where the scene base meets classes built elsewhere; see KVSceneHooks.
    // Binds the members that are set in `hooks`, keeping the others as they were.
    static void SetHooks(KVSceneHooks hooks);
    // Unbinds every member (tests that start over).
    static void ResetHooks();
    static const KVSceneHooks& GetHooks();
    // The creation step of a request, one row per popup type; a type without a row fails.
    static void SetPopupCreator(KVPopupType type, KVPopupCreator creator);
    static void ClearPopupCreators();

    // The int after the scene kind; a board of a caravan or royal quest keeps its ruleset kind here.
    int miSceneValue = 0;
    // Written by the banner queue: a dialog banner is on screen.
    bool mbDialogNotificationShown = false;

protected:
    // 0 main menu, 1 kingdom map, 2 village, 3 farm, 4 mine, 5 sea board; -1 any other.
    explicit KVScene(int sceneType);

private:
    // The age question was answered for a child: real money waits for an adult's yes.
    static bool AsksBeforePaying();
    // The under-age question; each answer closes it first.
    void AskBeforePaying(std::function<void()> yes, std::function<void()> no);

    struct QueuedPopup
    {
        KVPopupType type;
        PopupData* payload; // owned while queued
    };

    bool IsPayloadUsable(KVPopupType type, PopupData* payload) const;
    // Types no rule ever admits: queued, they would stay at the front for good.
    static bool isNeverAdmitted(KVPopupType type);
    bool IsAdmittedByType(KVPopupType type, PopupData* payload) const;
    bool CreateAdmittedPopup(KVPopupType type, PopupData* payload);
    bool IsPayloadQueued(const PopupData* payload) const;
    bool IsClearBelow() const;
    void ShowWhatsNewIfNeeded();
    void TryToPlaySpecialOfferTutorial(KVPopup* closingOffer);

    engine::EventListenerKeyboard* mpKeyboardListener = nullptr; // the dispatcher's, bound to the scene
    TopBar* mpTopBar = nullptr;                                    // a HUD child
    BottomMenuBar* mpBottomMenuBar = nullptr;                      // a HUD child
    engine::Node* mpHudLayer;
    std::vector<KVPopup*> mvOpenPopups; // registration order; the last is on top; HUD children
    std::vector<KVPopup*> mvMadePopups; // alive popups made for this scene
    std::deque<QueuedPopup> mdQueuedPopups;
    engine::LayerColor* mpShadowOverlay = nullptr; // a HUD child
    int miShadowOverlayUsers = 0;
    bool mbNotificationsAllowed = false;
    int miPendingHides = 0;
    int miSceneType;
    std::shared_ptr<int> mpLifetime = std::make_shared<int>(0);
};
