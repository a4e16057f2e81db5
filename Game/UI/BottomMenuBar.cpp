/*
 * Builds and runs the bar of buttons along the bottom of a scene. The almanac and store buttons
 * sit in two menus of their own, which follow the bar as its siblings so that they can be raised
 * above a popup while the bar stays below. Game facts come in through a shared set of hooks, and
 * events drive the rest: HandleEvent reacts to popups, purchases and level-ups by recomputing
 * which buttons are open, pulsing or bouncing. Each popup that opens saves the button mask and
 * z-orders on two stacks, and its hiding pops them again. init has to build the buttons and their
 * states before it registers for events. The guidance part at the end puts a finger on a button
 * and can hold touches for the almanac.
 */
#include "UI/BottomMenuBar.h"

#include "UI/AlmanacPopupData.h"
#include "UI/GUIHelper.h"
#include "UI/InAppPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/SharePopupData.h"
#include "UI/VillageShopPopupData.h"

#include "Config/VillageDefinition.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/PulsateScale.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Foundation/Settings.h"
#include "UI/FingerPointer.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <utility>

using namespace engine;

// The bar built last. init sets it once the bar is complete, and the destructor clears it only
// while it still points to the bar being destroyed.
BottomMenuBar* BottomMenuBar::spCurrentBar = nullptr;
const BottomMenuBar::ZOrders BottomMenuBar::skDefaultZOrders = {30, 30, 30};
const BottomMenuBar::ZOrders BottomMenuBar::skKeepZOrders = {-1, -1, -1};
// The known ids are static, so they outlive a single bar: a bar built for the next scene compares
// against what an earlier one already announced instead of bouncing for the same ids again.
std::set<int> BottomMenuBar::ssKnownBuildableBuildings;
std::set<int> BottomMenuBar::ssKnownBuildableTools;
std::set<int> BottomMenuBar::ssKnownBuildableWorkers;
std::set<int> BottomMenuBar::ssKnownResearchablePuzzles;

