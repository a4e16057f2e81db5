/*
 * Builds the strip of counters at the top of the screen, keeps it in step with the player's
 * profile and runs the counting of earned experience. The counters live in groups that are
 * siblings of the bar, not its children, so each can be raised above a popup on its own; position,
 * visibility and removal are therefore passed on by hand. Changes arrive through Refresh() with a
 * bit mask, directly, through RefreshCurrent() or by event. mbRefreshPending lets update() feed
 * the experience pool into the level, and popup events push and pop the groups' z orders and
 * switch buttons and tooltips.
 */
#include "UI/TopBar.h"

#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TutorialType.h"
#include "Progress/Profile.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/DebugOverlay.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVPopup.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/MathHelper.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/SpecialOfferPopupData.h"
#include "UI/VillagePopupData.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeTo.h"
#include <algorithm>
#include <functional>

#include "actions/ActionInterval.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "math/Rect.h"
#include "scene/MenuItemSprite.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::MenuItemSprite;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

// The bar built last. It receives RefreshCurrent(), and it alone may register or unregister
// tooltips, whose ids are the same for each bar. The destructor clears it only if it still points
// to the dying bar, since a newer one may have taken over.
TopBar* TopBar::spCurrent = nullptr;

namespace {

constexpr int kLevelLabelTag = 1113;
constexpr float kBurstSeconds = 0.3f;
constexpr int kTopZOrder = 2147483647;
const Color4B kBrown(122, 84, 56, 255);
// Where a currency bar's amount may start: inside the bar's rounded end.
constexpr float kAmountLeftInset = 10.0f;
// Where the experience bonus may start, inside the bar's rounded end; and the gap between the
// experience bar's "+" buttons and between the bonus and the fill.
constexpr float kBonusLabelLeft = 10.0f;
constexpr float kPlusGap = 2.0f;
const Color4B kShadow(0, 0, 0, 102);
const Color4B kExperienceOutline(31, 72, 112, 255);

TopBarHooks& hooks()
{
    static TopBarHooks instance;
    return instance;
}

Profile* profile()
{
    return Profile::GetInstance();
}

void playSound(int sound, bool loop = false)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(sound, loop, 0.0f, 1.0f);
}

void stopSound(int sound)
{
    AudioManager* audio = AudioManager::GetInstance();
    if (audio != nullptr && audio->IsSoundPlaying(sound))
        audio->StopSound(sound);
}

// The event takes the data along; without a manager no event is made, so the data is deleted here
// instead of leaking.
template <typename Event>
void post(const char* name, MRWEventType type, IMRWEventData* data = nullptr)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new Event(name, type, data));
    else
        delete data;
}

// Without a localisation manager the label comes back plain and empty, and the text is dropped.
Label* makeLabel(const std::string& text, int style)
{
    LocalisationManager* localisation = LocalisationManager::GetInstance();
    if (localisation != nullptr)
        return localisation->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
    return Label::create();
}

// The same frame serves both states; the pressed one is just drawn smaller. Null when the frame is
// missing, which callers have to test.
MenuItemSprite* makeButton(const char* frame, float pressedScale, const engine::MenuCallback& callback)
{
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    pressed->setScale(pressedScale);
    return MenuItemSprite::create(normal, pressed, callback);
}

Vec2 centreOf(const Node* node)
{
    const Size& size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

void boing(Node* node, float delay = 0.0f)
{
    if (node != nullptr)
        node->runAction(CreateBoingAction(delay, 1.0f, 1.0f));
}

MRWParticle* burst(Node* target, const std::string& file)
{
    if (target == nullptr)
        return nullptr;
    MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), file);
    if (particle == nullptr)
        return nullptr;
    // A burst ends: an endless emitter from the pack would glow over the counter for good, and a
    // new one would join it at every change.
    if (particle->getDuration() < 0)
        particle->setDuration(kBurstSeconds);
    particle->setAutoRemoveOnFinish(true);
    particle->setAnchorPoint(Vec2(0.5f, 0.5f));
    particle->setPosition(centreOf(target));
    target->addChild(particle);
    return particle;
}

// The scene's tutorial hooks; unset, every tutorial reads as played.
bool tutorialPlayed(TutorialType tutorial)
{
    const KVSceneHooks& scene = KVScene::GetHooks();
    return !scene.wasTutorialPlayed || scene.wasTutorialPlayed(tutorial);
}

void requestTutorial(KVScene* scene, TutorialType tutorial)
{
    const KVSceneHooks& scenes = KVScene::GetHooks();
    if (scenes.tryToPlayTutorial)
        scenes.tryToPlayTutorial(scene, tutorial);
}

bool inAppsUnlocked()
{
    return profile() != nullptr && profile()->InAppsUnlocked;
}

void showButton(MenuItemSprite* button, bool shown)
{
    if (button == nullptr)
        return;
    button->setEnabled(shown);
    button->setVisible(shown);
}

} // namespace

void TopBar::SetHooks(TopBarHooks services)
{
    hooks() = std::move(services);
}

const TopBarHooks& TopBar::GetHooks()
{
    return hooks();
}

TopBar::TopBar(KVScene* scene, VillageDefinition* village, int mode) : mpScene(scene), mpVillage(village), miMode(mode)
{
}

