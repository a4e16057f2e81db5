/*
 * Builds a row of share buttons and reports how a share ended. Creation sizes the popup by its
 * title, then adds a button for each usable network, and fails when none is left. A button's
 * callback passes its service to StartShare, which hands ShareCommand a completion function
 * guarded by mpAlive. The answer reaches ShareCallback, which shows a message whose closing
 * function depends on the scene alone, not on this popup.
 */
#include "Shop/SharePopup.h"

#include "Foundation/LocalisationManager.h"
#include "Online/InstagramManager.h"
#include "Online/ShareCommand.h"
#include "Online/TwitterManager.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <functional>

using engine::Vec2;
using marrowick::korvalle::social::ShareCommand;

namespace {

const engine::Color3B kHeadingColour(243, 231, 217);
constexpr int kTitleStyle = 7;
constexpr float kSelectedScale = 0.8f;
// The share of the free height that lies below the buttons; the larger rest stays above them,
// towards the heading.
constexpr float kRowHeightShare = 0.33f;

// Makes two sprites from one frame because a node can have only one parent. Returns null when the
// frame cannot be loaded. The zero anchor makes a button's position its lower left corner, which
// the row's layout in init counts on.
engine::MenuItemSprite* serviceButton(const char* frame, const std::function<void()>& callback)
{
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(frame);
    if (normal == nullptr || selected == nullptr)
        return nullptr;
    selected->setScale(kSelectedScale);
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(normal, selected, [callback](engine::Ref*) { callback(); });
    if (button != nullptr)
        button->setAnchorPoint(Vec2::ZERO);
    return button;
}

} // namespace

void SharePopup::Register()
{
    // The arguments are the scene and then the share type, with exactly these types; any_cast
    // throws on another one.
    KVPopupFactory::SetCreateFunction("SharePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<std::int32_t>(arguments.at(1)));
    });
}

SharePopup* SharePopup::create(KVScene* scene, int shareType)
{
    auto* popup = new SharePopup(scene, shareType);
    return Created(popup, popup->init());
}

bool SharePopup::init()
{
    if (!KVPopup::init())
        return false;
    // Made first, since its width decides how wide everything else is.
    mpTitle = LocalisationManager::MakeLabel(
        LocalisationManager::Localised(meShareType == 1 ? "share_kingdom" : "share_village"), kTitleStyle);
    if (mpTitle == nullptr)
        return false;
    // A title 300 wide would need 364 and gets the minimum of 440; one 400 wide gets 464.
    const engine::Size size(std::max(mpTitle->getContentSize().width + kTitleMargin, kMinWidth), kHeight);
    setContentSize(size);

    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    KVGUIBackground* background = KVGUIBackground::create(engine::Size(size.width - 32, size.height - 32), true);
    if (background == nullptr)
        return false;
    const engine::Size inner = background->getContentSize();
    background->setPosition(Vec2((size.width - inner.width) / 2, (size.height - inner.height) / 2));
    addChild(background);
    mpTitle->setColor(kHeadingColour);
    mpTitle->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (KVScaleBar* heading = background->GetTopRow())
    {
        const engine::Size bar = heading->getContentSize();
        mpTitle->setPosition(Vec2(bar.width / 2, bar.height / 2));
        heading->addChild(mpTitle);
    }

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(Vec2::ZERO);
    mpMenu->setPosition(Vec2::ZERO);
    addChild(mpMenu, 10);
    if (KVButton* close = CreateCloseButton())
    {
        close->setCallback([this](engine::Ref*) { CloseCallback(); });
        mpMenu->addChild(close);
        FitTitleBesideCloseButton(mpTitle, close);
    }

    // A service whose picture is not found is left out, and the others move together. The member
    // pointer lets the three services share this one function.
    const auto add = [this](const char* frame, void (SharePopup::*callback)()) {
        if (engine::MenuItemSprite* button = serviceButton(frame, [this, callback] { (this->*callback)(); }))
            mvServiceButtons.push_back(button);
    };
    add("facebook_btn.png", &SharePopup::FacebookCallback);
    if (TwitterManager::IsSupported())
        add("twitter_btn.png", &SharePopup::TwitterCallback);
    // The platform is asked first, so the manager's instance is not used where Instagram is not
    // supported.
    if (InstagramManager::IsSupported() && InstagramManager::GetInstance()->isInstagramInstalled())
        add("instagram_btn.png", &SharePopup::InstagramCallback);
    // Must come before the layout: front() on an empty vector is undefined.
    if (mvServiceButtons.empty())
        return false;

    // The row is centred as if every button were as wide as the first.
    const auto count = static_cast<float>(mvServiceButtons.size());
    const float firstWidth = mvServiceButtons.front()->getContentSize().width;
    // Three buttons 80 wide in a popup of 440 take 240 + 64 = 304, so the row starts at 68 and the
    // next ones stand at 180 and 292. The last ends at 372, which leaves 68 on the right too.
    float x = (size.width - (firstWidth * count + (count - 1) * kButtonGap)) / 2;
    for (engine::MenuItemSprite* button : mvServiceButtons)
    {
        const engine::Size own = button->getContentSize();
        // A button 80 high stands at (214 - 80) * 0.33, about 44 above the bottom edge.
        button->setPosition(Vec2(x, (size.height - own.height) * kRowHeightShare));
        mpMenu->addChild(button);
        x += own.width + kButtonGap;
    }
    return true;
}

void SharePopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void SharePopup::CloseCallback()
{
    ClosePopup();
}

void SharePopup::FacebookCallback()
{
    StartShare(ShareCommand::kFacebook);
}

void SharePopup::TwitterCallback()
{
    StartShare(ShareCommand::kTwitter);
}

void SharePopup::InstagramCallback()
{
    StartShare(ShareCommand::kInstagram);
}

void SharePopup::StartShare(int service)
{
    // The popup holds the only lasting shared pointer, so this one expires when the popup is
    // destroyed. The completion function must test it before it uses `this`, which may dangle by
    // then.
    std::weak_ptr<bool> alive = mpAlive;
    ShareCommand::Share(
        service,
        [this, alive](bool success) {
            if (!alive.expired())
                ShareCallback(success);
        },
        false);
}

void SharePopup::ShareCallback(bool success)
{
    KVScene* scene = GetScene();
    // Without a scene there is nowhere to show the outcome, and the popup stays as it is.
    if (scene == nullptr)
        return;
    // The scene outlives its popups; this popup may be gone by the time the message closes.
    const std::function<void()> close = [scene, success] {
        // Popups are looked up by type at the moment of closing, because either may have gone in
        // the meantime. The message goes first, then the share popup if the share succeeded.
        if (scene->GetPopupOfType(kMessageType) != nullptr)
            scene->ClosePopupOfType(kMessageType);
        if (success && scene->GetPopupOfType(kType) != nullptr)
            scene->ClosePopupOfType(kType);
    };
    // The same function serves as both of the message's actions, so either way of leaving it has
    // the same effect.
    auto* data = new ConfirmationPopupData(
        LocalisationManager::Localised(success ? "share_success_h" : "share_failed_h"),
        LocalisationManager::Localised(success ? "share_success_t" : "share_failed_t"), close, close,
        LocalisationManager::Localised("ok_button"), false, "");
    scene->TryToAddPopup(kMessageType, data, true);
}
