/*
 * Lays out the shared log-in prompt and drives its log-in cycle. A press on the log-in button
 * locks the prompt, asks the scene for the loading popup and waits for the event that it has
 * opened; only then does the prompt listen to SocialManager and call the subclass's StartCycle. A
 * status report leads to OnCycleEnded, which closes both popups and passes the result of LoggedIn
 * to the opener. The close button runs the other callback instead. The wait and the status
 * listener both capture the prompt, so the destructor withdraws them.
 */
#include "Shop/LoginPromptPopup.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/SocialManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/LoadingPopupData.h"

#include "base/Macros.h"
#include "scene/Menu.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

using engine::Vec2;

namespace {

const engine::Color3B kTextColour(110, 77, 56);
const engine::Color3B kHeadingColour(243, 231, 217);
constexpr int kTextStyle = 2;
constexpr int kHeadingStyle = 7;

} // namespace

LoginPromptPopup::LoginPromptPopup(KVScene* scene, KVPopupType type, std::function<void(bool)> loggedInCallback,
                                   std::function<void()> closedCallback)
    : KVPopup(scene, type), mLoggedInCallback(std::move(loggedInCallback)), mClosedCallback(std::move(closedCallback))
{
}

LoginPromptPopup::~LoginPromptPopup()
{
    // A prompt that goes during its cycle is never told of the end.
    if (SocialManager* social = SocialManager::getInstance())
        social->removeStatusListener(this);
    // Still set only if the loading popup's opening was never seen. The wait is deleted only when
    // unregistering it returns true.
    if (mpOpenedWait != nullptr && unregisterFromAllEvents(mpOpenedWait))
        delete mpOpenedWait;
}

bool LoginPromptPopup::initWithLook(const Look& look)
{
    if (!KVPopup::init())
        return false;
    // The look is not kept after this call, so the wait text is resolved now for a later press.
    msWaitText = LocalisationManager::Localised(look.wait);

    float headerWidth = 0;
    // A header that widens the popup must be measured before the text label is made, because its
    // width sets where the lines wrap. Any other header is made further down, once the background
    // exists.
    if (look.headerWidens)
    {
        mpHeaderLabel = LocalisationManager::MakeLabel(LocalisationManager::Localised(look.header), kHeadingStyle);
        if (mpHeaderLabel == nullptr)
            return false;
        headerWidth = mpHeaderLabel->getContentSize().width;
    }

    mpLoginButton = KVButton::create(look.buttonStyle, "", LocalisationManager::Localised(look.button),
                                     [this](engine::Ref*) { onLoginClicked(); }, kMinWidth);
    // A header 400.7 wide gives lines of 400; a narrower one, or one that does not widen the
    // popup, leaves them at 348.
    const auto lineWidth = static_cast<unsigned int>(std::max(kMinWidth, std::trunc(headerWidth)));
    mpTextLabel = LocalisationManager::MakeLabel(LocalisationManager::Localised(look.text), kTextStyle,
                                                 engine::TextHAlignment::CENTER, lineWidth);
    if (mpLoginButton == nullptr || mpTextLabel == nullptr)
        return false;
    mpTextLabel->setColor(kTextColour);

    const float buttonHeight = mpLoginButton->getContentSize().height;
    const float textHeight = mpTextLabel->getContentSize().height;
    const float contentWidth = std::max(mpLoginButton->getContentSize().width, mpTextLabel->getContentSize().width);
    const float contentHeight = buttonHeight + kButtonGap + textHeight;
    // With a button of 348 x 60 and a text of 340 x 50 the content is 348 x 120 and the popup 408
    // x 235; a widening header of 400 makes it 460 wide.
    const engine::Size size(std::max(contentWidth, headerWidth) + kSideRoom, contentHeight + kTopRoom);
    setContentSize(size);

    // The menu sits at the content node's origin, so the button's position is in the same
    // coordinates as the text above it.
    mpLoginMenu = engine::Menu::create();
    mpLoginMenu->setAnchorPoint(Vec2::ZERO);
    mpLoginMenu->setPosition(Vec2::ZERO);
    mpLoginButton->setAnchorPoint(Vec2(0.5f, 0));
    mpLoginButton->setPosition(Vec2(contentWidth / 2, 0));
    mpLoginMenu->addChild(mpLoginButton);

    mpTextLabel->setAnchorPoint(Vec2(0.5f, 0));
    mpTextLabel->setPosition(Vec2(contentWidth / 2, buttonHeight + kButtonGap));

    // In a popup 235 high the content's centre lands at (235 - 55) / 2 = 90, so content 120 high
    // reaches from 30 to 150 and leaves 85 above it for the title.
    mpContentNode = engine::Node::create();
    mpContentNode->setContentSize(engine::Size(contentWidth, contentHeight));
    mpContentNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Below the middle, clear of the title strip.
    mpContentNode->setPosition(Vec2(size.width / 2, (size.height - kHeaderLift) / 2));
    mpContentNode->addChild(mpLoginMenu);
    mpContentNode->addChild(mpTextLabel);
    addChild(mpContentNode, 3);

    const Vec2 middle(size.width / 2, size.height / 2);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (mpFrame != nullptr)
    {
        mpFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
        mpFrame->setPosition(middle);
        addChild(mpFrame, 0);
    }
    // Unlike the frame, the background is required, since its top row carries the title.
    mpBackground = KVGUIBackground::create(engine::Size(size.width - 40, size.height - 40), true);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpBackground->setPosition(middle);
    addChild(mpBackground, 1);

    if (mpHeaderLabel == nullptr)
        mpHeaderLabel = LocalisationManager::MakeLabel(LocalisationManager::Localised(look.header), kHeadingStyle);
    if (mpHeaderLabel == nullptr)
        return false;
    mpHeaderLabel->setColor(kHeadingColour);
    if (KVScaleBar* title = mpBackground->GetTopRow())
    {
        const engine::Size bar = title->getContentSize();
        mpHeaderLabel->setPosition(Vec2(bar.width / 2, bar.height / 2));
        title->addChild(mpHeaderLabel);
    }

    mpCloseMenu = engine::Menu::create();
    mpCloseMenu->setAnchorPoint(Vec2::ZERO);
    mpCloseMenu->setPosition(Vec2::ZERO);
    addChild(mpCloseMenu, 4);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->SetCallbackWithSound([this](engine::Ref*) { onCloseClicked(); });
        mpCloseMenu->addChild(mpCloseButton);
    }
    // Done last, as it needs both the finished title and the close button.
    FitTitleBesideCloseButton(mpHeaderLabel, mpCloseButton);
    return true;
}