TopBar* TopBar::create(KVScene* scene, VillageDefinition* village, int mode)
{
    auto* bar = new TopBar(scene, village, mode);
    if (!bar->initBar())
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

TopBar::~TopBar()
{
    // Has to come before spCurrent is cleared: UnregisterTooltips() calls its hook only while this
    // bar is the current one.
    UnregisterTooltips();
    for (Node*& group : mGroups)
    {
        // Balances the retain made when the group was built. After removeFromParentAndCleanup()
        // the slots are already null and nothing is released twice.
        if (group != nullptr)
            group->release();
        group = nullptr;
    }
    if (spCurrent == this)
        spCurrent = nullptr;
}

bool TopBar::initBar()
{
    if (!engine::Menu::init())
        return false;
    const Size window = engine::Director::getInstance()->getWinSize();
    mfScreenWidth = window.width;
    mfScreenHeight = window.height;
    // Remembers the level the badge is built with, so that Refresh() can leave its text alone
    // until the level changes.
    if (mpVillage != nullptr && profile() != nullptr)
        miCreationLevel = profile()->Level;
    const float H = mfScreenHeight;

    mpBackButton = makeButton("topbar_back_btn.png", 0.8f, &TopBar::BackCallback);
    mpBackMenu = engine::Menu::create();
    if (mpBackButton == nullptr || mpBackMenu == nullptr)
        return false;
    mpBackButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpBackButton->setPosition(Vec2(33, H - 33));
    mpBackMenu->setPosition(Vec2(0, 0));
    mpBackMenu->addChild(mpBackButton);
    mGroups[kBackGroup] = mpBackMenu;
    // The group has no parent until setParent() adds it to the bar's own parent, so a reference is
    // held here to keep it alive. The other groups are retained for the same reason.
    mpBackMenu->retain();

    Profile* player = profile();
    const Vec2 back = mpBackButton->getPosition();
    float x = back.x + mpBackButton->getContentSize().width / 2 + 4;
    // Left edge for the next currency bar. The icon is centred on its bar's right end, so half of
    // it sticks out: a bar at 62 that is 106 wide, with an icon of 40, puts the next one at 62 +
    // 106 + 20 + 4 = 192.
    auto after = [](KVScaleBar* bar, Sprite* icon) {
        return bar->getPositionX() + bar->getContentSize().width + icon->getContentSize().width / 2 + 4;
    };
    if (!BuildCurrency({&mGroups[kCoinsGroup], &mpCoinsBar, &mpCoinsLabel, &mpCoinsIcon, &mpCoinsPlus},
                       "gui_coins.png", x, back.y, player != nullptr && player->GoldUnlocked,
                       [this](engine::Ref*) { OnShopPlus(1, "top bar coins", true); }))
        return false;
    x = after(mpCoinsBar, mpCoinsIcon);
    if (!BuildCurrency({&mGroups[kRunesGroup], &mpRunesBar, &mpRunesLabel, &mpRunesIcon, &mpRunesPlus},
                       "gui_rune.png", x, back.y, player != nullptr && player->RunesUnlocked,
                       [this](engine::Ref*) { OnShopPlus(2, "top bar runes", true); }))
        return false;
    showButton(mpCoinsPlus, inAppsUnlocked());
    showButton(mpRunesPlus, inAppsUnlocked());
    // In mode 2 the influence, experience and workers members stay null, and the methods below
    // have to test for that.
    if (miMode != 2)
    {
        x = after(mpRunesBar, mpRunesIcon);
        if (!BuildCurrency(
                {&mGroups[kInfluenceGroup], &mpInfluenceBar, &mpInfluenceLabel, &mpInfluenceIcon, &mpInfluencePlus},
                "gui_influence.png", x, back.y, player != nullptr && player->InfluenceUnlocked,
                [this](engine::Ref*) { OnInfluencePlus(); }))
            return false;
        BuildExperience();
    }
    // The workers bar is placed from the experience bar's left end, so it can't be built without
    // one. An unset hook allows workers.
    if (miMode == 1 && mpExperienceBar != nullptr &&
        (!hooks().allowsWorkers || hooks().allowsWorkers(mpVillage)))
        BuildWorkers();

    ApplyZOrders();
    RegisterEvents();
    setContentSize(Size(mfScreenWidth, mfScreenHeight));
    // From here on RefreshCurrent() reaches this bar and the tooltips are its to manage, even if
    // the bar before it is still alive.
    spCurrent = this;
    // Without this, update() doesn't run by itself, so just a mode 1 bar counts experience and
    // opens the level-up popup.
    if (miMode == 1)
        scheduleUpdate();
    return true;
}

// Makes the pieces first and writes them to the members through the pointers in parts at the very
// end, so a failure leaves those members as they were and makes initBar() fail. The group starts
// hidden while its currency is locked; RefreshCurrencyGroup() shows it later.
bool TopBar::BuildCurrency(const CurrencyParts& parts, const char* iconName, float x, float y, bool unlocked,
                           const engine::MenuCallback& onPlus)
{
    KVScaleBar* bar = KVScaleBar::create("topbar_01.png", "topbar_02.png", 106);
    Sprite* icon = Sprite::createWithSpriteFrameName(iconName);
    MenuItemSprite* plus = makeButton("gui_plus.png", 0.9f, onPlus);
    engine::Menu* menu = engine::Menu::create();
    Node* group = Node::create();
    if (bar == nullptr || icon == nullptr || plus == nullptr || menu == nullptr || group == nullptr)
        return false;
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(Vec2(x, y));
    const Size size = bar->getContentSize();
    icon->setPosition(Vec2(size.width, size.height / 2));
    Label* label = makeLabel("", 3);
    label->setTextColor(kBrown);
    label->setAnchorPoint(Vec2(1, 0.5f));
    // Anchored at its right edge, so longer amounts grow to the left, away from the icon. On a bar
    // 106 wide that edge is at 74.2.
    label->setPosition(Vec2(0.7f * size.width, size.height / 2));
    bar->addChild(label);
    bar->addChild(icon);
    menu->setPosition(Vec2(0, 0));
    // On the icon's lower right corner: the amount fills the bar up to the icon, and the icon
    // stays readable.
    const Size iconHalf = icon->getContentSize() / 2;
    const float plusHalf = plus->getContentSize().width / 2;
    // A quarter of the button's width reaches past the icon's right side. With a bar of 106 by 40,
    // an icon of 40 by 40 and a button 24 wide, its centre is at (106 + 20 - 6, 20 - 20) = (120,
    // 0).
    plus->setPosition(Vec2(size.width + iconHalf.width - plusHalf / 2, size.height / 2 - iconHalf.height));
    menu->addChild(plus);
    bar->addChild(menu);
    group->addChild(bar);
    group->setVisible(unlocked);
    group->retain();
    *parts.group = group;
    *parts.bar = bar;
    *parts.label = label;
    *parts.icon = icon;
    *parts.plus = plus;
    return true;
}

// Reports no failure: whatever can't be made stays null and the rest of the bar goes on without
// it. The steps depend on each other, since the bonus label and both buttons are placed from the
// fill.
void TopBar::BuildExperience()
{
    KVScaleBar* bar = KVScaleBar::create("topbar_01.png", "topbar_02.png", 295);
    Node* group = Node::create();
    if (bar == nullptr || group == nullptr)
        return;
    bar->setAnchorPoint(Vec2(1, 0.5f));
    bar->setPosition(Vec2(mfScreenWidth - 33, mfScreenHeight - 33));
    group->addChild(bar);
    group->retain();
    mGroups[kExperienceGroup] = group;
    mpExperienceBar = bar;
    const Size size = bar->getContentSize();
    mpLevelBadge = CreateLevelBadge();
    if (mpLevelBadge != nullptr)
    {
        mpLevelBadge->setPosition(Vec2(0.95f * size.width, size.height / 2 - 5));
        mpLevelLabel = static_cast<Label*>(mpLevelBadge->getChildByTag(kLevelLabelTag));
        bar->addChild(mpLevelBadge);
    }
    const bool allowed = miMode == 1 && (!hooks().allowsExperience || hooks().allowsExperience(mpVillage));
    // The bar stays even without experience, with its opacity at 0, because it holds the level
    // badge and BuildWorkers() measures from it. The fill, progress and counter remain null, and
    // later refreshes skip them.
    if (!allowed)
    {
        bar->setOpacity(0);
        return;
    }
    const bool bonus = profile() != nullptr && profile()->IsXPBonusActive();
    mpExperienceFill = Sprite::createWithSpriteFrameName(bonus ? "exp_bar_03.png" : "exp_bar_01.png");
    mpExperienceProgress = CreateExperienceProgress();
    if (mpExperienceFill == nullptr || mpExperienceProgress == nullptr)
    {
        // Both or neither: other methods test one of the two and then rely on the pair.
        mpExperienceFill = nullptr;
        mpExperienceProgress = nullptr;
        return;
    }
    const Vec2 fill(size.width / 2 + 9, size.height / 2);
    mpExperienceFill->setPosition(fill);
    bar->addChild(mpExperienceFill, 0);
    mpExperienceProgress->setPosition(fill);
    bar->addChild(mpExperienceProgress, 1);
    mpExperienceText = makeLabel("", 3);
    // White on the light blue fill reads only with a dark rim round the letters.
    mpExperienceText->enableOutline(kExperienceOutline, 2);
    mpExperienceText->setPosition(fill);
    bar->addChild(mpExperienceText, 3);
    // Comes after the fill has its place in the bar, because the swap returns without a fill and
    // reads its position. The label it makes is empty until a Refresh() with 0x04.
    SwapExperienceBonus(bonus);

    // Both "+" hang from the bar's lower edge under the fill's right end, side by side, as the
    // currencies' hang from theirs: on the fill they would cover the counter and each other.
    const Size fillSize = mpExperienceFill->getContentSize();
    const float fillRight = fill.x + fillSize.width / 2;
    const float fillBottom = fill.y - fillSize.height / 2;
    mpExperiencePlus = makeButton("gui_plus.png", 0.9f, [this](engine::Ref*) { OnShopPlus(4, "top bar xp", false); });
    engine::Menu* menu = engine::Menu::create();
    // Left end of the space the buttons have used so far. With the fill ending at 280 and buttons
    // 24 wide, the first is centred at 268 and the gift button at 256 - 2 - 12 = 242; if the first
    // is missing, the gift button moves up towards its place.
    float plusLeft = fillRight;
    if (mpExperiencePlus != nullptr && menu != nullptr)
    {
        const Size plus = mpExperiencePlus->getContentSize();
        menu->setPosition(Vec2(0, 0));
        mpExperiencePlus->setPosition(Vec2(fillRight - plus.width / 2, fillBottom - plus.height / 2));
        plusLeft = fillRight - plus.width;
        menu->addChild(mpExperiencePlus, 5);
        bar->addChild(menu);
        showButton(mpExperiencePlus, inAppsUnlocked());
    }
    mpExperienceGiftPlus = makeButton("gui_plus.png", 0.9f, [this](engine::Ref*) { OnExperienceGiftPlus(); });
    engine::Menu* giftMenu = engine::Menu::create();
    if (mpExperienceGiftPlus != nullptr && giftMenu != nullptr)
    {
        const Size plus = mpExperienceGiftPlus->getContentSize();
        giftMenu->setPosition(Vec2(0, 0));
        mpExperienceGiftPlus->setPosition(Vec2(plusLeft - kPlusGap - plus.width / 2, fillBottom - plus.height / 2));
        giftMenu->addChild(mpExperienceGiftPlus);
        bar->addChild(giftMenu, 20);
        // It hands out experience for nothing: a developer's tool, not a player's.
        showButton(mpExperienceGiftPlus, DebugOverlay::IsShown());
    }
}

// Right end of the room for the bonus label, in the experience bar's space: a fill centred at 156
// and 240 wide gives 156 - 120 - 2 = 34. Refresh() uses the same value to limit the label's width.
float TopBar::BonusLabelRight() const
{
    if (mpExperienceFill == nullptr)
        return 0;
    return mpExperienceFill->getPositionX() - mpExperienceFill->getContentSize().width / 2 - kPlusGap;
}

// Puts the bonus label, or the turning star with "x2", beside the fill.
void TopBar::SwapExperienceBonus(bool active)
{
    if (mpExperienceBar == nullptr || mpExperienceFill == nullptr)
        return;
    const float fillY = mpExperienceFill->getPositionY();
    // Read before the old parts go: the first build, with nothing to replace, goes to order 3, and
    // a replacement goes to 0.
    const int z = mpBonusLabel == nullptr && mpBonusStar == nullptr ? 3 : 0;
    if (mpBonusLabel != nullptr)
        mpBonusLabel->removeFromParentAndCleanup(true);
    if (mpBonusStar != nullptr)
        mpBonusStar->removeFromParentAndCleanup(true);
    if (mpX2Label != nullptr)
        mpX2Label->removeFromParentAndCleanup(true);
    // Removal may free these nodes, and Refresh() writes to mpBonusLabel whenever it isn't null,
    // so the pointers are cleared before the new parts are made. With an active bonus the label
    // stays null and just the star and "x2" exist.
    mpBonusLabel = nullptr;
    mpBonusStar = nullptr;
    mpX2Label = nullptr;
    if (!active)
    {
        // In the room left of the fill, ending where the fill starts; shown only with a bonus.
        mpBonusLabel = makeLabel("", 3);
        mpBonusLabel->setTextColor(kBrown);
        mpBonusLabel->setAnchorPoint(Vec2(1, 0.5f));
        mpBonusLabel->setPosition(Vec2(BonusLabelRight(), fillY));
        mpBonusLabel->setVisible(false);
        mpExperienceBar->addChild(mpBonusLabel, z);
        return;
    }
    mpBonusStar = Sprite::createWithSpriteFrameName("gui_exp_star_02.png");
    if (mpBonusStar != nullptr)
    {
        mpBonusStar->setPosition(Vec2(36, fillY - 1));
        mpBonusStar->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360.0f)));
        mpExperienceBar->addChild(mpBonusStar, z);
    }
    mpX2Label = makeLabel("x2", 3);
    mpX2Label->enableShadow(kShadow, Size(2, -2));
    mpX2Label->setPosition(Vec2(36, fillY));
    mpExperienceBar->addChild(mpX2Label, z);
}