namespace {

// The instance is created on the first call, so hooks may be set or read from other static
// initialisers without depending on their order.
BottomMenuBarHooks& hooks()
{
    static BottomMenuBarHooks instance;
    return instance;
}

// Calls a hook if it is set and otherwise yields the default value of its return type: false, 0 or
// an empty list. A bar without hooks therefore shows its hook-dependent buttons closed instead of
// throwing. Args is deduced from both the hook and the arguments, so argument types must match the
// hook's signature exactly; that is why AlmanacHasNews casts the village id to int.
template <typename R, typename... Args>
R ask(const std::function<R(Args...)>& function, Args... args)
{
    return function ? function(args...) : R();
}

constexpr float kFadeDuration = 0.2f;
constexpr float kSlideDuration = 0.4f;
constexpr float kSlideDistance = 150.0f;
constexpr float kSlideRate = 0.3f;

// How much a pulsing button swells and shrinks, as a share of its size.
constexpr float kPulseAmplitude = 0.1f;

// The button is named by one of the bar's bit constants, such as kAlmanacBit, and not by a
// pointer, so a listener needs no access to the bar's members.
void postPulsation(int type, const char* name, int button)
{
    sendEvent(new MRWEvent(name, type, new MRWEventData<int>(button)));
}

void fadeButton(Node* button, std::uint8_t opacity)
{
    button->runAction(EaseSineInOut::create(FadeTo::create(kFadeDuration, opacity)));
}

// The tagged action is the sole record that a node pulses; there is no flag to keep in step with
// it. Null counts as not pulsing, which lets callers pass buttons that the current mode did not
// create.
bool isPulsating(Node* node) { return node != nullptr && node->getActionByTag(BottomMenuBar::kPulsateActionTag) != nullptr; }

Action* createPulsation()
{
    Action* pulsation = CreatePulsateAction(1.0f, kPulseAmplitude, 0.8f);
    // Without the tag neither isPulsating nor stopActionByTag would find the action, and each
    // refresh would stack another pulse on the button.
    pulsation->setTag(BottomMenuBar::kPulsateActionTag);
    return pulsation;
}

std::set<int> asSet(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// True when fresh holds an id that known lacks. A larger set must hold one, so the size test is
// just a shortcut. Known {1, 2} with fresh {2, 3} has equal sizes, but 3 is missing, so the result
// is true; known {1, 2, 3} with fresh {1, 2} gives false, because ids that went away are no news.
bool hasNewId(const std::set<int>& fresh, const std::set<int>& known)
{
    if (fresh.size() > known.size())
        return true;
    return std::any_of(fresh.begin(), fresh.end(), [&known](int id) { return known.count(id) == 0; });
}

} // namespace

// Returns an autoreleased button, or null when the base initialisation fails. The caller must add
// it to a parent or retain it to keep it. The callback is wrapped here, so buttons made this way
// get the click sound without asking for it.
BottomBarButtonSprite* BottomBarButtonSprite::create(Node* normal, Node* selected, const MenuCallback& callback)
{
    auto* button = new BottomBarButtonSprite();
    if (!button->initWithNormalSprite(normal, selected, nullptr, KVButton::CreateMenuCallbackWithSound(callback)))
    {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

void BottomMenuBar::SetHooks(BottomMenuBarHooks newHooks) { hooks() = std::move(newHooks); }

const BottomMenuBarHooks& BottomMenuBar::GetHooks() { return hooks(); }

// Two-step creation: the constructor leaves the members at their defaults and init does the work.
// When init fails the destructor runs on a half-built bar, which is why it tests each menu before
// releasing it.
BottomMenuBar* BottomMenuBar::create(KVScene* scene, VillageDefinition* village, LandDefinition* land, int mode)
{
    auto* bar = new BottomMenuBar();
    if (!bar->init(scene, village, land, mode))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

Node* BottomMenuBar::CreateForScene(KVScene* scene, VillageDefinition* village, LandDefinition* land, int mode)
{
    return create(scene, village, land, mode);
}

BottomBarButtonSprite* BottomMenuBar::CreateButton(const char* normal, const char* selected, const MenuCallback& action)
{
    return BottomBarButtonSprite::create(Sprite::createWithSpriteFrameName(normal),
                                         Sprite::createWithSpriteFrameName(selected), action);
}

// The almanac button is made in every mode. Mode 1 adds four shop buttons, mode 0 the castle
// button, and both add the store and, if allowed, the share button. Members of buttons that were
// not made stay null, so the other methods test them before use.
bool BottomMenuBar::init(KVScene* scene, VillageDefinition* village, LandDefinition* land, int mode)
{
    if (!Menu::init())
        return false;
    mpScene = scene;
    mpVillageDefinition = village;
    mpLandDefinition = land;
    miMode = mode;
    const Settings* settings = Settings::GetInstance();
    // Missing settings count as not allowed, and so does any meCoppaMode other than 1.
    const bool shareAllowed = (mode == 0 || mode == 1) && settings != nullptr && settings->meCoppaMode == 1;

    const Size window = Director::getInstance()->getWinSize();
    setContentSize(Size(window.width, 90.0f));

    mpAlmanacMenu = Menu::create();
    // The menu is not a child of the bar, so the bar keeps a reference of its own until the
    // destructor. setParent later adds the menu to the bar's parent.
    mpAlmanacMenu->retain();
    mpAlmanacButton = CreateButton("almanac_ico_01.png", "almanac_ico_02.png",
                                   [this](Ref* sender) { OnAlmanacButton(sender); });
    mpAlmanacMenu->addChild(mpAlmanacButton);
    // The order of mvButtons matters: the layout below computes positions from the index, and the
    // almanac has to stay at index 0.
    mvButtons.push_back({mpAlmanacButton, false});
    if (ask(hooks().countAlmanacNews) > 0)
        AddNotificationBadge(mpAlmanacButton);

    // The tab is captured by value because the callback runs long after init has returned. The tab
    // number ends up in the popup data that OnShopButton creates.
    const auto addShopButton = [this](const char* normal, const char* selected, int tab) {
        BottomBarButtonSprite* button =
            CreateButton(normal, selected, [this, tab](Ref* sender) { OnShopButton(sender, tab); });
        addChild(button);
        mvButtons.push_back({button, false});
        return button;
    };
    if (mode == 1)
    {
        mpBuildingsButton = addShopButton("menu_ico_buildings_01.png", "menu_ico_buildings_02.png", 1);
        mpWorkersButton = addShopButton("menu_ico_workers_01.png", "menu_ico_workers_02.png", 2);
        mpToolsButton = addShopButton("menu_ico_tools_01.png", "menu_ico_tools_02.png", 3);
        mpMarketButton = addShopButton("menu_ico_market_01.png", "menu_ico_market_02.png", 4);
    }
    else if (mode == 0)
    {
        mpCastleButton = addShopButton("menu_ico_castle_01.png", "menu_ico_castle_02.png", 5);
    }
    if (shareAllowed)
    {
        mpShareButton = CreateButton("menu_ico_share_01.png", "menu_ico_share_02.png",
                                     [this](Ref* sender) { OnShareButton(sender); });
        addChild(mpShareButton);
        mvButtons.push_back({mpShareButton, false});
    }
    if (mode == 0 || mode == 1)
    {
        mpStoreMenu = Menu::create();
        mpStoreMenu->retain();
        mpStoreButton = CreateButton("menu_ico_store_01.png", "menu_ico_store_02.png",
                                     [this](Ref* sender) { OnStoreButton(sender); });
        mpStoreMenu->addChild(mpStoreButton);
        mvButtons.push_back({mpStoreButton, false});
        if (ask(hooks().hasUnseenSpecialOffer) && ask(hooks().inAppsUnlocked))
            AddNotificationBadge(mpStoreButton);
    }

    // Layout for mode 1, whose shop buttons have indices 1 to 4. With the offset of index minus 1
    // they land at 180 and 60 left of the middle, then 60 and 180 right of it, so the row is
    // centred on the window.
    float start = window.width / 2 - 180.0f;
    float step = 120.0f;
    if (mode == 0)
    {
        const Size size = mpAlmanacButton->getContentSize();
        start = mpAlmanacButton->getPositionX() + (1.0f - mpAlmanacButton->getAnchorPoint().x) * size.width + 100.0f;
        step = 100.0f;
    }
    const float width = getContentSize().width;
    // The almanac stands at the left edge, the store at the right, and the share button 100
    // further in than the store. The remaining buttons take start plus a number of steps. That
    // number is computed unsigned, so index 0 would wrap to a huge value; the almanac's own branch
    // keeps it from getting there.
    for (std::size_t i = 0; i < mvButtons.size(); ++i)
    {
        BottomBarButtonSprite* button = mvButtons[i].button;
        const float half = button->getContentSize().width / 2;
        // The almanac pulses when it has news: it stands in by as much as it swells, so that it
        // stays on the screen.
        if (button == mpAlmanacButton)
            button->setPosition(half * (1.0f + kPulseAmplitude), 48.0f);
        else if (button == mpStoreButton)
            button->setPosition(width - half, 48.0f);
        else if (button == mpShareButton)
            button->setPosition(width - half - 100.0f, 48.0f);
        else
            button->setPosition(start + step * static_cast<float>(i + 1 - 2), 45.0f);
    }
    // These badges start hidden, and UpdateButtonStates shows the ones on the buildings, workers
    // and tools buttons when there is something new. The offsets are shares of the button's own
    // size, so the badge keeps its place on art of any size.
    for (const ButtonEntry& entry : mvButtons)
    {
        Sprite* badge = CreateNewBadge();
        if (badge == nullptr)
            continue;
        const Size size = entry.button->getContentSize();
        badge->setPosition(0.2f * size.width, 0.7f * size.height);
        entry.button->addChild(badge, 5);
    }

    // Menu initialisation placed the bar before the side menus existed.
    mpAlmanacMenu->setPosition(getPosition());
    // Modes other than 0 and 1 have no store menu.
    if (mpStoreMenu != nullptr)
        mpStoreMenu->setPosition(getPosition());

    // The states come first because TryToPulsateButtons reads isEnabled to decide which buttons
    // may pulse. Events and spCurrentBar come last, so that no handler or outside caller meets a
    // bar that is still being built.
    UpdateButtonStates();
    ApplyZOrders();
    TryToPulsateButtons();
    RegisterEvents();
    spCurrentBar = this;
    return true;
}

// Unregisters before giving up the menus, so that no event reaches a bar whose parts are gone. The
// touch listener must go too, because its callbacks hold this bar's pointer.
BottomMenuBar::~BottomMenuBar()
{
    mpVillageDefinition = nullptr;
    unregisterFromAllEvents(this);
    if (mpAlmanacMenu != nullptr)
        mpAlmanacMenu->release();
    if (mpStoreMenu != nullptr)
        mpStoreMenu->release();
    RemoveTouchListener();
    // A new scene may have built its bar before the old one is destroyed; clearing without this
    // test would wipe out the newer bar's entry.
    if (spCurrentBar == this)
        spCurrentBar = nullptr;
}

Sprite* BottomMenuBar::CreateNewBadge()
{
    // Null without any art, not even the placeholder; the bar then goes without badges.
    Sprite* badge = Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
    if (badge == nullptr)
        return nullptr;
    badge->setTag(kBadgeTag);
    badge->setVisible(false);
    return badge;
}

// Unlike the badge from CreateNewBadge, this one is visible at once. The offset is taken from the
// almanac button's size for the store's badge as well, so mpAlmanacButton must already exist.
void BottomMenuBar::AddNotificationBadge(BottomBarButtonSprite* button)
{
    Sprite* badge = Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
    if (badge == nullptr)
        return;
    badge->setTag(kBadgeTag);
    const Size size = mpAlmanacButton->getContentSize();
    badge->setPosition(0.3f * size.width, 0.68f * size.height);
    button->addChild(badge, 1);
}

// A badge is a child of its button and so scales along with it. When the button already pulses, a
// pulse on the badge would come on top of that, so it is left alone.
void BottomMenuBar::StartBadgePulsation(Node* badge, Node* button)
{
    if (badge == nullptr || isPulsating(button) || isPulsating(badge))
        return;
    badge->runAction(createPulsation());
}

// The result points into mvButtons and is valid only until an entry is added. Null means the
// object is not one of the bar's buttons.
BottomMenuBar::ButtonEntry* BottomMenuBar::FindEntry(const Ref* button)
{
    for (ButtonEntry& entry : mvButtons)
    {
        if (entry.button == button)
            return &entry;
    }
    return nullptr;
}

bool BottomMenuBar::IsButtonPressed(const BottomBarButtonSprite* button) const
{
    return std::any_of(mvButtons.begin(), mvButtons.end(),
                       [button](const ButtonEntry& entry) { return entry.button == button && entry.pressed; });
}

// Opens a button when its bit is set in miButtonMask and the game also allows it. The mask belongs
// to the open popups, the rest to the hooks, so a popup can close a button but never open one that
// the game keeps shut. The almanac depends on the mask alone. Call this after each change of the
// mask.
void BottomMenuBar::UpdateButtonStates()
{
    const auto apply = [](BottomBarButtonSprite* button, bool enabled) {
        button->setEnabled(enabled);
        fadeButton(button, enabled ? 255 : 100);
    };
    // Castle and buildings can share bit 0x2 because no mode has both buttons. A closed button
    // returns before its badge is touched, so the badge keeps the visibility it had.
    const auto shopButton = [this, &apply](BottomBarButtonSprite* button, int bit, int type) {
        if (button == nullptr)
            return;
        // With a mask of 0x60, as set while a field popup is open, 0x60 & 0x2 is 0, so the
        // buildings button closes however many buildings the hook counts.
        const bool enabled = (miButtonMask & bit) != 0 && ask(hooks().entityCount, mpVillageDefinition, type) > 0;
        apply(button, enabled);
        if (!enabled)
            return;
        Node* badge = button->getChildByTag(kBadgeTag);
        if (badge == nullptr)
            return;
        badge->setVisible(ask(hooks().hasNewEntityOfType, mpVillageDefinition, type));
        StartBadgePulsation(badge, button);
    };
    if (mpCastleButton != nullptr)
        apply(mpCastleButton, (miButtonMask & 0x2) != 0 && ask(hooks().castleShopAvailable, mpLandDefinition));
    shopButton(mpBuildingsButton, 0x2, 1);
    shopButton(mpWorkersButton, 0x8, 2);
    shopButton(mpToolsButton, 0x4, 3);
    if (mpMarketButton != nullptr)
        apply(mpMarketButton, (miButtonMask & 0x10) != 0 && ask(hooks().isMarketAvailable));
    if (mpShareButton != nullptr)
        apply(mpShareButton, (miButtonMask & 0x80) != 0 && ask(hooks().sharingUnlocked));
    if (mpStoreButton != nullptr)
        apply(mpStoreButton, (miButtonMask & 0x20) != 0 && ask(hooks().inAppsUnlocked));
    if (mpAlmanacMenu != nullptr)
        apply(mpAlmanacButton, (miButtonMask & 0x40) != 0);
}

// An empty string means there is nothing to tell: the button is open, absent or greyed by a popup,
// or no hook is set. onTouchBegan lets the touch pass in that case.
std::string BottomMenuBar::GetClosedButtonReason(const BottomBarButtonSprite* button) const
{
    if (button == nullptr || button->isEnabled() || !hooks().closedButtonReason)
        return {};
    struct Closed
    {
        const BottomBarButtonSprite* button;
        int bit;
        int id;
    };
    // Each row holds a button, its mask bit as in UpdateButtonStates, and the id the hook knows it
    // by; keep the bits in step with that method. Rows of buttons that were not made hold null,
    // which cannot match because null was turned away above.
    const Closed closed[] = {{mpBuildingsButton, 0x2, 1}, {mpWorkersButton, 0x8, 2}, {mpToolsButton, 0x4, 3},
                             {mpMarketButton, 0x10, 4},   {mpCastleButton, 0x2, 5},  {mpShareButton, 0x80, 6},
                             {mpStoreButton, 0x20, 7}};
    for (const Closed& entry : closed)
    {
        // A button greyed only while a popup is open has nothing of its own to explain.
        if (entry.button == button)
            return (miButtonMask & entry.bit) != 0 ? hooks().closedButtonReason(mpVillageDefinition, entry.id)
                                                   : std::string();
    }
    return {};
}

// The base menu gets the touch first and takes it for open buttons. What is left may be a tap on a
// closed one, which is answered with the reason it is closed. Returning true then claims the
// touch, so nothing underneath reacts to the same tap.
bool BottomMenuBar::onTouchBegan(Touch* touch, Event* event)
{
    if (Menu::onTouchBegan(touch, event))
        return true;
    if (!isVisible() || !isEnabled() || !isRunning() || !hooks().showClosedButtonTip)
        return false;
    // A node's own flag stays true when a parent is hidden, so the parents have to be asked one by
    // one; otherwise a tap could bring up a tip for a bar that is not on the screen.
    for (Node* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent())
    {
        if (!ancestor->isVisible())
            return false;
    }
    const Vec2 location = touch->getLocation();
    for (BottomBarButtonSprite* button :
         {mpBuildingsButton, mpWorkersButton, mpToolsButton, mpMarketButton, mpCastleButton, mpShareButton})
    {
        // The bounding box is in the parent's coordinates, while the point is converted to the
        // bar's, so the test holds just for direct children of the bar. That is also why the store
        // button, which sits in its own menu, is not in the list.
        if (button == nullptr || !button->isVisible() || button->isEnabled() || button->getParent() != this)
            continue;
        if (!button->getBoundingBox().containsPoint(convertToNodeSpace(location)))
            continue;
        const std::string reason = GetClosedButtonReason(button);
        if (reason.empty())
            return false;
        hooks().showClosedButtonTip(reason, location);
        return true;
    }
    return false;
}

void BottomMenuBar::SetEnabled(bool enabled) { Menu::setEnabled(enabled); }

// Shows a button as held down by swapping its two pictures and shrinking it to 0.8. An entry
// already in the wanted state is skipped, because a second swap would turn the pictures back while
// the flag still said pressed. Null matches no entry, so callers may pass a button the mode lacks.
void BottomMenuBar::SetButtonPressed(BottomBarButtonSprite* button, bool on)
{
    for (ButtonEntry& entry : mvButtons)
    {
        if (entry.button != button || entry.pressed == on)
            continue;
        auto* normal = dynamic_cast<Sprite*>(button->getNormalImage());
        auto* selected = dynamic_cast<Sprite*>(button->getSelectedImage());
        if (normal != nullptr && selected != nullptr)
        {
            // Both frames are read before either picture is replaced; reading the second one after
            // the first replacement would rely on a sprite the button may already have dropped.
            SpriteFrame* normalFrame = normal->getSpriteFrame();
            SpriteFrame* selectedFrame = selected->getSpriteFrame();
            button->setNormalImage(Sprite::createWithSpriteFrame(selectedFrame));
            button->setSelectedImage(Sprite::createWithSpriteFrame(normalFrame));
        }
        entry.pressed = on;
        button->setScale(on ? 0.8f : 1.0f);
    }
}

// Acts as a switch for the shop popup. A tap on a pressed button closes the popup, and a tap on
// another opens it at that button's tab. While the store or almanac popup is open the tap does
// nothing. A sender that is not a bar button just closes the shop.
void BottomMenuBar::OnShopButton(Ref* sender, int tab)
{
    if (mpScene == nullptr || mpScene->GetPopupOfType(KVPopupTypeInApps) != nullptr ||
        mpScene->GetPopupOfType(KVPopupTypeAlmanac) != nullptr)
        return;
    auto* button = dynamic_cast<BottomBarButtonSprite*>(sender);
    if (button == nullptr || IsButtonPressed(button))
    {
        mpScene->ClosePopupOfType(KVPopupTypeShop);
        if (button != nullptr)
            SetButtonPressed(button, false);
        mpPressedShopButton = nullptr;
        return;
    }
    // The suggested entity travels with the popup data; RemoveFingerPointer sets it back to -1. A
    // refused popup leaves the buttons as they were.
    if (!mpScene->TryToAddPopup(KVPopupTypeShop, new VillageShopPopupData(tab, miSuggestedEntityId), false))
        return;
    // The button is pressed only after the popup was accepted. Should an older shop popup hide
    // during that call, OnPopupWillHide releases the shop buttons and clears mpPressedShopButton,
    // which would undo a press made earlier.
    SetButtonPressed(button, true);
    if (mpPressedShopButton != nullptr && mpPressedShopButton != button)
        SetButtonPressed(mpPressedShopButton, false);
    mpPressedShopButton = button;
}

// Whether to open or close is decided by the popup itself and not by the pressed flag, unlike in
// OnStoreButton. The button is pressed in advance and released again if the scene refuses the
// popup.
void BottomMenuBar::OnAlmanacButton(Ref*)
{
    if (mpScene == nullptr || mpAlmanacButton == nullptr)
        return;
    if (mpScene->GetPopupOfType(KVPopupTypeAlmanac) != nullptr)
    {
        mpScene->ClosePopupOfType(KVPopupTypeAlmanac);
        SetButtonPressed(mpAlmanacButton, false);
        return;
    }
    SetButtonPressed(mpAlmanacButton, true);
    if (!mpScene->TryToAddPopup(KVPopupTypeAlmanac, new AlmanacPopupData(nullptr, mpVillageDefinition), false))
        SetButtonPressed(mpAlmanacButton, false);
}

void BottomMenuBar::OnShareButton(Ref*)
{
    if (mpScene != nullptr)
        mpScene->TryToAddPopup(KVPopupTypeShare, new SharePopupData(miMode == 0 ? 1 : 2), false);
}

void BottomMenuBar::OnStoreButton(Ref*)
{
    if (mpScene == nullptr || mpStoreButton == nullptr)
        return;
    if (IsButtonPressed(mpStoreButton))
    {
        mpScene->ClosePopupOfType(KVPopupTypeInApps);
        SetButtonPressed(mpStoreButton, false);
        return;
    }
    // The press must come before the popup opens: OnPopupWillOpen reads this flag and keeps the
    // store button open with mask 0x20 only if it is set. Pressed later, the mask would be 0 and
    // the player could not close the popup with the same button.
    SetButtonPressed(mpStoreButton, true);
    // The hook receives the payload when there is one; without a hook nobody takes it, so it is
    // deleted here. In that case shown stays false and the press is undone.
    auto* payload = new InAppPopupData(3);
    bool shown = false;
    if (hooks().showConfirmationPopupForShop)
        shown = hooks().showConfirmationPopupForShop(mpScene, KVPopupTypeInApps, payload);
    else
        delete payload;
    if (!shown)
        SetButtonPressed(mpStoreButton, false);
}

// Writes the three stored z-orders to the nodes. A node with a parent is reordered through it,
// while one without just keeps the value, which setParent hands on when the node is added. The
// share button takes the store's value, but being a child of the bar it is sorted among the bar's
// own children.
void BottomMenuBar::ApplyZOrders()
{
    if (getParent() != nullptr)
        getParent()->reorderChild(this, miBarZOrder);
    else
        setLocalZOrder(miBarZOrder);
    const auto place = [](Node* node, int z) {
        if (node == nullptr)
            return;
        if (node->getParent() != nullptr)
            node->getParent()->reorderChild(node, z);
        else
            node->setLocalZOrder(z);
    };
    place(mpStoreMenu, miStoreZOrder);
    place(mpShareButton, miStoreZOrder);
    place(mpAlmanacMenu, miAlmanacZOrder);
}

// With nothing saved the current mask stays, so a popup that hides without having been recorded on
// opening cannot empty the stack past its end.
void BottomMenuBar::PopButtonMask()
{
    if (mdButtonMaskStack.empty())
        return;
    miButtonMask = mdButtonMaskStack.back();
    mdButtonMaskStack.pop_back();
    UpdateButtonStates();
}

void BottomMenuBar::PopZOrders()
{
    if (mdZOrderStack.empty())
        return;
    const ZOrders last = mdZOrderStack.back();
    mdZOrderStack.pop_back();
    miBarZOrder = last.bar;
    miStoreZOrder = last.store;
    miAlmanacZOrder = last.almanac;
    ApplyZOrders();
}

// Chooses which buttons stay usable while the popup is open and saves the former state for
// OnPopupWillHide. For example, an almanac popup at z 50 gives mask 0x40 and puts the almanac menu
// at 51: its button lies above the popup and can close it, while the other buttons are greyed and
// the bar keeps its z.
void BottomMenuBar::OnPopupWillOpen(KVPopup* popup)
{
    const int z = popup->getLocalZOrder() + 1;
    int mask = miButtonMask;
    int storeZ = miStoreZOrder;
    int almanacZ = miAlmanacZOrder;
    switch (popup->GetPopupType())
    {
    case KVPopupTypeShop:
        // Minus one has every bit set, so the player can switch between shop tabs while the shop
        // is open.
        mask = -1;
        break;
    // Changes nothing but still goes on to the pushes below, because the hiding popup pops without
    // asking what kind it was.
    case KVPopupTypeReserved:
        break;
    case KVPopupTypeEnterField:
    case KVPopupTypeEnterCave:
    case KVPopupTypeEnterMine:
    case KVPopupTypeEnterSea:
        // 0x60 is 0x20 plus 0x40, so the store and the almanac stay open and both rise above the
        // popup.
        mask = 0x60;
        storeZ = z;
        almanacZ = z;
        break;
    case KVPopupTypeInApps:
        mask = mpStoreButton != nullptr && IsButtonPressed(mpStoreButton) ? 0x20 : 0;
        if (mask == 0x20)
            storeZ = z;
        break;
    case KVPopupTypeAlmanac:
        mask = 0x40;
        almanacZ = z;
        break;
    // Other popups close the bar only if they block what lies below them; otherwise the current
    // mask carries on.
    default:
        if (popup->mbBlocksPopupsBelow)
            mask = 0;
        break;
    }
    // The old values must be pushed before the members change. One push to each stack matches the
    // one pop from each in OnPopupWillHide; an early return between them would leave the bar with
    // another popup's state.
    mdButtonMaskStack.push_back(miButtonMask);
    miButtonMask = mask;
    UpdateButtonStates();
    mdZOrderStack.push_back({miBarZOrder, miStoreZOrder, miAlmanacZOrder});
    miStoreZOrder = storeZ;
    miAlmanacZOrder = almanacZ;
    ApplyZOrders();
    if (mpFingerPointer != nullptr && mpFingerPointer->getOpacity() != 0)
        mpFingerPointer->runAction(EaseSineInOut::create(FadeOut::create(kFadeDuration)));
    // The listener from ForceClickingOnAlmanac takes touches ahead of everything else, so left on
    // it would keep them from the popup. OnPopupDestroyed turns it back on.
    if (mpTouchListener != nullptr)
        mpTouchListener->setEnabled(false);
}

// Releases the buttons that belong to the popup, then restores the state saved last. The stacks do
// not know which popup an entry came from, so the values fit when popups hide in the reverse order
// of their opening.
void BottomMenuBar::OnPopupWillHide(KVPopup* popup)
{
    switch (popup->GetPopupType())
    {
    case KVPopupTypeShop:
        for (ButtonEntry& entry : mvButtons)
        {
            // The store button belongs to another popup type and keeps its state.
            if (entry.button != mpStoreButton)
                SetButtonPressed(entry.button, false);
        }
        mpPressedShopButton = nullptr;
        break;
    case KVPopupTypeInApps:
        SetButtonPressed(mpStoreButton, false);
        break;
    case KVPopupTypeAlmanac:
        SetButtonPressed(mpAlmanacButton, false);
        break;
    case KVPopupTypeSpecialOffer:
        UpdateStoreBadge();
        break;
    default:
        break;
    }
    PopButtonMask();
    PopZOrders();
}

// The z-orders go back to the defaults and the finger and forced touches return only once no popup
// is left in the scene; with one still open its raised menus must stay. Pulsing is checked again
// either way.
void BottomMenuBar::OnPopupDestroyed()
{
    if (mpScene != nullptr && mpScene->GetTopPopup() == nullptr)
    {
        miBarZOrder = skDefaultZOrders.bar;
        miStoreZOrder = skDefaultZOrders.store;
        miAlmanacZOrder = skDefaultZOrders.almanac;
        ApplyZOrders();
        if (mpFingerPointer != nullptr && mpFingerPointer->getOpacity() != 255)
            mpFingerPointer->runAction(EaseSineInOut::create(FadeIn::create(kFadeDuration)));
        if (mpTouchListener != nullptr)
            mpTouchListener->setEnabled(true);
    }
    TryToPulsateButtons();
}

// Events without a case of their own fall to the default, which recomputes the button states and
// then the pulsing, in that order because pulsing depends on the states. The return value is false
// for each event.
bool BottomMenuBar::HandleEvent(const MRWEvent& event)
{
    const auto popupOf = [this, &event]() -> KVPopup* {
        // The cast yields null both for missing data and for data of another type, so a malformed
        // event is simply ignored.
        const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        KVPopup* popup = data != nullptr ? data->GetValue() : nullptr;
        // A scene leaving the stage still shows and drops popups of its own: they are not this bar's.
        return popup != nullptr && (mpScene == nullptr || popup->GetScene() == mpScene) ? popup : nullptr;
    };
    switch (event.GetType())
    {
    case kMRWEventPopupWillOpen:
        if (KVPopup* popup = popupOf())
        {
            // A level-up on a board leaves the bar alone; its will-hide then skips the pops as well.
            if (mpScene != nullptr && mpScene->GetSceneType() >= 3 && mpScene->GetSceneType() <= 5 &&
                popup->GetPopupType() == KVPopupTypeLevelUp)
                break;
            OnPopupWillOpen(popup);
        }
        break;
    case kMRWEventPopupWillHide:
        if (KVPopup* popup = popupOf())
        {
            if (mpScene != nullptr && mpScene->GetSceneType() >= 3 && mpScene->GetSceneType() <= 5 &&
                popup->GetPopupType() == KVPopupTypeLevelUp)
                break;
            OnPopupWillHide(popup);
        }
        break;
    case kMRWEventPopupDestroyed:
        OnPopupDestroyed();
        break;
    case kMRWEventPopupClosed:
        if (KVPopup* popup = popupOf(); popup != nullptr && popup->GetPopupType() == KVPopupTypeTradeOffers)
            BoingAllButtons(false, true, true, true, true, false);
        break;
    case kMRWEventShopPopupClosed:
        BoingAllButtons(false, true, true, true, true, false);
        break;
    case kMRWEventResourceCollectedFromBonus:
        BoingAllButtons(false, true, true, true, true, false);
        UpdateButtonStates();
        TryToPulsateButtons();
        break;
    case kMRWEventPlayerLeveledUp:
        // Records what the new level has made buildable, so that the next BoingAllButtons does not
        // treat those ids as new.
        RecordBuildableEntities();
        UpdateButtonStates();
        TryToPulsateButtons();
        break;
    case kMRWEventResourceCountChanged:
        // Only a falling count is recorded, such as 100 to 80. On a rise the ids it adds stay
        // unknown, which leaves them for BoingAllButtons to find and announce.
        if (const auto* data = dynamic_cast<const ResourceCountChangedData*>(event.GetData());
            data != nullptr && data->miNewCount < data->miOldCount)
            RecordBuildableEntities();
        break;
    case kMRWEventAlmanacButtonStateChanged:
        if (const auto* data = dynamic_cast<const MRWEventData<bool>*>(event.GetData()))
            UpdateAlmanacBadge(data->GetValue());
        break;
    case kMRWEventRefreshInAppButton:
        UpdateStoreBadge();
        break;
    case kMRWEventLockInAppsButton:
        if (event.GetData() != nullptr)
            UpdateButtonStates();
        break;
    default:
        UpdateButtonStates();
        TryToPulsateButtons();
        break;
    }
    return false;
}

// An event needs an entry here to reach HandleEvent, and a case there as well unless the plain
// refresh of the default is what it should do. The destructor undoes the registrations in one
// call.
void BottomMenuBar::RegisterEvents()
{
    for (MRWEventType type : {kMRWEventPopupWillHide, kMRWEventPopupWillOpen, kMRWEventPopupClosed,
                              kMRWEventPopupDestroyed, kMRWEventNoMoreNotificationsInTheQueue,
                              kMRWEventNewEntityUnlocked, kMRWEventNewMarkerRemoved, kMRWEventBuildingBoughtResources,
                              kMRWEventWorkerBoughtResources, kMRWEventToolBought, kMRWEventBuildingBoughtGold,
                              kMRWEventWorkerBoughtGold, kMRWEventToolBoughtGold, kMRWEventBonusesSpawnedAfterBuilding,
                              kMRWEventMoneyCollectedFromBonus, kMRWEventToolCollectedFromBonus,
                              kMRWEventResourceCollectedFromBonus, kMRWEventPlayerLeveledUp, kMRWEventBuildModeEnded,
                              kMRWEventAlmanacButtonStateChanged, kMRWEventRefreshBottomMenuBar,
                              kMRWEventRefreshInAppButton, kMRWEventLockInAppsButton, kMRWEventShopPopupClosed,
                              kMRWEventResourceCountChanged})
        registerForEvent(this, type);
}

// miShowState is 0 when shown, 1 while sliding in, 2 when hidden and 3 while sliding out. Hide
// starts from 0 or 1 and Show from 2 or 3, so a repeated call does not move the bar a second time.
// Both moves are relative and 150 long, so one cancels the other.
void BottomMenuBar::Hide()
{
    if (miShowState != 0 && miShowState != 1)
        return;
    miShowState = 3;
    if (mpFingerPointer != nullptr)
        mpFingerPointer->setVisible(false);
    runAction(Sequence::create(EaseIn::create(MoveBy::create(kSlideDuration, Vec2(0, -kSlideDistance)), kSlideRate),
                               CallFunc::create([this]() {
                                   // A Show since then wins: the bar must not end shown yet invisible.
                                   if (miShowState != 3)
                                       return;
                                   setVisible(false);
                                   miShowState = 2;
                               })));
}

void BottomMenuBar::Show()
{
    if (miShowState != 2 && miShowState != 3)
        return;
    miShowState = 1;
    if (mpFingerPointer != nullptr)
        mpFingerPointer->setVisible(true);
    // The bar becomes visible before it moves, or the slide would not be seen.
    runAction(Sequence::create(CallFunc::create([this]() { setVisible(true); }),
                               EaseIn::create(MoveBy::create(kSlideDuration, Vec2(0, kSlideDistance)), kSlideRate),
                               CallFunc::create([this]() {
                                   // If Hide was called during the slide the state is 3 by now and
                                   // must stay, since the end of the hiding slide checks for it.
                                   if (miShowState == 1)
                                       miShowState = 0;
                               })));
}

// Gives the middle of the button's lower edge. Without the button the result is zero, which a
// caller cannot tell from a real point at the origin.
Vec2 BottomMenuBar::GetAlmanacButtonWorldPosition() const
{
    if (mpAlmanacButton == nullptr)
        return Vec2::ZERO;
    return mpAlmanacButton->convertToWorldSpace(Vec2(0.5f * mpAlmanacButton->getContentSize().width, 0));
}

Vec2 BottomMenuBar::GetMarketButtonWorldPosition() const
{
    if (mpMarketButton == nullptr)
        return Vec2::ZERO;
    return mpMarketButton->convertToWorldSpace(Vec2(0.5f * mpMarketButton->getContentSize().width, 0));
}

// The anchor is a share of the button's size: on a button of 80 by 60, (0.5, 0.5) gives the local
// point (40, 30), which is then converted to world coordinates.
Vec2 BottomMenuBar::GetToolsButtonWorldPosition(const Vec2& anchor) const
{
    if (mpToolsButton == nullptr)
        return Vec2::ZERO;
    const Size size = mpToolsButton->getContentSize();
    return mpToolsButton->convertToWorldSpace(Vec2(anchor.x * size.width, anchor.y * size.height));
}

Node* BottomMenuBar::GetRunningSceneChildByFixedTag()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByTag(kShareChildTag) : nullptr;
}

// Removes the child with the fixed tag from the running scene, if there is one, and brings the
// share button back. Either half works without the other.
void BottomMenuBar::RestoreShareButton()
{
    if (Node* child = GetRunningSceneChildByFixedTag())
        child->removeFromParentAndCleanup(true);
    if (mpShareButton != nullptr)
        mpShareButton->setVisible(true);
}

// Keeps the side menus on the bar's position, as they are siblings and do not move with it. The
// null tests are needed because the base initialisation already sets a position before those menus
// exist.
void BottomMenuBar::setPosition(const Vec2& position)
{
    Menu::setPosition(position);
    if (mpAlmanacMenu != nullptr)
        mpAlmanacMenu->setPosition(position);
    if (mpStoreMenu != nullptr)
        mpStoreMenu->setPosition(position);
}

// Forwards to the overload above, so that a position given as two numbers moves the side menus as
// well.
void BottomMenuBar::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

// Siblings do not inherit visibility, so it has to be passed on by hand.
void BottomMenuBar::setVisible(bool visible)
{
    Menu::setVisible(visible);
    if (mpAlmanacMenu != nullptr)
        mpAlmanacMenu->setVisible(visible);
    if (mpStoreMenu != nullptr)
        mpStoreMenu->setVisible(visible);
}

// Being added to a parent is the moment the side menus can join it. They bring the z-order that
// ApplyZOrders stored on them earlier. A menu that already has a parent is left there, since a
// node can have just one; a null parent, set on removal, adds nothing.
void BottomMenuBar::setParent(Node* parent)
{
    Menu::setParent(parent);
    if (parent == nullptr)
        return;
    for (Menu* menu : {mpAlmanacMenu, mpStoreMenu})
    {
        if (menu != nullptr && menu->getParent() == nullptr)
            parent->addChild(menu, menu->getLocalZOrder());
    }
}

// The side menus go first. Removing the bar may drop the last reference to it, so no member may be
// touched after the base call.
void BottomMenuBar::removeFromParentAndCleanup(bool cleanup)
{
    for (Menu* menu : {mpAlmanacMenu, mpStoreMenu})
    {
        if (menu != nullptr)
            menu->removeFromParentAndCleanup(cleanup);
    }
    Menu::removeFromParentAndCleanup(cleanup);
}

// Guidance

void BottomMenuBar::StartPulsating(Node* button, int bit)
{
    // A button that already pulses returns before the event is posted, so listeners hear of a
    // change once, however often TryToPulsateButtons runs.
    if (isPulsating(button))
        return;
    button->runAction(createPulsation());
    postPulsation(kMRWEventBottomBarButtonStartedPulsating, "MRWEventBottomBarButtonStartedPulsating", bit);
}

void BottomMenuBar::StopPulsating(Node* button, int bit)
{
    if (!isPulsating(button))
        return;
    button->stopActionByTag(kPulsateActionTag);
    postPulsation(kMRWEventBottomBarButtonStoppedPulsating, "MRWEventBottomBarButtonStoppedPulsating", bit);
}

// Brings the pulses in line with the present state, starting and stopping as needed, so it can be
// called after any event. The button states must be current, because a closed button does not
// pulse.
void BottomMenuBar::TryToPulsateButtons()
{
    if (mpCastleButton != nullptr)
    {
        if (mpCastleButton->isEnabled() && ask(hooks().canAffordAnyDecor, mpLandDefinition))
            StartPulsating(mpCastleButton, kCastleBit);
        else
            StopPulsating(mpCastleButton, kCastleBit);
    }
    // The shop buttons pulse only in the village with id 1 and up to state 2. A missing village
    // makes this false, which also stops pulses that are still running.
    const bool firstVillage = mpVillageDefinition != nullptr && mpVillageDefinition->GetId() == 1 &&
                              ask(hooks().villageState, mpVillageDefinition) <= 2;
    // Each entry pairs a button with the entity kind for the hook and the bit for the event.
    const std::array<std::pair<BottomBarButtonSprite*, std::pair<int, int>>, 3> shop = {{
        {mpBuildingsButton, {1, kBuildingsBit}},
        {mpWorkersButton, {2, kWorkersBit}},
        {mpToolsButton, {3, kToolsBit}},
    }};
    for (const auto& [button, typeAndBit] : shop)
    {
        if (button == nullptr)
            continue;
        if (firstVillage && button->isEnabled() &&
            !ask(hooks().buildableEntities, mpVillageDefinition, typeAndBit.first).empty())
            StartPulsating(button, typeAndBit.second);
        else
            StopPulsating(button, typeAndBit.second);
    }
    if (mpAlmanacButton == nullptr)
        return;
    if (mpAlmanacButton->isEnabled() && AlmanacHasNews())
    {
        if (isPulsating(mpAlmanacButton))
            return;
        mpAlmanacButton->runAction(createPulsation());
        // The button's pulse moves the badge along, so the badge's own pulse is stopped through a
        // short sequence. The sequence runs on the badge itself, so the captured pointer is valid
        // whenever the callback runs.
        if (Node* badge = mpAlmanacButton->getChildByTag(kBadgeTag))
            badge->runAction(Sequence::create(DelayTime::create(0.0f), CallFunc::create([badge]() {
                                                  badge->stopActionByTag(kPulsateActionTag);
                                              })));
        postPulsation(kMRWEventBottomBarButtonStartedPulsating, "MRWEventBottomBarButtonStartedPulsating",
                      kAlmanacBit);
    }
    else
    {
        StopPulsating(mpAlmanacButton, kAlmanacBit);
    }
}

bool BottomMenuBar::IsAnyButtonPulsating() const
{
    return isPulsating(mpCastleButton) || isPulsating(mpBuildingsButton) || isPulsating(mpToolsButton) ||
           isPulsating(mpWorkersButton);
}

// On the kingdom map a tab counts when flag 1 or 2 is set for it, except tabs 0, 2 and 4. In a
// village tab 2 must exist, or there is no news at all.
bool BottomMenuBar::AlmanacHasNews() const
{
    const BottomMenuBarHooks& h = hooks();
    if (ask(h.isOnKingdomMap))
    {
        for (int tab : ask(h.almanacTabs))
        {
            if (tab != 0 && tab != 2 && tab != 4 && (ask(h.almanacTabFlag, tab, 1) || ask(h.almanacTabFlag, tab, 2)))
                return true;
        }
        return false;
    }
    const bool anyNews = ask(h.anyAlmanacTabFlag, 1) || ask(h.anyAlmanacTabFlag, 2);
    if (mpVillageDefinition == nullptr)
        return anyNews;
    if (!ask(h.hasAlmanacTab, 2))
        return false;
    // Without flag 2 on tab 2 the general answer stands. With it, completed challenges alone
    // decide: up to village state 2 those of kinds 1 and 0, in states 3 and 4 those of kind 2 for
    // this village's id. Any higher state gives false, even if another tab has news.
    if (!ask(h.almanacTabFlag, 2, 2))
        return anyNews;
    const int state = ask(h.villageState, mpVillageDefinition);
    if (state <= 2)
        return ask(h.completedChallengeCount, 1, -1) > 0 || ask(h.completedChallengeCount, 0, -1) > 0;
    if (state == 3 || state == 4)
        return ask(h.completedChallengeCount, 2, static_cast<int>(mpVillageDefinition->GetId())) > 0;
    return false;
}

// Bounces the button in smaller and smaller swings for 0.66 seconds and then calls the callback.
// The pulse is stopped first because both actions change the scale. No stop event is posted for
// it, and it is up to the callback to start the pulse again.
void BottomMenuBar::RunBoing(Node* button, const std::function<void()>& then)
{
    button->stopActionByTag(kPulsateActionTag);
    button->runAction(Sequence::create(ScaleTo::create(0.06f, 1.6f), ScaleTo::create(0.1f, 0.72f),
                                       ScaleTo::create(0.1f, 1.28f), ScaleTo::create(0.1f, 0.84f),
                                       ScaleTo::create(0.1f, 1.12f), ScaleTo::create(0.1f, 0.92f),
                                       ScaleTo::create(0.1f, 1.04f), CallFunc::create(then)));
}

// Bounces buttons that have something new to offer. A forced call skips the test for new ids, yet
// the button must still be open and have at least one buildable entity. Each known set is then
// replaced, bounce or not: known {4, 5} and fresh {5, 6} bounce for 6 and leave {5, 6}, so 4
// counts as new if it returns.
void BottomMenuBar::BoingAllButtons(bool force, bool buildings, bool workers, bool tools, bool almanac,
                                    bool almanacFallback)
{
    struct Kind
    {
        int type;
        std::set<int>* known;
        BottomBarButtonSprite* button;
        bool flag;
    };
    const Kind kinds[] = {
        {1, &ssKnownBuildableBuildings, mpBuildingsButton, buildings},
        {3, &ssKnownBuildableTools, mpToolsButton, tools},
        {2, &ssKnownBuildableWorkers, mpWorkersButton, workers},
    };
    for (const Kind& kind : kinds)
    {
        std::set<int> fresh;
        if (mpVillageDefinition != nullptr)
            fresh = asSet(ask(hooks().buildableEntities, mpVillageDefinition, kind.type));
        const bool isNew = hasNewId(fresh, *kind.known);
        if (kind.flag && (force || isNew) && !fresh.empty() && kind.button != nullptr && kind.button->isEnabled())
        {
            BottomBarButtonSprite* button = kind.button;
            // The village needs no null test here: fresh is filled only when there is one, and it
            // is not empty. The tools button has the extra condition that the village state is at
            // most 2.
            const bool pulsateAfter = mpVillageDefinition->GetId() == 1 &&
                                      (kind.type != 3 || ask(hooks().villageState, mpVillageDefinition) <= 2);
            // The values are captured by copy because the callback runs after this loop has ended.
            // The action belongs to the button, so the button is alive when it fires.
            RunBoing(button, [button, pulsateAfter]() {
                if (!pulsateAfter)
                    return;
                if (!isPulsating(button))
                    button->runAction(createPulsation());
                if (Node* badge = button->getChildByTag(kBadgeTag))
                    badge->stopActionByTag(kPulsateActionTag);
            });
        }
        *kind.known = fresh;
    }
    // The puzzle check stands last on purpose. It records the puzzles as known, so running it for
    // a closed or unwanted button would use up the news without a bounce.
    if (almanac && mpAlmanacButton != nullptr && mpAlmanacButton->isEnabled() &&
        CheckNewResearchablePuzzles(almanacFallback))
    {
        // Asked after the puzzle check, because that may just have changed the state of an almanac
        // tab through its hook.
        const bool hadNews = AlmanacHasNews();
        BottomBarButtonSprite* button = mpAlmanacButton;
        RunBoing(button, [button, hadNews]() {
            if (!hadNews)
                return;
            if (!isPulsating(button))
                button->runAction(createPulsation());
            if (Node* badge = button->getChildByTag(kBadgeTag))
                badge->stopActionByTag(kPulsateActionTag);
        });
    }
}

// With researchable puzzles in the village, the answer is whether one of them is new. On the
// kingdom map, without a village or without puzzles, the fallback decides: false gives false, true
// asks AlmanacHasNews.
bool BottomMenuBar::CheckNewResearchablePuzzles(bool fallback)
{
    if (ask(hooks().isOnKingdomMap))
        return fallback && AlmanacHasNews();
    bool found = false;
    bool isNew = false;
    if (mpVillageDefinition != nullptr)
    {
        const std::set<int> puzzles = asSet(ask(hooks().researchablePuzzles, mpVillageDefinition));
        // An empty list resets the tab state but leaves the known ids alone. With 7 known, a list
        // that goes empty and then holds 7 again is therefore not news.
        if (puzzles.empty())
        {
            if (hooks().setAlmanacTabState)
                hooks().setAlmanacTabState(0, 3, 0);
        }
        else
        {
            // Must be compared before the known set is overwritten below, or nothing would ever be
            // new.
            isNew = hasNewId(puzzles, ssKnownResearchablePuzzles);
            if (isNew && hooks().setAlmanacTabState)
                hooks().setAlmanacTabState(0, 3, 1);
            ssKnownResearchablePuzzles = puzzles;
            found = true;
        }
    }
    if (found)
        return isNew;
    return fallback && AlmanacHasNews();
}

// Adds ids and removes none, unlike BoingAllButtons, which replaces the sets. An id recorded here
// stays known until the next such replacement.
void BottomMenuBar::RecordBuildableEntities()
{
    if (mpVillageDefinition == nullptr)
        return;
    for (int id : ask(hooks().buildableEntities, mpVillageDefinition, 1))
        ssKnownBuildableBuildings.insert(id);
    for (int id : ask(hooks().buildableEntities, mpVillageDefinition, 3))
        ssKnownBuildableTools.insert(id);
    for (int id : ask(hooks().buildableEntities, mpVillageDefinition, 2))
        ssKnownBuildableWorkers.insert(id);
}

// There are three outcomes. Switched on with news, the badge is replaced by a fresh one. Switched
// on without news, it stays as long as the button pulses. In the remaining cases it is removed.
void BottomMenuBar::UpdateAlmanacBadge(bool on)
{
    if (mpAlmanacButton == nullptr)
        return;
    if (on && ask(hooks().countAlmanacNews) > 0)
    {
        if (Node* old = mpAlmanacButton->getChildByTag(kBadgeTag))
            old->removeFromParentAndCleanup(true);
        AddNotificationBadge(mpAlmanacButton);
        StartBadgePulsation(mpAlmanacButton->getChildByTag(kBadgeTag), mpAlmanacButton);
        return;
    }
    if (on && isPulsating(mpAlmanacButton))
        return;
    if (Node* badge = mpAlmanacButton->getChildByTag(kBadgeTag))
        badge->removeFromParentAndCleanup(true);
}

void BottomMenuBar::UpdateStoreBadge()
{
    if (mpStoreButton == nullptr)
        return;
    Node* badge = mpStoreButton->getChildByTag(kBadgeTag);
    if (!ask(hooks().hasUnseenSpecialOffer))
    {
        if (badge != nullptr)
            badge->removeFromParentAndCleanup(true);
        return;
    }
    if (badge != nullptr || !ask(hooks().inAppsUnlocked))
        return;
    AddNotificationBadge(mpStoreButton);
    StartBadgePulsation(mpStoreButton->getChildByTag(kBadgeTag), mpStoreButton);
}

// The bounce does not depend on the particle: when the template yields none, the button still
// moves. The particle sits in the middle of the button as its child and removes itself once
// finished.
void BottomMenuBar::BoingAlmanacButton()
{
    if (mpAlmanacButton == nullptr)
        return;
    mpAlmanacButton->runAction(CreateBoingAction(0.0f, 1.0f, 1.0f));
    MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), "Particles/almanac_boing_particle.plist");
    if (particle == nullptr)
        return;
    particle->setAutoRemoveOnFinish(true);
    particle->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size size = mpAlmanacButton->getContentSize();
    particle->setPosition(size.width / 2, size.height / 2);
    mpAlmanacButton->addChild(particle);
}

// The bar shows one finger at a time, so an older one is removed first. The new finger starts
// transparent and fades in at once if no popup is open; otherwise OnPopupDestroyed fades it in
// when the last popup has gone.
void BottomMenuBar::PutFingerPointerOnButton(Node* button)
{
    if (button == nullptr)
        return;
    if (mpFingerPointer != nullptr)
    {
        mpFingerPointer->removeFromParentAndCleanup(true);
        mpFingerPointer = nullptr;
    }
    mpFingerPointer = FingerPointer::create(0, -130.0f);
    const Size size = button->getContentSize();
    mpFingerPointer->setPosition(size.width / 2, size.height / 2);
    // Order 6 puts the finger above the badges, which use 1 and 5.
    button->addChild(mpFingerPointer, 6, kFingerPointerTag);
    mpFingerPointer->setOpacity(0);
    if (mpScene == nullptr || !mpScene->HasOpenPopups())
        mpFingerPointer->runAction(EaseSineInOut::create(FadeIn::create(0.3f)));
}

// Points at the shop button for the entity's kind and remembers the id, which OnShopButton passes
// to the popup. The id is stored even if no button fits, and it lasts until RemoveFingerPointer.
void BottomMenuBar::SuggestBuyingEntity(int entityId)
{
    miSuggestedEntityId = entityId;
    const int type = ask(hooks().entityType, entityId);
    BottomBarButtonSprite* button = nullptr;
    if (type == 1)
        button = mpBuildingsButton;
    else if (type == 2)
        button = mpWorkersButton;
    else if (type == 3)
        button = mpToolsButton;
    // The kind comes from the content: one without a shop button gets no finger, not a stop.
    if (button == nullptr)
    {
        engine::log("BottomMenuBar::SuggestBuyingEntity entity %d of kind %d has no shop button", entityId, type);
        return;
    }
    PutFingerPointerOnButton(button);
}

// In modes without a castle button the pointer is null and no finger appears, but the id is still
// remembered.
void BottomMenuBar::SuggestBuyingCastle(int entityId)
{
    miSuggestedEntityId = entityId;
    PutFingerPointerOnButton(mpCastleButton);
}

void BottomMenuBar::SuggestVisitingMarket()
{
    if (mpMarketButton != nullptr && mpMarketButton->isVisible())
        PutFingerPointerOnButton(mpMarketButton);
}

// Takes the listener out of the dispatcher before dropping the reference from retain. Setting the
// member to null makes further calls do nothing, which matters as the destructor,
// RemoveFingerPointer and ForceClickingOnAlmanac all call this.
void BottomMenuBar::RemoveTouchListener()
{
    if (mpTouchListener == nullptr)
        return;
    Director::getInstance()->getEventDispatcher()->removeListener(mpTouchListener);
    mpTouchListener->release();
    mpTouchListener = nullptr;
}

void BottomMenuBar::ForceClickingOnAlmanac()
{
    ENGINE_ASSERT(mpAlmanacButton);
    if (mpAlmanacMenu == nullptr)
        return;
    // The finger must exist before taps can be forwarded from it. An earlier listener is removed
    // next, so that calling this twice does not leave two of them handling the same touch.
    PutFingerPointerOnButton(mpAlmanacButton);
    RemoveTouchListener();
    // The hand stands beside the button it points at, and players tap the hand: a tap on it is a
    // tap on the book's button. This listener takes every touch first, so it hands the hand's on.
    if (mpFingerPointer != nullptr)
        mpFingerPointer->ForwardHeldTapsTo(mpAlmanacButton);
    mpTouchListener = EventListenerTouchOneByOne::create();
    mpTouchListener->retain();
    mpTouchListener->setConsumesTouches(true);
    Menu* menu = mpAlmanacMenu;
    // Tells whether the current touch began on the hand. The later callbacks ask this to send the
    // touch to the same receiver that took its beginning; they hold a copy, since this variable
    // ends with the method.
    const auto handTap = [this] { return mpFingerPointer != nullptr && mpFingerPointer->IsForwardingTap(); };
    // Drops a forwarded tap left from before, then tries the almanac menu, then the hand. A touch
    // that hits neither may earn an explanation. The result is true in each case, so the touch
    // goes no further.
    mpTouchListener->onTouchBegan = [this, menu](Touch* touch, Event* event) {
        if (mpFingerPointer != nullptr)
            mpFingerPointer->CancelForwardedTap();
        if (menu->onTouchBegan(touch, event))
            return true;
        if (mpFingerPointer != nullptr && mpFingerPointer->BeginForwardedTap(touch->getLocation()))
            return true;
        SayTheLessonWaits(touch);
        return true;
    };
    mpTouchListener->onTouchMoved = [menu, handTap](Touch* touch, Event* event) {
        if (!handTap())
            menu->onTouchMoved(touch, event);
    };
    mpTouchListener->onTouchEnded = [this, menu, handTap](Touch* touch, Event* event) {
        if (handTap())
            mpFingerPointer->EndForwardedTap(touch->getLocation());
        else
            menu->onTouchEnded(touch, event);
    };
    mpTouchListener->onTouchCancelled = [this, menu, handTap](Touch* touch, Event* event) {
        if (handTap())
            mpFingerPointer->CancelForwardedTap();
        else
            menu->onTouchCancelled(touch, event);
    };
    Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(mpTouchListener, -1);
    // With a popup already open its opening event has passed, so the listener has to be switched
    // off here; OnPopupDestroyed switches it on later.
    if (mpScene != nullptr && mpScene->HasOpenPopups())
        mpTouchListener->setEnabled(false);
}

// A bar button tapped while the lesson holds every touch for the book: the player is told why
// it does not open.
void BottomMenuBar::SayTheLessonWaits(Touch* touch)
{
    if (!isVisible() || !isRunning() || !hooks().closedButtonReason || !hooks().showClosedButtonTip)
        return;
    const Vec2 location = touch->getLocation();
    for (BottomBarButtonSprite* button : {mpBuildingsButton, mpWorkersButton, mpToolsButton, mpMarketButton,
                                          mpCastleButton, mpShareButton, mpStoreButton})
    {
        // Each point is converted through the button's own parent, because the store button lives
        // in another menu than the rest. Whether a button is open is not asked: during the lesson
        // the open ones are held back too.
        if (button == nullptr || !button->isVisible() || button->getParent() == nullptr ||
            !button->getBoundingBox().containsPoint(button->getParent()->convertToNodeSpace(location)))
            continue;
        const std::string reason = hooks().closedButtonReason(mpVillageDefinition, kLessonWaitsForTheBook);
        if (!reason.empty())
            hooks().showClosedButtonTip(reason, location);
        return;
    }
}

// Ends the guidance: the finger, the suggested entity and the forced touches go together. The
// member is cleared at once while the removal runs as an action on the finger, so the callback
// uses the captured pointer, and a new finger can be placed meanwhile without being removed by it.
void BottomMenuBar::RemoveFingerPointer()
{
    if (mpFingerPointer != nullptr)
    {
        FingerPointer* pointer = mpFingerPointer;
        pointer->runAction(Sequence::create(EaseSineInOut::create(FadeTo::create(0.0f, 0)),
                                            CallFunc::create([pointer]() { pointer->removeFromParentAndCleanup(true); })));
        mpFingerPointer = nullptr;
    }
    miSuggestedEntityId = -1;
    RemoveTouchListener();
}
