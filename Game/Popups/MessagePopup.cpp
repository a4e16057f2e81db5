/*
 * Builds modal messages with a title strip, a content node and a single button, sized around
 * whatever they hold. A request enters through create or one of the presets, which hands build a
 * small initialiser; that picks the localisation keys and goes through initWithText or
 * initWithAnimation, and both end in init, where the layout is done. The button leads to OnButton,
 * which runs the stored callback and then hides the popup unless the preset turned that off. Text
 * lookup and label creation fall back to plain values when there is no LocalisationManager.
 */
#include "Popups/MessagePopup.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "Online/SocialManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace {

const engine::Color3B kTitleColour(243, 231, 217);
const engine::Color3B kTextColour(110, 77, 56);
constexpr unsigned int kBarrierLineWidth = 450;
constexpr unsigned int kMessageLineWidth = 350;

// Without a manager the key itself is returned, so the popup shows raw keys instead of failing.
std::string text(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

// The fallback label ignores both style and maxWidth, so long text is not wrapped there and can
// make the popup much wider.
engine::Label* makeLabel(const std::string& value, int style, unsigned int maxWidth)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(value, style, engine::TextHAlignment::CENTER, maxWidth);
    return engine::Label::createWithSystemFont(value, "sans", 20.0f);
}

} // namespace

void MessagePopup::Register()
{
    // any_cast demands the exact stored type: the third argument must be put in as
    // std::function<void()>, since a bare lambda or a nullptr would throw std::bad_any_cast.
    KVPopupFactory::SetCreateFunction("MessagePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<KVPopupType>(arguments.at(1)),
                      std::any_cast<std::function<void()>>(arguments.at(2)));
    });
}

MessagePopup* MessagePopup::create(KVScene* scene, KVPopupType type, const std::function<void()>& callback)
{
    // A new preset needs its own case here as well as its create method; without it, requests
    // through the factory end in the default branch and give null.
    switch (type)
    {
    case KVPopupTypeTutorial1Message: return createTutorial1(scene, callback);
    case KVPopupTypeTutorial2Message: return createTutorial2(scene, callback);
    case KVPopupTypeTutorial3Message: return createTutorial3(scene, callback);
    case KVPopupTypeTutorial4Message: return createTutorial4(scene, callback);
    case KVPopupTypeBarrierMessage: return createBarrier(scene, callback);
    case KVPopupTypeUpdateMessage: return createUpdate(scene, callback);
    case KVPopupTypeCloudOffMessage: return createCloudOff(scene, callback);
    case KVPopupTypeCloudLoginMessage: return createCloudLogin(scene, callback);
    default:
        engine::log("MessagePopup::create: type %d is no message", type);
        return nullptr;
    }
}

// The initialiser runs to its end inside this call, before Created receives its result. That is
// why the presets' lambdas may capture their parameters by reference; keeping an initialiser for
// later would leave those references dangling.
MessagePopup* MessagePopup::build(KVScene* scene, KVPopupType type, const Initialiser& initialiser)
{
    auto* popup = new MessagePopup(scene, type);
    // Set before the initialiser runs, so that a preset such as createUpdate can still switch it
    // off.
    popup->mbCloseOnButton = true;
    return Created(popup, initialiser(popup));
}

MessagePopup* MessagePopup::createTutorial1(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeTutorial1Message, [&](MessagePopup* popup) {
        return popup->initWithAnimation("Animations/tutorial_01.sam", "tut_popup_1_t", "tut_popup_1_h", "ok_button",
                                        callback);
    });
}

MessagePopup* MessagePopup::createTutorial2(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeTutorial2Message, [&](MessagePopup* popup) {
        return popup->initWithAnimation("Animations/tutorial_02.sam", "tut_popup_2_t", "tut_popup_2_h", "ok_button",
                                        callback);
    });
}

MessagePopup* MessagePopup::createTutorial3(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeTutorial3Message, [&](MessagePopup* popup) {
        return popup->initWithAnimation("Animations/tutorial_03.sam", "tut_popup_3_t", "tut_popup_3_h", "ok_button",
                                        callback);
    });
}