// Precondition: mpExperienceBar is set, which initBar() checks. If a piece is missing, the members
// stay null and Refresh() and the tooltips skip the workers.
void TopBar::BuildWorkers()
{
    KVScaleBar* bar = KVScaleBar::create("topbar_01.png", "topbar_02.png", 88);
    Sprite* icon = Sprite::createWithSpriteFrameName("gui_worker.png");
    Node* group = Node::create();
    if (bar == nullptr || icon == nullptr || group == nullptr)
        return;
    bar->setAnchorPoint(Vec2(1, 0.5f));
    const Size size = bar->getContentSize();
    icon->setAnchorPoint(Vec2(0.5f, 0));
    icon->setPosition(Vec2(0.95f * size.width, 0));
    // The worker icon overhangs the bar's right end, so 0.4 of its width is kept free besides the
    // gap of 2. With the experience bar's right end at 991, a width of 295 and an icon of 40, this
    // bar ends at 991 - 295 - 2 - 16 = 678.
    bar->setPosition(Vec2(mpExperienceBar->getPositionX() - mpExperienceBar->getContentSize().width - 2 -
                              0.4f * icon->getContentSize().width,
                          mfScreenHeight - 33));
    Label* label = makeLabel(std::to_string(profile() != nullptr ? profile()->FreeWorkers : 0), 3);
    label->setTextColor(kBrown);
    label->setAnchorPoint(Vec2(1, 0.5f));
    label->setPosition(Vec2(0.65f * size.width, size.height / 2));
    bar->addChild(icon);
    bar->addChild(label);
    group->addChild(bar);
    group->retain();
    mGroups[kWorkersGroup] = group;
    mpWorkersBar = bar;
    mpWorkersIcon = icon;
    mpWorkersLabel = label;
}

Sprite* TopBar::CreateLevelBadge()
{
    Sprite* badge = Sprite::createWithSpriteFrameName("exp_bar_star.png");
    if (badge == nullptr)
        return nullptr;
    const int level = profile() != nullptr ? profile()->Level : 1;
    // Three digits need the other font style to fit the star. The style is chosen just here; a
    // later Refresh() changes the text alone.
    Label* label = makeLabel(std::to_string(level), level >= 100 ? 5 : 7);
    label->setTextColor(Color4B::WHITE);
    // Outlined like the experience counter: part of the number lies on the bar's light fill.
    label->enableOutline(kExperienceOutline, 2);
    label->setPosition(centreOf(badge) + Vec2(0, 2));
    // The tag is how BuildExperience() finds the number again, as the badge is returned alone.
    badge->addChild(label, 0, kLevelLabelTag);
    return badge;
}

