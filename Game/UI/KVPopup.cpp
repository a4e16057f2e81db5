/*
 * Runs the life of a popup between its scene, its animations and its touch listener. Showing and
 * hiding both cut off what is running, switch input off, tell the scene and then animate, or
 * finish at once for a duration of 0; the finish handlers post the event and report back to the
 * scene. Two links to the scene are kept, one for a popup that is registered as open and one that
 * lasts from construction until either side goes.
 */
#include "UI/KVPopup.h"

#include "UI/KVButton.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "actions/CallFunc.h"
#include "math/Rect.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr float kCloseButtonInset = 13.0f;
constexpr float kCloseButtonTouchScale = 1.7f;
constexpr float kTitleGap = 6.0f;

// A node's box in the space of `space`, through the world both share.
engine::Rect boxIn(const engine::Node* node, const engine::Node* space)
{
    // The four corners are all converted because a rotated or mirrored node can have any of them
    // outermost. The first corner seeds the limits, so a box far from the origin is not stretched
    // to include zero.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 corners[] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const engine::Vec2 at = space->convertToNodeSpace(node->convertToWorldSpace(corners[i]));
        minX = i == 0 ? at.x : std::min(minX, at.x);
        maxX = i == 0 ? at.x : std::max(maxX, at.x);
        minY = i == 0 ? at.y : std::min(minY, at.y);
        maxY = i == 0 ? at.y : std::max(maxY, at.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

template <typename Event>
void postPopupEvent(const char* name, MRWEventType type, KVPopup* popup)
{
    // The event carries the bare pointer. For the destroyed event it is sent from the base
    // destructor, when the derived part is already gone, so a receiver can use it only to tell
    // which popup went.
    sendEvent(new Event(name, type, new MRWEventData<KVPopup*>(popup)));
}

} // namespace

KVPopup::KVPopup(KVScene* scene, KVPopupType type) : mpScene(scene), meType(type), mpTrackingScene(scene)
{
    if (mpTrackingScene != nullptr)
        mpTrackingScene->TrackPopup(this);
}

void KVPopup::OnSceneGone()
{
    // With both links cut, the destructor makes no call into the scene.
    mbRegisteredInScene = false;
    mpTrackingScene = nullptr;
}

KVPopup::~KVPopup()
{
    // The listener's callbacks capture this popup, so it has to leave the dispatcher before the
    // popup does.
    if (mpTouchListener != nullptr)
        SetTouchBlocking(false, 0);
    if (mbRegisteredInScene && mpScene != nullptr)
    {
        mpScene->RemoveOpenedPopup(this);
        // At shutdown the hub may be gone before the last popups.
        if (MRWEventManager::GetInstance() != nullptr)
            postPopupEvent<MRWEventPopupDestroyed>("MRWEventType::kMRWEventPopupDestroyed", kMRWEventPopupDestroyed, this);
    }
    // This link does not depend on registration, so a popup whose creation failed is forgotten
    // too.
    if (mpTrackingScene != nullptr)
        mpTrackingScene->ForgetPopup(this);
}

void KVPopup::ShowPopup(float duration)
{
    // Also drops the finish callback of an interrupted animation, so a hide cut short by a show
    // does not report itself as hidden.
    stopAllActions();
    SetInteractive(false);
    setVisible(true);
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);
    if (duration == 0.0f)
    {
        // Here the finish handler runs inside this call, so the scene hears of the opening before
        // ShowPopup returns.
        HandleShowAnimationFinished();
        setScale(1.0f);
        return;
    }
    SetInitialScale();
    runAction(engine::Sequence::create(CreateShowAnimationAction(duration),
                                       engine::CallFunc::create([this] { HandleShowAnimationFinished(); })));
}

void KVPopup::HidePopup(bool remove, float duration)
{
    stopAllActions();
    SetInteractive(false);
    // Set before the scene is told, so that the scene can already see whether this hide is a
    // closing.
    mbRemoveWhenHidden = remove;
    if (mpScene != nullptr)
        mpScene->OnPopupWillHide(this);
    if (duration == 0.0f)
    {
        HandleHideAnimationFinished();
        return;
    }
    // The visibility step flips the current state, so it counts on a popup that is visible when
    // the hide starts. It comes before the handler, which finds the popup already invisible.
    runAction(engine::Sequence::create(CreateHideAnimationAction(duration), engine::ToggleVisibility::create(),
                                       engine::CallFunc::create([this] { HandleHideAnimationFinished(); })));
}

bool KVPopup::onTouchBegan(engine::Touch*, engine::Event*)
{
    return true;
}

void KVPopup::onTouchEnded(engine::Touch*, engine::Event*) {}

void KVPopup::HandleShowAnimationFinished()
{
    // A popup still marked as closing gets no input here. The mark is then cleared, so that the
    // next show starts without it.
    if (!mbRemoveWhenHidden)
        SetInteractive(true);
    mbRemoveWhenHidden = false;
    if (mpScene != nullptr)
        mpScene->OnPopupShown(this);
    postPopupEvent<MRWEventPopupOpened>("MRWEventType::kMRWEventPopupOpened", kMRWEventPopupOpened, this);
}

void KVPopup::HandleHideAnimationFinished()
{
    // Without a scene a hide ends with the animation: no closed event is posted and nobody is
    // asked to remove the popup.
    if (mpScene == nullptr)
        return;
    postPopupEvent<MRWEventPopupClosed>("MRWEventType::kMRWEventPopupClosed", kMRWEventPopupClosed, this);
    // Comes last because the scene may remove the popup in this call; no member may be touched
    // after it.
    mpScene->OnPopupHidden(this);
}

void KVPopup::ClosePopup()
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(meType);
}