MessagePopup* MessagePopup::createTutorial4(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeTutorial4Message, [&](MessagePopup* popup) {
        return popup->initWithAnimation("Animations/tutorial_04.sam", "tut_popup_4_t", "tut_popup_4_h", "ok_button",
                                        callback);
    });
}

MessagePopup* MessagePopup::createBarrier(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeBarrierMessage, [&](MessagePopup* popup) {
        return popup->initWithText("popup_barrier1_t", kBarrierLineWidth, "popup_barrier1_h", "ok_button", callback);
    });
}

MessagePopup* MessagePopup::createUpdate(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeUpdateMessage, [&](MessagePopup* popup) {
        // The player can only leave for the store: the game goes no further.
        popup->mbCloseOnButton = false;
        return popup->initWithText("popup_update_t", kMessageLineWidth, "popup_update_h", "popup_update_b", callback);
    });
}

MessagePopup* MessagePopup::createCloudOff(KVScene* scene, const std::function<void()>& callback)
{
    // Asked once, so the text and the title come from the same pair of keys.
    const bool playGames = SocialManager::IsPlayGamesSupported();
    return build(scene, KVPopupTypeCloudOffMessage, [&](MessagePopup* popup) {
        return popup->initWithText(playGames ? "gpgs_off_t2" : "cloud_off_t2", kMessageLineWidth,
                                   playGames ? "gpgs_off_h" : "cloud_off_h", "ok_button", callback);
    });
}

MessagePopup* MessagePopup::createCloudLogin(KVScene* scene, const std::function<void()>& callback)
{
    return build(scene, KVPopupTypeCloudLoginMessage, [&](MessagePopup* popup) {
        return popup->initWithText("gpg_save_login_t", kMessageLineWidth, "gpg_save_login_h", "ok_button", callback);
    });
}

bool MessagePopup::initWithText(const std::string& textKey, unsigned int maxLineWidth, const std::string& titleKey,
                                const std::string& buttonKey, const std::function<void()>& callback)
{
    mpTextLabel = makeLabel(text(textKey), 2, maxLineWidth);
    if (mpTextLabel == nullptr)
        return false;
    mpTextLabel->setColor(kTextColour);
    return init(titleKey, buttonKey, mpTextLabel, callback);
}

// Stacks the looping animation over its text in one container node and passes that to init as the
// content. The text is wrapped to the animation's width, so the animation has to be loaded and
// measured first.
bool MessagePopup::initWithAnimation(const std::string& animationFile, const std::string& textKey,
                                     const std::string& titleKey, const std::string& buttonKey,
                                     const std::function<void()>& callback)
{
    mpAnimation = SamAnim::SamAnimNode::Create(animationFile);
    if (mpAnimation == nullptr)
    {
        // The message still tells what to do; the picture is only its illustration.
        engine::log("MessagePopup::initWithAnimation: %s could not be loaded, the text is shown alone",
                    animationFile.c_str());
        return initWithText(textKey, kMessageLineWidth, titleKey, buttonKey, callback);
    }
    mpAnimation->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpAnimation->PlaySection("01", true);
    const engine::Size animation = mpAnimation->getContentSize();
    // The clamp to 0 matters because converting a negative float to unsigned is undefined
    // behaviour.
    mpTextLabel = makeLabel(text(textKey), 2, static_cast<unsigned int>(std::max(0.0f, std::floor(animation.width))));
    if (mpTextLabel == nullptr)
        return false;
    mpTextLabel->setColor(kTextColour);
    const engine::Size label = mpTextLabel->getContentSize();

    engine::Node* content = engine::Node::create();
    // Only 90% of the animation's height is counted, so its top reaches past the container. With
    // an animation of 200 x 100 and a label of 180 x 40 the size is 200 x 140, while the animation
    // spans from 50 to 150.
    const engine::Size size(std::max(animation.width, label.width), animation.height * 0.9f + label.height + 10);
    content->setContentSize(size);
    mpTextLabel->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpTextLabel->setPosition(engine::Vec2(size.width / 2, 0));
    content->addChild(mpTextLabel);
    mpAnimation->setPosition(engine::Vec2(size.width / 2, label.height + 10));
    content->addChild(mpAnimation);
    return init(titleKey, buttonKey, content, callback);
}