engine::ProgressTimer* TopBar::CreateExperienceProgress()
{
    const bool bonus = profile() != nullptr && profile()->IsXPBonusActive();
    Sprite* sprite = Sprite::createWithSpriteFrameName(bonus ? "exp_bar_04.png" : "exp_bar_02.png");
    engine::ProgressTimer* progress = sprite != nullptr ? engine::ProgressTimer::create(sprite) : nullptr;
    if (progress == nullptr)
        return nullptr;
    progress->setType(engine::ProgressTimer::Type::BAR);
    progress->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Changing along x alone with the midpoint at the left end makes the bar grow from left to
    // right at full height. The image has to match the one chosen for the fill, so both test the
    // same bonus.
    progress->setBarChangeRate(Vec2(1, 0));
    progress->setMidpoint(Vec2(0, 0.5f));
    progress->setPercentage(100);
    return progress;
}

void TopBar::ApplyZOrders()
{
    for (int i = 0; i < kGroupCount; ++i)
    {
        if (mGroups[i] != nullptr)
            mGroups[i]->setLocalZOrder(mZOrders[i]);
    }
}

// Raises some groups and remembers where all of them were. -1 means leave as it is, and is
// replaced by the present order before anything is stored, so the stack and mZOrders hold real
// orders. With each group at 30, passing 51 for coins and runes raises those two, and PopZOrders()
// brings them back to 30.
void TopBar::PushZOrders(ZOrders zOrders)
{
    for (int i = 0; i < kGroupCount; ++i)
    {
        if (zOrders[i] == -1)
            zOrders[i] = mZOrders[i];
    }
    mdZOrderStack.push_back(mZOrders);
    mZOrders = zOrders;
    ApplyZOrders();
}

void TopBar::PopZOrders()
{
    // A popup opened before this bar registered for events closes without a matching push, so an
    // empty stack is a normal case.
    if (mdZOrderStack.empty())
        return;
    mZOrders = mdZOrderStack.back();
    mdZOrderStack.pop_back();
    ApplyZOrders();
}

// The groups are siblings of the bar and don't move along with it; their contents are laid out in
// screen coordinates relative to this shared offset.
void TopBar::setPosition(const Vec2& position)
{
    engine::Menu::setPosition(position);
    for (Node* group : mGroups)
    {
        if (group != nullptr)
            group->setPosition(position);
    }
}

void TopBar::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

void TopBar::setVisible(bool visible)
{
    engine::Menu::setVisible(visible);
    for (Node* group : mGroups)
    {
        if (group != nullptr)
            group->setVisible(visible);
    }
    // Comes after the groups have changed, because PrepareTooltips() skips hidden ones. A hidden
    // bar has to give up its tooltip areas, or they would stay registered over an empty place.
    if (visible)
        PrepareTooltips();
    else
        UnregisterTooltips();
}

// Adds the groups next to the bar when it gets a parent, which is what makes them appear at all.
// Groups that already have a parent are left alone, as a node can't be added twice. A null parent
// removes nothing here; removeFromParentAndCleanup() does that.
void TopBar::setParent(Node* parent)
{
    engine::Menu::setParent(parent);
    if (parent == nullptr)
        return;
    for (int i = 0; i < kGroupCount; ++i)
    {
        if (mGroups[i] != nullptr && mGroups[i]->getParent() == nullptr)
            parent->addChild(mGroups[i], mZOrders[i]);
    }
}

void TopBar::removeFromParentAndCleanup(bool cleanup)
{
    for (Node*& group : mGroups)
    {
        if (group == nullptr)
            continue;
        group->removeFromParentAndCleanup(cleanup);
        group->release();
        group = nullptr;
    }
    // Last, because leaving the parent may drop the final reference and destroy this bar. The
    // groups have gone by then, and their slots are null for the destructor.
    engine::Menu::removeFromParentAndCleanup(cleanup);
}

// Lets code without a pointer to the bar refresh it. The call is logged even when there is no bar
// to refresh.
void TopBar::RefreshCurrent(int mask, bool animated)
{
    LifecycleLog::Record("TopBar::Refresh " + std::to_string(mask) + (animated ? " 1" : " 0"));
    if (spCurrent != nullptr)
        spCurrent->Refresh(mask, animated);
}

void TopBar::RefreshCurrency(CurrencyType currency, bool animated)
{
    switch (currency)
    {
    case kCurrencyCoins:
        Refresh(0x01, animated);
        break;
    case kCurrencyRunes:
        Refresh(0x20, animated);
        break;
    case kCurrencyInfluence:
        Refresh(0x40, animated);
        break;
    default:
        break;
    }
}

void TopBar::RefreshCurrencyGroup(const CurrencyParts& parts, std::int32_t amount, bool unlocked, bool followInApps,
                                  bool animated, int sound, const char* particle, bool* shownNow)
{
    Node* group = *parts.group;
    char text[16];
    std::snprintf(text, sizeof text, "%i", amount);
    Label* label = *parts.label;
    label->setString(text);
    // Large amounts shrink to stay on the bar rather than run under the group to its left.
    const float room = label->getPositionX() - kAmountLeftInset;
    const float width = label->getContentSize().width;
    label->setScale(width > room && width > 0 ? room / width : 1.0f);
    // Influence passes false here, so its button doesn't follow the in-app unlock.
    if (followInApps)
        showButton(*parts.plus, inAppsUnlocked());
    if (animated)
    {
        playSound(sound);
        boing(*parts.icon);
        boing(*parts.plus, 0.1f);
        burst(*parts.icon, particle);
    }
    *shownNow = false;
    // The first refresh after the unlock reveals the group with a large burst, even when not
    // animated. A group that is already visible is never hidden here.
    if (!group->isVisible() && unlocked)
    {
        group->setVisible(true);
        *shownNow = true;
        MRWParticle* large = CreateCachedParticle(GetParticleTemplateCache(), particle);
        if (large != nullptr)
        {
            KVScaleBar* bar = *parts.bar;
            large->setAutoRemoveOnFinish(true);
            large->setAnchorPoint(Vec2(0.5f, 0.5f));
            large->setScale(3.0f);
            // The burst hangs on the group, the bar's parent, so the bar's centre is taken in that
            // space: lower left corner plus half the size.
            const Vec2 origin = bar->getBoundingBox().origin;
            large->setPosition(origin + centreOf(bar));
            group->addChild(large, kTopZOrder);
        }
    }
}

