#pragma once

#include "Foundation/KVPopupType.h"

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Touch;
}

class KVButton;
class KVScene;

// Base of every popup. A popup belongs to the scene that opened it (through KVScene::TryToAddPopup)
// and tells that scene about its life: opening, shown, hiding, hidden, destroyed. The flags are
// set by the creator before the popup opens and read by the scene.
class KVPopup : public engine::Node
{
public:
    ~KVPopup() override;

    // Opens the popup: non-interactive, visible, then scaled 0.5 -> 1.05 -> 1 over `duration`
    // (0 opens at once at scale 1). Interactive at the end when on top.
    virtual void ShowPopup(float duration);
    // Scales to 0.5 and turns invisible over `duration`; 0 finishes at once and leaves it visible.
    // With `remove` the popup leaves its parent at the end (and is destroyed with it).
    virtual void HidePopup(bool remove, float duration);
    // The popup's own input (menus, tables, buttons).
    virtual void SetInteractive(bool interactive) = 0;
    // The touch-blocking listener's callbacks: the popup claims every touch.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void HandleShowAnimationFinished();
    virtual void HandleHideAnimationFinished();
    // Asks the scene to close the first open popup of this popup's type.
    virtual void ClosePopup();
    // The back key closes a popup that allows it; a popup whose closing carries something the
    // player must not lose answers it as its own button would.
    virtual void CloseFromBackButton(float duration);
    virtual void SetInitialScale();
    virtual engine::FiniteTimeAction* CreateShowAnimationAction(float duration);
    virtual engine::FiniteTimeAction* CreateHideAnimationAction(float duration);

    // On: one touch listener (a second call keeps it), fixed `priority` when not 0, else bound to
    // the popup. Off: the listener is removed.
    void SetTouchBlocking(bool on, int priority);
    // A close button 13 points in from the top-right corner with a 1.7 times larger touch area;
    // the caller adds it and sets its action. Null when the button cannot be made.
    KVButton* CreateCloseButton();
    engine::Vec2 GetCloseButtonPosition() const;
    // Shrinks `title`, a heading anywhere in the tree, about its anchor so that it keeps a small
    // gap left of the drawn `close` button where the two share a height: a long translation would
    // otherwise run under the button. Either may be null; both must share a root.
    static void FitTitleBesideCloseButton(engine::Node* title, const engine::Node* close);
    static bool IsClosableByBackButton(KVPopupType type);

    KVPopupType GetPopupType() const { return meType; }
    KVScene* GetScene() const { return mpScene; }

    bool mbUsesShadowOverlay = false;  // the scene's overlay darkens the screen behind it while open
    bool mbHidesOtherPopups = false;   // while on top, the other open popups are hidden
    bool mbRemoveWhenHidden = false;   // the current hide removes it; also marks it as closing
    bool mbBlocksPopupsBelow = true;   // registering it makes the previous top non-interactive
    std::uint8_t mcShadowOpacity = 128;
    float mfShadowFadeDuration = 0.0f; // 0 shows the overlay at once
    bool mbRegisteredInScene = true;   // cleared by the scene's destructor
    // The scene is going: a popup it made but never showed must not call back later.
    void OnSceneGone();

protected:
    // `scene` may be null: the popup then animates but tells nobody.
    KVPopup(KVScene* scene, KVPopupType type);

    // The end of a popup class's `create`: the popup, autoreleased, when it `initialised`; else it
    // goes at once, telling the scene nothing (it was never registered), and the answer is null.
    template <class Popup>
    static Popup* Created(Popup* popup, bool initialised)
    {
        if (!initialised)
        {
            popup->mbRegisteredInScene = false;
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }

    KVScene* mpScene; // the owner, which outlives it unless it clears mbRegisteredInScene
    KVPopupType meType;

private:
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr; // the dispatcher's
    KVScene* mpTrackingScene = nullptr; // the scene that knows of it, until that scene goes
};