// The menus are null until initWithLook has made them, hence the checks.
void LoginPromptPopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    if (mpLoginMenu != nullptr)
        mpLoginMenu->setEnabled(interactive);
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
}

void LoginPromptPopup::onLoginClicked()
{
    // Locked before the loading popup is requested, so a second press cannot start another cycle
    // meanwhile.
    SetInteractive(false);
    const bool popupResult =
        mpScene != nullptr &&
        mpScene->TryToAddPopup(KVPopupTypeLoading, new LoadingPopupData(msWaitText, nullptr, false, true), true);
    ENGINE_ASSERT(popupResult && "popupResult");
    if (!popupResult || mpOpenedWait != nullptr)
        return;
    // The cycle's log-in view must come over the loading popup, so it starts once that is open.
    mpOpenedWait = runOnEvent(kMRWEventPopupOpened, [this](const MRWEvent& event) {
        const auto* mrwData = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        // Another popup's opening is not ours to act on: keep waiting.
        if (mrwData == nullptr || mrwData->GetValue() == nullptr ||
            mrwData->GetValue()->GetPopupType() != KVPopupTypeLoading)
            return false;
        // Forgotten before the cycle starts: should the cycle end at once and take the prompt with
        // it, the destructor must not unregister the wait that is still running here.
        mpOpenedWait = nullptr;
        if (SocialManager* social = SocialManager::getInstance())
        {
            // Registered ahead of StartCycle so that a report sent during the start is not missed.
            // Whatever the status says, it ends the cycle; the outcome is read from LoggedIn
            // instead.
            social->addStatusListener(this, [this](SocialStatus) { OnCycleEnded(); });
            StartCycle();
        }
        else
        {
            // Without a social manager no report can come, so the prompt finishes straight away
            // and still answers its opener.
            OnCycleEnded();
        }
        return true;
    });
}

void LoginPromptPopup::OnCycleEnded()
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(KVPopupTypeLoading);
    // The close may end the popup's life: the callback is kept aside first.
    const std::function<void(bool)> loggedIn = mLoggedInCallback;
    const bool result = LoggedIn();
    // Holds the prompt through the close and the opener's callback, so it is not destroyed while
    // this method still runs.
    retain();
    ClosePopup();
    if (loggedIn)
        loggedIn(result);
    release();
}

void LoginPromptPopup::onCloseClicked()
{
    // Taken to a local because closing may destroy the prompt and its members. The log-in callback
    // is not run on this path.
    const std::function<void()> closed = mClosedCallback;
    ClosePopup();
    if (closed)
        closed();
}