// Each bit updates one part: 0x01 coins, 0x02 experience fill, 0x04 experience texts, 0x08
// workers, 0x10 level number, 0x20 runes, 0x40 influence, 0x80 a burst on the badge. Bits combine,
// so 0x16 is fill, texts and level, and 0x61 is the three currencies. Without a profile, or with
// mask 0, nothing happens.
void TopBar::Refresh(int mask, bool animated)
{
    Profile* player = profile();
    if (player == nullptr || mask == 0)
        return;
    bool shown = false;
    if ((mask & 0x01) != 0)
        RefreshCurrencyGroup({&mGroups[kCoinsGroup], &mpCoinsBar, &mpCoinsLabel, &mpCoinsIcon, &mpCoinsPlus},
                             player->GetCurrencyAmount(1), player->GoldUnlocked, true, animated, 21,
                             "Particles/coin_particle.plist", &shown);
    if ((mask & 0x20) != 0)
        RefreshCurrencyGroup({&mGroups[kRunesGroup], &mpRunesBar, &mpRunesLabel, &mpRunesIcon, &mpRunesPlus},
                             player->GetCurrencyAmount(2), player->RunesUnlocked, true, animated, 99,
                             "Particles/rune_particle.plist", &shown);
    if ((mask & 0x40) != 0 && mGroups[kInfluenceGroup] != nullptr)
    {
        RefreshCurrencyGroup(
            {&mGroups[kInfluenceGroup], &mpInfluenceBar, &mpInfluenceLabel, &mpInfluenceIcon, &mpInfluencePlus},
            player->GetInfluence(), player->InfluenceUnlocked, false, animated, 99,
            "Particles/influence_particle.plist", &shown);
        // An influence bar that has just appeared was skipped as hidden when tooltips were last
        // prepared, so its tooltip is registered now.
        if (shown)
        {
            PrepareTooltips();
            if (!tutorialPlayed(kTutorialInfluenceTooltip))
                requestTutorial(mpScene, kTutorialInfluenceTooltip);
        }
    }
    const double start = player->miCurrentLevelExperience;
    const double next = player->miNextLevelExperience;
    const double current = player->ExpCurrent;
    if ((mask & 0x02) != 0)
    {
        showButton(mpExperiencePlus, inAppsUnlocked());
        if (mpExperienceProgress != nullptr)
        {
            // A level without a span is full; experience below the start shows none.
            double percent = 100.0;
            // The share of this level alone, not of the total: a level from 100 to 300 with 150
            // reached gives 50 / 200, or 25 percent.
            if (next > start)
                percent = current <= start ? 0.0 : (current - start) / (next - start) * 100.0;
            mpExperienceProgress->setPercentage(static_cast<float>(percent));
        }
    }
    if ((mask & 0x04) != 0)
    {
        char text[48];
        if (mpExperienceText != nullptr)
        {
            // Counted from the level's start like the fill: 150 in a level from 100 to 300 reads
            // "50/200". Either number falls back to 0 instead of going negative.
            const long long gained = current > start ? static_cast<long long>(current - start) : 0;
            const long long span = next > start ? static_cast<long long>(next - start) : 0;
            std::snprintf(text, sizeof text, "%lli/%lli", gained, span);
            mpExperienceText->setString(text);
        }
        if (mpBonusLabel != nullptr)
        {
            // "+0%" tells a player nothing: the label shows a bonus there is, or nothing.
            const int percent = static_cast<int>(player->GetExperienceBonus(true) * 100);
            // The bonus is a fraction, cut to whole percents: 0.25 reads "+25%", and less than
            // 0.01 counts as none.
            std::snprintf(text, sizeof text, "+%i%%", percent);
            mpBonusLabel->setString(percent > 0 ? text : "");
            mpBonusLabel->setVisible(percent > 0);
            const float room = BonusLabelRight() - kBonusLabelLeft;
            // Runs after the text is set, since the fit depends on its new width. The room is what
            // lies between the bar's rounded end and the fill.
            ScaleNodeToFit(mpBonusLabel, Size(room, mpExperienceBar->getContentSize().height));
        }
    }
    if ((mask & 0x08) != 0 && mpWorkersLabel != nullptr)
    {
        mpWorkersLabel->setString(std::to_string(player->FreeWorkers));
        if (animated)
        {
            boing(mpWorkersIcon);
            burst(mpWorkersIcon, "Particles/worker_particle.plist");
        }
    }
    // The badge was built with the creation level, so its text needs no change until the player
    // gets past that.
    if ((mask & 0x10) != 0 && mpLevelLabel != nullptr && player->Level != miCreationLevel)
        mpLevelLabel->setString(std::to_string(player->Level));
    if ((mask & 0x80) != 0 && animated)
        burst(mpLevelBadge, "Particles/exp_particle.plist");
}

Vec2 TopBar::WorldPositionOf(Node* node) const
{
    if (node == nullptr || node->getParent() == nullptr)
        return Vec2(0, 0);
    // A node's position is in its parent's space, so the parent has to convert it. A missing or
    // detached node gives (0, 0), which callers can't tell from a real place.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

Vec2 TopBar::GetCoinsIconWorldPosition() const
{
    return WorldPositionOf(mpCoinsIcon);
}

Vec2 TopBar::GetRunesIconWorldPosition() const
{
    return WorldPositionOf(mpRunesIcon);
}

Vec2 TopBar::GetInfluenceIconWorldPosition() const
{
    return WorldPositionOf(mpInfluenceIcon);
}

Vec2 TopBar::GetWorkersIconWorldPosition() const
{
    return WorldPositionOf(mpWorkersIcon);
}

Vec2 TopBar::GetExperienceBarWorldPosition() const
{
    // Gives the centre of the progress bar, not of the whole bar, and (0, 0) when no progress was
    // built.
    return WorldPositionOf(mpExperienceProgress);
}

float TopBar::GetExperiencePercentage() const
{
    return mpExperienceProgress != nullptr ? mpExperienceProgress->getPercentage() : 0.0f;
}

std::vector<Node*> TopBar::GetVisibleElements() const
{
    std::vector<Node*> visible;
    // The back button stands for itself here, while the counters are represented by their groups.
    // Parts this mode didn't build are null and are skipped.
    Node* parts[] = {mpBackButton, mGroups[kRunesGroup], mGroups[kInfluenceGroup], mGroups[kCoinsGroup],
                     mGroups[kWorkersGroup], mGroups[kExperienceGroup]};
    for (Node* part : parts)
    {
        if (part != nullptr && part->isVisible())
            visible.push_back(part);
    }
    return visible;
}

// Walks the shown parts and returns the lowest world y among them, or the fallback if nothing
// reaches below it.
float TopBar::GetLowestEdge(float fallback) const
{
    float lowest = fallback;
    // Buttons and badges hang below their bars: every shown drawn piece counts, not the groups.
    std::function<void(const Node*, int)> visit = [&](const Node* node, int depth) {
        const engine::Size size = node->getContentSize();
        // Nodes without a size, such as plain groups, draw nothing and don't count, but their
        // children are still visited. The box is in the parent's space, hence the parent's
        // conversion.
        if (size.width > 0 && size.height > 0 && node->getParent() != nullptr)
        {
            const engine::Rect box = node->getBoundingBox();
            lowest = std::min(lowest, node->getParent()->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY())).y);
        }
        // Three levels below a part are enough for a group, its bar, the menu on that bar and the
        // button in the menu.
        if (depth < 3)
            for (const Node* child : node->getChildren())
                if (child != nullptr && child->isVisible())
                    visit(child, depth + 1);
    };
    for (const Node* part : GetVisibleElements())
        visit(part, 0);
    return lowest;
}

void TopBar::SetBackButtonEnabled(bool enabled)
{
    if (mpBackMenu != nullptr)
        mpBackMenu->setEnabled(enabled);
}

// Besides disabling the button, the lock changes how update() works: it takes the whole experience
// pool in one step and, once the pool is empty, opens the end-of-village popup. Setting the
// pending flag starts that run. A second lock changes nothing.
void TopBar::LockBackButton()
{
    if (mbBackButtonLocked)
        return;
    mbBackButtonLocked = true;
    mbRefreshPending = true;
    SetBackButtonEnabled(false);
}

void TopBar::UnlockBackButton()
{
    if (!mbBackButtonLocked)
        return;
    mbBackButtonLocked = false;
    // Counting goes on at its normal pace from the next update().
    mbRefreshPending = true;
    SetBackButtonEnabled(true);
}

void TopBar::AnimateLevelBadge()
{
    boing(mpLevelBadge);
    burst(mpLevelBadge, "Particles/coin_particle.plist");
}