void KVPopup::SetInitialScale()
{
    setScale(0.5f);
}

engine::FiniteTimeAction* KVPopup::CreateShowAnimationAction(float duration)
{
    return engine::Sequence::create(engine::ScaleTo::create(duration / 2, 1.05f),
                                    engine::ScaleTo::create(duration / 2, 1.0f));
}

engine::FiniteTimeAction* KVPopup::CreateHideAnimationAction(float duration)
{
    return engine::ScaleTo::create(duration, 0.5f);
}

void KVPopup::SetTouchBlocking(bool on, int priority)
{
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* dispatcher = director != nullptr ? director->getEventDispatcher() : nullptr;
    if (dispatcher == nullptr)
        return;
    if (on && mpTouchListener == nullptr)
    {
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        // A claimed touch goes no further: nothing under the popup hears it.
        mpTouchListener->setConsumesTouches(true);
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return onTouchBegan(touch, event);
        };
        mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
            onTouchEnded(touch, event);
        };
        if (priority != 0)
            dispatcher->addListenerWithFixedPriority(mpTouchListener, priority);
        else
            dispatcher->addListenerForNode(mpTouchListener, this);
    }
    else if (!on && mpTouchListener != nullptr)
    {
        dispatcher->removeListener(mpTouchListener);
        mpTouchListener = nullptr;
    }
}

KVButton* KVPopup::CreateCloseButton()
{
    KVButton* button = KVButton::create(4, "x_icon.png", "", nullptr, 0);
    if (button == nullptr)
        return nullptr;
    // A button of 40 by 40 gets a touch area of 68 by 68.
    button->SetButtonSize(button->getContentSize() * kCloseButtonTouchScale);
    button->setPosition(GetCloseButtonPosition());
    return button;
}

engine::Vec2 KVPopup::GetCloseButtonPosition() const
{
    const engine::Size& size = getContentSize();
    return engine::Vec2(size.width - kCloseButtonInset, size.height - kCloseButtonInset);
}

void KVPopup::FitTitleBesideCloseButton(engine::Node* title, const engine::Node* close)
{
    if (title == nullptr || close == nullptr || title->getParent() == nullptr)
        return;
    const engine::Node* space = title->getParent();
    // Both boxes are taken in the space of the title's parent, since the title and the button may
    // hang from different nodes.
    const engine::Rect own = title->getBoundingBox();
    // The button's own size is its larger touch area; its picture is what a title must clear.
    const auto* made = dynamic_cast<const KVButton*>(close);
    const engine::Node* drawn = made != nullptr ? made->GetNormalBackground() : nullptr;
    const engine::Rect button = boxIn(drawn != nullptr ? drawn : close, space);
    // A title wholly above or below the button cannot run under it, and one without width has
    // nothing to shrink.
    if (own.getMaxY() <= button.getMinY() || own.getMinY() >= button.getMaxY() || own.size.width <= 0)
        return;
    const float limit = button.getMinX() - kTitleGap;
    // Scaling keeps the anchor where it is: a left-aligned title keeps its left edge, a centred one
    // its centre.
    const float anchor = title->getPositionX();
    // Leaves a title that already fits, one whose anchor lies at or beyond the limit, where no
    // positive scale would help, and one that does not reach right of its anchor.
    if (own.getMaxX() <= limit || limit <= anchor || own.getMaxX() <= anchor)
        return;
    // With the anchor at 100, the title's right edge at 260 and the button starting at 226, the
    // limit is 220 and the factor 120 / 160 = 0.75, which brings the edge to 220.
    const float factor = (limit - anchor) / (own.getMaxX() - anchor);
    title->setScaleX(title->getScaleX() * factor);
    title->setScaleY(title->getScaleY() * factor);
}

void KVPopup::CloseFromBackButton(float duration)
{
    HidePopup(true, duration);
}

bool KVPopup::IsClosableByBackButton(KVPopupType type)
{
    // The order of the enum matters: a type placed after the daily reward is closable without
    // being listed, while one up to and including it is closable only if the switch names it.
    if (type > KVPopupTypeDailyReward)
        return true;
    switch (type)
    {
    case KVPopupTypeShop: case KVPopupTypeReserved: case KVPopupTypeEnterField: case KVPopupTypeEnterCave:
    case KVPopupTypeEnterMine: case KVPopupTypeLevelUp: case KVPopupTypeEnterSea: case KVPopupTypeInApps:
    case KVPopupTypePaint: case KVPopupTypeAlmanac: case KVPopupTypeFriendAlmanac: case KVPopupTypeConfirmation:
    case KVPopupTypeInAppConfirmation: case KVPopupTypePassBarrierConfirmation: case KVPopupTypeCoatOfArms:
    case KVPopupTypeOptions: case KVPopupTypeCaravan: case KVPopupTypeTutorial1Message:
    case KVPopupTypeBarrierMessage: case KVPopupTypeTutorial2Message: case KVPopupTypePortal:
    case KVPopupTypeLeaderboard: case KVPopupTypeChooseNewRoyalQuest: case KVPopupTypeLoginToFacebook:
    case KVPopupTypeLoginToPlayGames: case KVPopupTypeBoosterBought: case KVPopupTypeSpecialOffer:
    case KVPopupTypeRateGame: case KVPopupTypeTutorial4Message: case KVPopupTypeTutorial3Message:
    case KVPopupTypeShare: case KVPopupTypeUpdateMessage: case KVPopupTypeSharedContentConfirmation:
    case KVPopupTypeCloudOffMessage: case KVPopupTypeWhatsNew: case KVPopupTypeTradeOffers:
        return true;
    default:
        return false;
    }
}