// Shared last step of every preset. The title label, frame and background are optional and skipped
// when null, but a failed base init, missing content or a missing button makes it return false.
// The callback is copied, so the caller's reference need not outlive the call.
bool MessagePopup::init(const std::string& titleKey, const std::string& buttonKey, engine::Node* content,
                        const std::function<void()>& callback)
{
    if (!KVPopup::init() || content == nullptr)
        return false;
    mpContent = content;
    // The second argument sets the layer whatever the order of adding: frame 0, background 1, menu
    // 3, content 4.
    addChild(mpContent, 4);
    mCallback = callback;

    mpHeaderLabel = makeLabel(text(titleKey), 7, 0);
    if (mpHeaderLabel != nullptr)
        mpHeaderLabel->setColor(kTitleColour);

    mpMenu = engine::Menu::create();
    addChild(mpMenu, 3);
    mpButton = KVButton::create(3, "", text(buttonKey), nullptr, kButtonWidth);
    if (mpButton == nullptr)
        return false;
    mpButton->SetCallbackWithSound([this](engine::Ref*) { OnButton(); });
    mpMenu->addChild(mpButton);

    const engine::Size contentSize = mpContent->getContentSize();
    const engine::Size button = mpButton->getContentSize();
    const float title = mpHeaderLabel != nullptr ? mpHeaderLabel->getContentSize().width : 0.0f;
    // The widest part decides, plus 30 on either side: content 300, button 147 and title 200 give
    // 360.
    const float width = std::max({contentSize.width, button.width, title}) + 60;
    // From the bottom up: 40 margin, the button, a gap of 10, the content, then 105 left for the
    // title strip. A button of 60 and content of 200 give 415, with the content between 110 and
    // 310. The positions set at the end of init repeat the 40 and the 10, so change them together.
    const float height = contentSize.height + 105 + 10 + button.height + 40;
    const engine::Vec2 middle(width / 2, height / 2);

    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", engine::Size(width, height));
    if (mpFrame != nullptr)
    {
        mpFrame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpFrame->setPosition(middle);
        addChild(mpFrame, 0);
    }
    // 40 smaller in both directions and centred alike, which leaves 20 of the frame visible on
    // each side.
    mpBackground = KVGUIBackground::create(engine::Size(width - 40, height - 40), true);
    if (mpBackground != nullptr)
    {
        mpBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpBackground->setPosition(middle);
        addChild(mpBackground, 1);
        KVScaleBar* strip = mpBackground->GetTopRow();
        if (strip != nullptr && mpHeaderLabel != nullptr)
        {
            mpHeaderLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // The label becomes a child of the strip, so this is the strip's own middle, not the
            // popup's.
            mpHeaderLabel->setPosition(
                engine::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
            strip->addChild(mpHeaderLabel);
        }
    }
    // With the menu at the origin, the button's position can be given in the popup's coordinates.
    mpMenu->setPosition(engine::Vec2(0, 0));
    mpButton->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpButton->setPosition(engine::Vec2(width / 2, 40));
    mpContent->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpContent->setPosition(engine::Vec2(width / 2, 40 + button.height + 10));
    setContentSize(engine::Size(width, height));
    return true;
}

// The null checks let it be called before init has made the menu and the button.
void MessagePopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    if (mpButton != nullptr)
        mpButton->setEnabled(interactive);
}

void MessagePopup::OnButton()
{
    // Once closing, a second press runs nothing.
    if (mbRemoveWhenHidden)
        return;
    // The callback may drop the last other reference to this popup; holding one until the end
    // keeps the members read afterwards valid.
    retain();
    if (mCallback)
    {
        // Running a copy keeps the function object alive even if mCallback is replaced or cleared
        // during the call.
        const std::function<void()> callback = mCallback;
        callback();
    }
    // When the flag is off, the popup stays open and each further press runs the callback again.
    if (mbCloseOnButton)
        HidePopup(true, 0.1f);
    release();
}