// Asks by event for the popup that sells the given currency; source travels with it. The coins and
// runes buttons play a click and need a scene, while the experience button does neither and first
// has the tooltips hidden.
void TopBar::OnShopPlus(int currency, const char* source, bool withSound)
{
    if (withSound)
    {
        playSound(1);
        if (mpScene == nullptr)
            return;
    }
    else
    {
        post<MRWEventHideTopBarTooltips>("MRWEventType::kMRWEventHideTopBarTooltips", kMRWEventHideTopBarTooltips);
    }
    post<MRWEventShowPopupForCurrency>("MRWEventType::kMRWEventShowPopupForCurrency", kMRWEventShowPopupForCurrency,
                                       new ActionIntStringData(currency, source));
}

void TopBar::OnInfluencePlus()
{
    if (profile() != nullptr)
        profile()->AddInfluence(100, false);
    Refresh(0x40, true);
}

void TopBar::OnExperienceGiftPlus()
{
    if (profile() != nullptr)
        profile()->AddExperience(static_cast<std::uint32_t>(miExperienceGift));
    // Each tap gives 100 more than the one before.
    miExperienceGift += 100;
}

// Enables or disables the buttons without hiding them, unlike showButton(). That one sets the
// enabled state too, so a later currency refresh can override what is set here.
void TopBar::SetShopPlusEnabled(bool coins, bool runes, bool influence)
{
    if (mpCoinsPlus != nullptr)
        mpCoinsPlus->setEnabled(coins);
    if (mpRunesPlus != nullptr)
        mpRunesPlus->setEnabled(runes);
    if (mpInfluencePlus != nullptr)
        mpInfluencePlus->setEnabled(influence);
}

void TopBar::RegisterEvents()
{
    for (MRWEventType type : {kMRWEventPopupDestroyed, kMRWEventPopupWillOpen, kMRWEventUpdateTopBar,
                              kMRWEventLockInAppsButton, kMRWEventXPBonusAdded, kMRWEventXPBonusFinished})
        registerForEvent(this, type);
}

// Keeps the bar in step with popups, profile changes and the experience bonus. Returns false for
// each event, handled or not.
bool TopBar::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPopupDestroyed:
    {
        const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        // Events without a popup count as type 0 and go through the general steps alone.
        const KVPopupType type = data != nullptr && data->GetValue() != nullptr ? data->GetValue()->GetPopupType() : 0;
        const bool anyOpen = mpScene != nullptr && mpScene->HasOpenPopups();
        if (!anyOpen)
            PrepareTooltips();
        // update() drops its pending flag while the shop or almanac is open and after a level-up.
        // Closing one of these popups sets it again, so experience still in the pool goes on
        // counting.
        if (type == KVPopupTypeShop || type == KVPopupTypeLevelUp || type == KVPopupTypeAlmanac)
            mbRefreshPending = true;
        if (!tutorialPlayed(kTutorialInfluenceTooltip))
            requestTutorial(mpScene, kTutorialInfluenceTooltip);
        // Undoes the push made when the popup opened, so with popups stacked the groups return to
        // the places they had under the one below.
        PopZOrders();
        if (mpScene == nullptr || mpScene->GetTopPopup() == nullptr)
        {
            // A popup shown again after a temporary hide pushes without a pop of its own.
            mdZOrderStack.clear();
            mZOrders.fill(30);
            ApplyZOrders();
            SetBackButtonEnabled(true);
            SetShopPlusEnabled(true, true, true);
        }
        break;
    }
    case kMRWEventPopupWillOpen:
    {
        // An open popup covers the bar, so its tooltip areas are withdrawn; they come back once no
        // popup is open.
        UnregisterTooltips();
        const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        KVPopup* popup = data != nullptr ? data->GetValue() : nullptr;
        const KVPopupType type = popup != nullptr ? popup->GetPopupType() : 0;
        // One above the popup, so the chosen counters stay visible over it: a popup at 100 puts
        // them at 101. Without a popup the value is -1, which PushZOrders() reads as no change.
        const std::int32_t z = popup != nullptr ? popup->getLocalZOrder() + 1 : -1;
        ZOrders record{-1, -1, -1, -1, -1, -1};
        switch (type)
        {
        case KVPopupTypeEnterField:
        case KVPopupTypeEnterCave:
        case KVPopupTypeEnterMine:
        case KVPopupTypeBoardFinished:
        case KVPopupTypeEnterSea:
        case KVPopupTypeInApps:
            record[kRunesGroup] = record[kCoinsGroup] = z;
            break;
        case KVPopupTypeAlmanac:
            record = {-1, z, z, z, z, z};
            break;
        case KVPopupTypeTradeOffers:
        case KVPopupTypeDailyReward:
            record[kRunesGroup] = record[kCoinsGroup] = record[kInfluenceGroup] = z;
            break;
        default:
            break;
        }
        // The buttons that sell coins and runes are blocked under these popups, while influence
        // keeps its present state. They are enabled again when the last popup closes.
        if (type == KVPopupTypeInApps || type == KVPopupTypeDailyReward || type == KVPopupTypeEnterKingdomName ||
            type == KVPopupTypeEnterVillageName)
            SetShopPlusEnabled(false, false, mpInfluencePlus != nullptr && mpInfluencePlus->isEnabled());
        else if (type == KVPopupTypeBoosterBought)
            SetShopPlusEnabled(false, false, false);
        // Pushed for each popup, even when no group moves, because each close pops once. Skipping
        // it for some types would make their closing undo another popup's push.
        PushZOrders(record);
        SetBackButtonEnabled(false);
        break;
    }
    case kMRWEventUpdateTopBar:
        if (const auto* data = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
            Refresh(data->miValue, data->mbFlag);
        break;
    case kMRWEventLockInAppsButton:
        Refresh(0x61, false);
        // 6 is 0x02 and 0x04: the experience button follows the in-app lock as well, and is
        // updated with the fill.
        Refresh(6, false);
        break;
    case kMRWEventXPBonusAdded:
    case kMRWEventXPBonusFinished:
    {
        KVScene* running = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
        const bool inVillage = running != nullptr && hooks().isVillageScene && hooks().isVillageScene(running);
        // A bar without a fill has nothing to swap; BuildExperience() picks the images from the
        // profile instead when the next bar is built.
        if (!inVillage || mpExperienceFill == nullptr || mpExperienceProgress == nullptr)
            break;
        const bool active = event.GetType() == kMRWEventXPBonusAdded;
        mpExperienceFill->setSpriteFrame(active ? "exp_bar_03.png" : "exp_bar_01.png");
        const Vec2 at = mpExperienceFill->getPosition();
        Sprite* sprite = Sprite::createWithSpriteFrameName(active ? "exp_bar_04.png" : "exp_bar_02.png");
        if (sprite != nullptr)
            mpExperienceProgress->setSprite(sprite);
        mpExperienceProgress->setPosition(at);
        mpExperienceProgress->setLocalZOrder(active ? 1 : 0);
        SwapExperienceBonus(active);
        // The swap leaves a new, empty and hidden bonus label, so the texts are written again
        // right after it.
        Refresh(6, true);
        break;
    }
    default:
        break;
    }
    return false;
}

// The hook is called only by the current bar: a newer one may already have registered the same
// ids, and an old bar going away would otherwise remove them. The flags are cleared either way.
void TopBar::UnregisterTooltips()
{
    for (int id : {1, 2, 3})
    {
        bool& registered = mabTooltipsRegistered[id - 1];
        if (registered && spCurrent == this && hooks().unregisterTooltip)
            hooks().unregisterTooltip(id);
        registered = false;
    }
}

// Can be called repeatedly: targets this bar has already registered are skipped. Hidden groups are
// passed over too, so a currency gets its tooltip once it is unlocked, shown and prepared again.
void TopBar::PrepareTooltips()
{
    const TopBarHooks& services = hooks();
    if (!services.registerTooltip || spCurrent != this)
        return;
    struct Target
    {
        int id;
        Node* group;
        KVScaleBar* bar;
        Sprite* icon;
    };
    const Target targets[] = {{1, mGroups[kInfluenceGroup], mpInfluenceBar, mpInfluenceIcon},
                              {2, mGroups[kWorkersGroup], mpWorkersBar, mpWorkersIcon},
                              {3, mGroups[kExperienceGroup], mpExperienceBar, mpLevelBadge}};
    // Returns a function instead of a string, so the text is looked up when the tooltip asks for
    // it and follows the language in use then.
    auto text = [](const char* key) {
        return [key]() {
            LocalisationManager* localisation = LocalisationManager::GetInstance();
            return localisation != nullptr ? localisation->GetString(key) : std::string(key);
        };
    };
    auto early = [] { return hooks().isEarlyGame && hooks().isEarlyGame(); };
    // An unset hook counts as no, so the tooltips fall back to the plainer texts.
    auto flag = [](const std::function<bool()>& hook) { return hook && hook(); };
    for (const Target& target : targets)
    {
        if (target.group == nullptr || target.bar == nullptr || target.icon == nullptr || !target.group->isVisible())
            continue;
        bool& registered = mabTooltipsRegistered[target.id - 1];
        if (services.isTooltipRegistered && services.isTooltipRegistered(target.id))
        {
            if (registered)
                continue;
            // The bar of the scene going away still holds it: its area and texts are that bar's.
            if (services.unregisterTooltip)
                services.unregisterTooltip(target.id);
        }
        TopBarTooltip tooltip;
        tooltip.id = target.id;
        // Covers the bar plus the half of the icon that sticks out on the right: 106 + 20 = 126
        // for a bar of 106 and an icon of 40. The height is the icon's.
        engine::Rect rect(target.bar->getBoundingBox().origin.x, target.bar->getBoundingBox().origin.y,
                          target.bar->getContentSize().width + target.icon->getContentSize().width / 2,
                          target.icon->getContentSize().height);
        ConvertRectToWorldSpace(target.bar, rect);
        tooltip.x = rect.origin.x;
        tooltip.y = rect.origin.y;
        tooltip.width = rect.size.width;
        tooltip.height = rect.size.height;
        tooltip.directions = {2, 3, 1, 0};
        switch (target.id)
        {
        case 1:
            tooltip.header = text("tooltip_influence_h");
            // The choice is made at each call, not at registration, so the line follows the
            // player's progress without registering again. An early game wins over the portal
            // test.
            tooltip.firstLine = [=] {
                if (early())
                    return text("tooltip_influence_1_1")();
                return text(flag(hooks().isPortalBuiltInAnyVillage) ? "tooltip_influence_3_1"
                                                                    : "tooltip_influence_2_1")();
            };
            tooltip.secondLine = [=] {
                if (early())
                    return text("tooltip_influence_1_2")();
                // Both conditions have to hold; with just one of them the second text is used.
                const bool third = flag(hooks().isSettlementBuiltInSecondVillage) &&
                                   flag(hooks().isSocialServiceAvailable);
                return text(third ? "tooltip_influence_3_2" : "tooltip_influence_2_2")();
            };
            break;
        case 2:
            tooltip.header = text("tooltip_workers_h");
            tooltip.firstLine = text("tooltip_workers_1_1");
            tooltip.secondLine = [=] {
                return text(flag(hooks().isPortalBuiltInAnyVillage) ? "tooltip_workers_2_2" : "tooltip_workers_1_2")();
            };
            break;
        default:
            tooltip.header = text("tooltip_exp_h");
            tooltip.firstLine = text("tooltip_exp_1_1");
            tooltip.secondLine = text("tooltip_exp_1_2");
            // Unlike the texts, this node is built now, so the time it shows is the one at
            // registration. It is null when no timed bonus is running.
            tooltip.extraNode = CreateExperienceTimerNode();
            break;
        }
        services.registerTooltip(tooltip);
        registered = true;
    }
}

// The bonus timer under the experience tooltip, while the timed bonus runs.
Node* TopBar::CreateExperienceTimerNode()
{
    TimeManager* time = TimeManager::GetInstance();
    // A null result leaves the tooltip with just its lines.
    if (time == nullptr || !time->IsEventRunning(kXPBonusEvent))
        return nullptr;
    LocalisationManager* localisation = LocalisationManager::GetInstance();
    auto key = [&](const char* name) { return localisation != nullptr ? localisation->GetString(name) : name; };
    Node* node = Node::create();
    Label* caption = makeLabel(key("xp_timer_left"), 3);
    caption->setTextColor(Color4B(101, 67, 39, 255));
    const int seconds = static_cast<int>(time->GetTimeLeft(kXPBonusEvent));
    Label* left = makeLabel(FormatTimeLeft(seconds, true, true, true), 3);
    left->setTextColor(Color4B(229, 112, 15, 255));
    char bonus[32];
    const float fraction = profile() != nullptr ? profile()->GetExperienceBonus(true) : 0.0f;
    std::snprintf(bonus, sizeof bonus, " +%i%%", static_cast<int>(fraction * 100));
    Label* title = makeLabel(key("xp_timer_t") + bonus, 3);
    title->setTextColor(Color4B(146, 39, 143, 255));
    for (Label* label : {caption, left, title})
    {
        label->setAnchorPoint(Vec2(0, 0));
        node->addChild(label);
    }
    caption->setPosition(Vec2(0, 0));
    left->setPosition(Vec2(caption->getContentSize().width + 5, 0));
    title->setPosition(Vec2(0, caption->getContentSize().height));
    // Two rows: the caption and time side by side below, the title above. With a caption of 100
    // and a time of 60 the lower row ends at 165, and a title of 140 doesn't widen the node.
    const float bottom = left->getPositionX() + left->getContentSize().width;
    node->setContentSize(Size(std::max(bottom, title->getContentSize().width),
                              caption->getContentSize().height + title->getContentSize().height));
    return node;
}

// Moves experience from the pool into the level a step per frame while mbRefreshPending is set.
// The looping count sound has to stop on the paths where counting ends or pauses, and a level-up
// ends the run so that its popup can be shown.
void TopBar::update(float dt)
{
    AudioManager* audio = AudioManager::GetInstance();
    Profile* player = profile();
    if (!mbRefreshPending || miMode == 0 || player == nullptr)
    {
        stopSound(kCountSound);
        return;
    }
    if (mpScene != nullptr &&
        (mpScene->GetPopupOfType(KVPopupTypeShop) != nullptr || mpScene->GetPopupOfType(KVPopupTypeAlmanac) != nullptr))
    {
        // Counting doesn't run behind the shop or almanac. The flag is dropped instead of kept
        // because HandleEvent() sets it again when either popup closes.
        mbRefreshPending = false;
        return;
    }
    const bool inVillage = mpScene != nullptr && hooks().isVillageScene && hooks().isVillageScene(mpScene);
    // The flag stays set while the village is being edited, so counting resumes by itself
    // afterwards.
    if (inVillage && hooks().isVillageEditing && hooks().isVillageEditing(mpScene))
        return;
    float step = dt;
    if (mbBackButtonLocked)
    {
        // With the back button locked the whole pool goes in at once. An empty pool means the
        // village is done: the flag is cleared first, so the end-of-village popup is requested
        // once and not at each frame.
        step = static_cast<float>(player->ExpPool);
        if (step == 0.0f)
        {
            mbRefreshPending = false;
            if (mpScene != nullptr)
                mpScene->TryToAddPopup(KVPopupTypeEndOfVillage, new VillagePopupData(mpVillage, false), true);
            return;
        }
    }
    // The answer decides what follows: 1 is progress, 2 a level-up, 3 shows a full bar without its
    // counter, and anything else just silences the sound. The pending flag is cleared here only
    // for 2.
    const int answer = hooks().advanceExperience ? hooks().advanceExperience(step) : player->ProcessExperiencePool(step);
    if (answer == 3)
    {
        stopSound(kCountSound);
        if (mpExperienceProgress != nullptr)
            mpExperienceProgress->setPercentage(100);
        if (mpExperienceText != nullptr)
            mpExperienceText->setVisible(false);
        return;
    }
    if (answer != 1 && answer != 2)
    {
        stopSound(kCountSound);
        return;
    }
    // Started just when it isn't playing, since this runs at each counting frame and would stack
    // the loop.
    if (audio != nullptr && !audio->IsSoundPlaying(kCountSound))
        playSound(kCountSound, true);
    Refresh(0x16, true);
    if (answer != 2)
        return;
    // A level-up is saved at once, profile and village inside one cloud save transaction so that
    // the two belong together. While the back button is locked this save is skipped.
    if (inVillage && !mbBackButtonLocked)
    {
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        if (saves != nullptr)
            saves->startSaveTransaction();
        player->Save();
        if (hooks().saveVillage)
            hooks().saveVillage(mpScene);
        if (saves != nullptr)
            saves->finishSaveTransaction();
    }
    stopSound(kCountSound);
    // Stops the count until the level-up popup closes; HandleEvent() then sets the flag again for
    // what is left in the pool.
    mbRefreshPending = false;
    if (mpScene != nullptr)
    {
        mpScene->TryToAddPopup(KVPopupTypeLevelUp, new VillagePopupData(mpVillage, false), true);
        if (hooks().getUnseenSpecialOffers)
        {
            for (InAppDefinition* offer : hooks().getUnseenSpecialOffers())
                mpScene->TryToAddPopup(KVPopupTypeSpecialOffer, new SpecialOfferPopupData(offer, false), true);
        }
    }
    // Requested just at level 2, the first level-up, and not once it has been played.
    if (!tutorialPlayed(kTutorialAfterLevelUp) && player->Level == 2)
        requestTutorial(mpScene, kTutorialAfterLevelUp);
}

void TopBar::ShowInfluencePointer()
{
    if (mpInfluenceIcon == nullptr || mGroups[kInfluenceGroup] == nullptr || mpScene == nullptr)
        return;
    FingerPointer* pointer = FingerPointer::create(0, -40);
    if (pointer == nullptr)
        return;
    pointer->setPosition(GetInfluenceIconWorldPosition() + Vec2(-5, 0));
    // Starts invisible, as the fade-in below needs something to fade from.
    pointer->setOpacity(0);
    pointer->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
    // Added to the scene, not the bar, so that it lies over the other nodes there. The tag is the
    // sole link back to it: removing, fading and testing for the pointer look it up again.
    mpScene->addChild(pointer, kTopZOrder, kInfluencePointerTag);
}

void TopBar::RemoveInfluencePointer()
{
    if (mpScene != nullptr)
        mpScene->removeChildByTag(kInfluencePointerTag, true);
}

bool TopBar::HasInfluencePointer() const
{
    return mpScene != nullptr && mpScene->getChildByTag(kInfluencePointerTag) != nullptr;
}

void TopBar::FadeInfluencePointer(float duration, std::uint8_t opacity)
{
    auto* pointer = mpScene != nullptr ? dynamic_cast<FingerPointer*>(mpScene->getChildByTag(kInfluencePointerTag))
                                       : nullptr;
    if (pointer == nullptr)
        return;
    // A fade still running would keep changing the opacity against the new one, so the actions of
    // both pointer and hand are stopped first.
    pointer->stopAllActions();
    if (Sprite* hand = pointer->getHand())
    {
        hand->stopAllActions();
        hand->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(duration, opacity)));
    }
}

// The pointer stays in the scene at opacity 0 and HasInfluencePointer() still reports it.
// RevealInfluencePointer() can bring it back; RemoveInfluencePointer() ends it.
void TopBar::HideInfluencePointer()
{
    FadeInfluencePointer(0.2f, 0);
}

void TopBar::RevealInfluencePointer()
{
    FadeInfluencePointer(0.3f, 255);
}

// Works on the running scene, not on a bar, and tries board, village and kingdom in that order. A
// board asks for confirmation first, while the other scenes are left at once through their hooks.
// In other scenes the tap just clicks.
void TopBar::BackCallback(engine::Ref*)
{
    playSound(1);
    KVScene* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr)
        return;
    const TopBarHooks& services = hooks();
    Profile* player = profile();
    if (services.isBoardScene && services.isBoardScene(scene))
    {
        // On the caravan the board ends without a question.
        if (services.isPlayerOnCaravan && services.isPlayerOnCaravan())
        {
            if (services.finishBoard)
                services.finishBoard(scene, false, false, true);
            return;
        }
        LocalisationManager* localisation = LocalisationManager::GetInstance();
        auto text = [&](const char* key) { return localisation != nullptr ? localisation->GetString(key) : key; };
        auto leave = [scene] {
            // Popups are closed first, or the board-finished popup shown below would be closed
            // along with the confirmation.
            scene->CloseAllPopups();
            const TopBarHooks& board = hooks();
            if (board.getRulesetKind && board.getRulesetKind(scene) == 4)
            {
                if (board.showBoardFinishedPopup)
                    board.showBoardFinishedPopup(scene);
            }
            else if (board.finishBoard)
            {
                board.finishBoard(scene, false, false, true);
            }
        };
        auto stay = [scene] { scene->ClosePopupOfType(KVPopupTypeConfirmation); };
        // A royal quest's board is played once: leaving it ends the player's turn.
        const bool royalQuest = services.getRulesetKind && services.getRulesetKind(scene) == 4;
        scene->TryToAddPopup(KVPopupTypeConfirmation,
                             new ConfirmationPopupData(text("leave_board_h"),
                                                       text(royalQuest ? "sq_leave_board_t" : "leave_board_t"), leave, stay,
                                                       text("leave_ok_button"), false, ""),
                             true);
        return;
    }
    if (services.isVillageScene && services.isVillageScene(scene))
    {
        VillageDefinition* village = scene->GetVillageDefinition();
        const int status = player != nullptr ? player->GetVillageStatus(1) : 0;
        // The first village leads to the main menu while its status is 1 or 2; other villages, and
        // the first with another status, pass false.
        const bool toMainMenu = village != nullptr && village->GetId() == 1 && (status == 1 || status == 2);
        if (services.leaveVillage)
            services.leaveVillage(scene, toMainMenu);
        return;
    }
    if (services.isKingdomScene && services.isKingdomScene(scene) && services.leaveKingdomToMainMenu)
        services.leaveKingdomToMainMenu(scene);
}
