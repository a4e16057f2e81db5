/*
 * Runs the title screen from loading to the jump into the game. A menu asked to initialise opens a
 * loading popup, runs the save and terms hooks in turn and shows itself once that popup has
 * closed; otherwise it shows itself on entry. From then on the menu animation leads: the sprite
 * positions it reports place the ribbon, the items and the level label. Start opens the choice
 * popup for a new player, whose hiding begins the intro, or fades the clouds and goes to the game.
 * Outside services are reached through one shared set of hooks.
 */
#include "Kingdom/MainMenuScene.h"

#include "Popups/ChooseSexPopup.h"

#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/PulsateScale.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVPopup.h"
#include "UI/LoadingPopupData.h"
#include "UI/LoginToPlayGamesPopupData.h"
#include "UI/MessageFromDevsData.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/RibbonLabel.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "textures/TextureCache.h"
#include "scene/TransitionScene.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "scene/MenuItemSprite.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

const char kMenuSheet[] = "Atlases/Animations_MainMenu.plist";
const char kMenuPicture[] = "Atlases/Animations_MainMenu.png";
// A menu made while the last one is still going draws the same animations.
int sMenusAlive = 0;
const char kBannerSprite[] = "main_menu_01_309x103.png";
const char kSignBoardSprite[] = "main_menu_01_94x73.png";
const char kLevelPlateSprite[] = "main_menu_01_113x80.png";
constexpr float kClipHeight = 300.0f;
// The sky behind the drifting clouds, so that no part of the window stays black.
const engine::Color4B kSkyTop(150, 200, 240, 255);
const engine::Color4B kSkyBottom(228, 240, 250, 255);
// The widest the Start and Options labels may be drawn; ItemScaleFor shrinks both to fit it.
constexpr float kItemWidth = 152.0f;
// The ribbon's ends are raised by this and its middle lowered by it, so the full sag is 10.
constexpr float kRibbonBend = 5.0f;
constexpr float kSideFade = 0.25f;
constexpr int kBackKey = static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK);

const engine::Color3B kWhite(255, 255, 255);
const engine::Color4B kLevelShadow(30, 127, 164, 255);
const engine::Color4B kRibbonShadow(218, 103, 16, 255);

MainMenuSceneHooks& hooks()
{
    // Built on first use, so SetHooks can be called before any menu exists. All menus share this
    // one set.
    static MainMenuSceneHooks instance;
    return instance;
}

void initializeSave(std::function<void()> done)
{
    // Without a hook the continuation runs at once, inside this call; with one, the hook has to
    // call it, or loading stops at this stage. The terms step below follows the same rule.
    if (hooks().initializeSave)
        hooks().initializeSave(std::move(done));
    else if (done)
        done();
}

void initializeTerms(std::function<void()> done)
{
    if (hooks().initializeTerms)
        hooks().initializeTerms(std::move(done));
    else if (done)
        done();
}

void initializeSocial()
{
    if (hooks().initializeSocial)
        hooks().initializeSocial();
}

void holdSignInView(bool held)
{
    // True asks for the sign-in view to be held back, false lets it go. Loading sets the hold; it
    // is released when a returning player's menu shows or when a new player's message popup is
    // hidden.
    if (hooks().holdSignInView)
        hooks().holdSignInView(held);
}

void initializeDynamicConfig()
{
    if (hooks().initializeDynamicConfig)
        hooks().initializeDynamicConfig();
}

void initializeNotifications()
{
    if (hooks().initializeNotifications)
        hooks().initializeNotifications();
}

LocalisationManager* texts()
{
    return LocalisationManager::GetInstance();
}

std::string text(const std::string& key)
{
    // Without a localisation manager the key itself is shown, so the menu still has readable
    // entries.
    return texts() != nullptr ? texts()->GetString(key) : key;
}

engine::Label* makeLabel(const std::string& key, int style)
{
    // The style applies only through the localisation manager; the fallback is a plain system font
    // label showing the key.
    if (texts() != nullptr)
        return texts()->CreateLabel(texts()->GetString(key), style, engine::TextHAlignment::CENTER, 0);
    return engine::Label::createWithSystemFont(key, "sans", 24.0f);
}

void applyStyle(engine::Label* label, int style)
{
    if (label != nullptr && texts() != nullptr)
        texts()->ApplyFontStyle(label, style);
}

bool isFreshStart()
{
    const Profile* profile = Profile::GetInstance();
    // A missing profile counts as a returning player, so callers that need the profile itself
    // still have to check for it.
    return profile != nullptr && profile->IsFreshStart;
}

SamAnim::SamAnimNode* makeAnimation(const std::string& file)
{
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    // A missing file is logged and gives null; the menu then goes on without that animation, so
    // users of the result have to check it.
    if (path.empty())
    {
        engine::log("MainMenuScene::init the animation %s is missing", file.c_str());
        return nullptr;
    }
    return SamAnim::SamAnimNode::Create(path, 0, nullptr);
}

// A label item whose callback plays the click sound first.
engine::MenuItemLabel* makeItem(engine::Label* label, std::function<void()> action)
{
    if (label == nullptr)
        return nullptr;
    // The action is copied into the callback, so the caller's function object need not outlive
    // this call.
    return engine::MenuItemLabel::create(
        label, KVButton::CreateMenuCallbackWithSound([action](engine::Ref*) { action(); }));
}

bool sexChoiceMade(KVPopup* popup)
{
    // The cast gives null for a null popup as well as for one of another type, so both read as no
    // choice made.
    const auto* choice = dynamic_cast<ChooseSexPopup*>(popup);
    return choice != nullptr && choice->WasChosen();
}

// The menu the loading stages belong to; it may have gone while they ran.
MainMenuScene* runningMenu()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    // A restart builds the menu under a transition, which enters it (and may load it whole)
    // before it becomes the running scene.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running))
        running = transition->getInScene();
    return dynamic_cast<MainMenuScene*>(running);
}

// The stencil reaches from the banner down to the window's bottom edge, at least 300 points, so
// that the level plate of the content pack, lower than that, still shows.
float clipHeight()
{
    // A window 720 high gives 720; one 200 high still gives 300.
    return std::max(kClipHeight, engine::Director::getInstance()->getWinSize().height);
}

engine::Vec2 midpoint(const engine::Vec2& a, const engine::Vec2& b)
{
    return engine::Vec2((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// The middle of a drawn sprite, wherever its corners lie.
engine::Vec2 centreOf(const SamAnim::SamAnimTransformation& drawn)
{
    // This is the mean of all four corners, so it holds for a sprite that is rotated or mirrored,
    // where no single corner can be taken as the lower left.
    return midpoint(midpoint(drawn.bottomLeft, drawn.topRight), midpoint(drawn.topLeft, drawn.bottomRight));
}

} // namespace

void MainMenuScene::SetHooks(MainMenuSceneHooks services)
{
    // The whole set is replaced: a hook left empty in the new set is gone, even if the old one had
    // it.
    hooks() = std::move(services);
}

const MainMenuSceneHooks& MainMenuScene::GetHooks()
{
    return hooks();
}

MainMenuScene::MainMenuScene() : KVScene(0)
{
    // Counted in the constructor, so that a menu whose init fails is balanced by its destructor
    // too.
    ++sMenusAlive;
}

std::function<bool()> MainMenuScene::RequestSheet()
{
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* textures = director != nullptr ? director->getTextureCache() : nullptr;
    if (textures == nullptr)
        return nullptr;
    // The flag is shared by the loading callback and the returned function, so it lives until both
    // are gone, whichever finishes first. It turns true when the load reports back, whatever
    // picture that brought. A null function is returned when there is no texture cache to ask.
    auto cached = std::make_shared<bool>(false);
    textures->addImageAsync(kMenuPicture, [cached](engine::Texture2D*) { *cached = true; });
    return [cached] { return *cached; };
}

MainMenuScene::~MainMenuScene()
{
    // Lowered before the test below, so that zero means no other menu is left.
    --sMenusAlive;
    // A wait clears its pointer once its event has come, so only one still pending is deleted
    // here. Its callback holds a pointer to this menu and must not run after it.
    delete mpLoadingOpenedWait;
    delete mpLoadingClosedWait;
    if (mbSheetAdded)
    {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kMenuSheet);
        // Its picture too: no other scene shows it. The menu's animations, kept for a later
        // visit, would keep it alive for the rest of the game.
        if (engine::Director* director = engine::Director::getInstance())
            if (engine::TextureCache* textures = director->getTextureCache())
            {
                // The animations are unloaded while the picture can still be found by its key;
                // after the removal below the lookup would have nothing to match them against.
                if (sMenusAlive == 0)
                    SamAnim::UnloadMainDefsDrawingFrom(textures->getTextureForKey(kMenuPicture));
                textures->removeTextureForKey(kMenuPicture);
            }
    }
}

MainMenuScene* MainMenuScene::create(bool initialize)
{
    auto* scene = new MainMenuScene();
    // Set before init and entry, because startInitialization and startDisplayingMenu both check
    // the state they start from.
    scene->meState = State::None;
    scene->meSkipState = Hidden;
    if (!scene->init(initialize))
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    LifecycleLog::Record(std::string("MainMenuScene::create(") + (initialize ? "1" : "0") + ")");
    return scene;
}

bool MainMenuScene::init(bool initialize)
{
    if (!KVScene::init())
        return false;
    // Only remembered here: onEnter decides by it whether to load first or show the menu directly.
    mbInitializeOnEnter = initialize;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    const engine::Vec2 centre(window.width / 2, window.height / 2);

    // Added before sprites are asked for by frame name. The flag tells the destructor to take the
    // sheet out again, and stays false if the base init failed.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMenuSheet);
    mbSheetAdded = true;

    // The drawing order from back to front is the sky at -2, the leaving clouds at -1, these
    // drifting clouds at 0, intro 1, curtain 2, menu animation 3, clipped buttons 4, the two outer
    // menus 10 and snow 29.
    if (engine::LayerGradient* sky = engine::LayerGradient::create(kSkyTop, kSkyBottom))
        addChild(sky, -2);

    mpCloudsBackground = engine::Sprite::createWithSpriteFrameName("cloudsbg.png");
    if (mpCloudsBackground != nullptr)
    {
        mpCloudsBackground->setScale(1.4f);
        mpCloudsBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpCloudsBackground->setPosition(centre + engine::Vec2(0, 100));
        addChild(mpCloudsBackground, 0);
        // The four moves add up to zero, so the clouds trace a diamond and return to their start
        // every 28 seconds; a sum other than zero would carry them off the window in time.
        mpCloudsBackground->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(7.0f, engine::Vec2(-100, -100)), engine::MoveBy::create(7.0f, engine::Vec2(100, -100)),
            engine::MoveBy::create(7.0f, engine::Vec2(100, 100)), engine::MoveBy::create(7.0f, engine::Vec2(-100, 100)))));
    }

    // Each row ties a member to its file and drawing order. A file that cannot be loaded leaves
    // its member null and the rest of the menu is still built.
    const std::pair<SamAnim::SamAnimNode**, std::pair<const char*, int>> animations[] = {
        {&mpMenuAnimation, {"Animations/main_menu_01.sam", 3}},
        {&mpIntroAnimation, {"Animations/intro_01.sam", 1}},
        {&mpCurtainAnimation, {"Animations/curtain_01.sam", 2}},
    };
    for (const auto& entry : animations)
    {
        SamAnim::SamAnimNode* animation = makeAnimation(entry.second.first);
        *entry.first = animation;
        if (animation == nullptr)
            continue;
        animation->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        animation->setPosition(centre);
        addChild(animation, entry.second.second);
    }

    // Only the stencil's shape matters, not its colour: it masks what the clipping node draws.
    // OnBannerDrawn later moves the node to keep the top edge on the banner.
    engine::LayerColor* stencil = engine::LayerColor::create(engine::Color4B(255, 0, 0, 150), window.width, clipHeight());
    mpButtonsClip = engine::ClippingNode::create(stencil);
    mpButtonsClip->setAnchorPoint(engine::Vec2(0, 0));
    mpButtonsClip->setPosition(engine::Vec2(0, 0));
    addChild(mpButtonsClip, 4);

    mpMainMenu = engine::Menu::create();
    // Needs the animation placed above, since the origin is worked out from its position and size.
    mpMainMenu->setPosition(MenuAnimationOrigin());
    mpMainMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpButtonsClip->addChild(mpMainMenu);

    mpStartLabel = makeLabel("mm_start", 6);
    mpOptionsLabel = makeLabel("mm_options", 6);
    mpStartItem = makeItem(mpStartLabel, [this] { onStartClicked(); });
    mpOptionsItem = makeItem(mpOptionsLabel, [this] { onOptionsClicked(); });
    for (engine::Label* label : {mpStartLabel, mpOptionsLabel})
    {
        if (label == nullptr)
            continue;
        label->setColor(kWhite);
        // White on the pale sign boards needs the level label's dark edge to be read.
        label->enableShadow(kLevelShadow, engine::Size(2, -2), 0);
    }
    for (engine::MenuItemLabel* item : {mpStartItem, mpOptionsItem})
    {
        if (item == nullptr)
            continue;
        item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Parked and hidden until a position is known: OnSignBoardsDrawn shows the items on their
        // boards, or PlaceWithoutAnimation puts them at fixed places.
        item->setPosition(-centre);
        item->setVisible(false);
        mpMainMenu->addChild(item);
    }

    // Created empty; startDisplayingMenu fills in the level, and OnLevelPlateDrawn shows the label
    // when the plate is drawn.
    mpLevelLabel = makeLabel("", 7);
    if (mpLevelLabel != nullptr)
    {
        mpLevelLabel->setColor(kWhite);
        mpLevelLabel->enableShadow(kLevelShadow, engine::Size(2, -2), 0);
        mpLevelLabel->setPosition(-centre);
        mpLevelLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpLevelLabel->setVisible(false);
        mpButtonsClip->addChild(mpLevelLabel);
    }

    mpRibbonLabel = RibbonLabel::create(619, 103);
    if (mpRibbonLabel != nullptr)
    {
        mpRibbonLabel->setPosition(engine::Vec2(0, 0));
        mpRibbonLabel->setAnchorPoint(engine::Vec2(0, 0));
        mpRibbonLabel->SetTextColor(kWhite);
        mpRibbonLabel->SetShadowColor(kRibbonShadow);
        mpRibbonLabel->setVisible(false);
        // As a child of the animation the ribbon can take the banner's corners without conversion.
        // It also goes away with the animation, so its pointer has to be cleared at that moment.
        if (mpMenuAnimation != nullptr)
            mpMenuAnimation->addChild(mpRibbonLabel, 5);
        else
            addChild(mpRibbonLabel, 5);
    }

    buildSkipSign();

    mpKingdomNameMenu = engine::Menu::create();
    mpKingdomNameMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpKingdomNameMenu, 10);
    // Fully transparent layers: they only give the item a touch area of 500 by 100 over the
    // kingdom name, which the ribbon draws.
    engine::LayerColor* normal = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 500, 100);
    engine::LayerColor* selected = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 500, 100);
    for (engine::LayerColor* layer : {normal, selected})
        layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpKingdomNameItem = engine::MenuItemSprite::create(
        normal, selected, KVButton::CreateMenuCallbackWithSound([this](engine::Ref*) { onKingdomNameClicked(); }));
    if (mpKingdomNameItem != nullptr)
    {
        // Shown once the banner places it: until then it lay at the corner, half off the screen.
        mpKingdomNameItem->setVisible(false);
        mpKingdomNameMenu->addChild(mpKingdomNameItem);
    }

    mpSideMenu = engine::Menu::create();
    mpSideMenu->setPosition(engine::Vec2(0, 0));
    mpSideMenu->setAnchorPoint(engine::Vec2(0, 0));
    addChild(mpSideMenu, 10);

    mpSnowParticle = CreateCachedParticle(GetParticleTemplateCache(), "Particles/village_snow_01.plist");
    if (mpSnowParticle != nullptr)
    {
        mpSnowParticle->setPosition(engine::Vec2(window.width / 2, window.height + 15));
        mpSnowParticle->setVisible(false);
        addChild(mpSnowParticle, 29);
    }

    RegisterEvents();
    return true;
}

void MainMenuScene::RegisterEvents()
{
    KVScene::RegisterEvents();
    // HandleEvent answers this one by rebuilding the games-service button.
    registerForEvent(this, kMRWEventPlayGamesDeauthenticated);
}

engine::Vec2 MainMenuScene::MenuAnimationOrigin() const
{
    if (mpMenuAnimation == nullptr)
    {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        return engine::Vec2(window.width / 2, window.height / 2);
    }
    // The lower left corner of the animation in scene coordinates, which relies on its centred
    // anchor: at (640, 360) with a size of 800 by 600 it is (240, 60). Points reported by the
    // sprite callbacks are counted from here.
    const engine::Size size = mpMenuAnimation->getContentSize();
    return mpMenuAnimation->getPosition() - engine::Vec2(size.width / 2, size.height / 2);
}

engine::Vec2 MainMenuScene::ToButtonsClip(const engine::Vec2& animationPoint) const
{
    // Goes through world space because the clipping node moves with the banner; a fixed offset
    // would be out of date after the next drawn frame.
    return mpButtonsClip->convertToNodeSpace(convertToWorldSpace(MenuAnimationOrigin() + animationPoint));
}

void MainMenuScene::onEnter()
{
    KVScene::onEnter();
    if (mbInitializeOnEnter)
        startInitialization();
    else
        startDisplayingMenu();
}

void MainMenuScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    SetNotificationsAllowed(false);
}

// The menu resumes no lesson: the village, the board and the kingdom do, so that a saved lesson
// whose script takes any scene does not replay over the menu.
void MainMenuScene::onEnterTransitionDidFinishAfterAchievementCheck() {}

void MainMenuScene::SetInteractive(bool interactive)
{
    // Once the player is leaving, a request to enable the menus is turned into a disable, so that
    // a popup closing late cannot make them usable again.
    interactive = interactive && !mbLeavingMenu;
    if (mpMainMenu != nullptr)
        mpMainMenu->setEnabled(interactive);
    if (mpKingdomNameMenu != nullptr)
        mpKingdomNameMenu->setEnabled(interactive);
}

void MainMenuScene::OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*)
{
    if (static_cast<int>(keyCode) != kBackKey)
        return;
    // The base class has the first say; the menu's own handling runs only when it reports the key
    // as unused.
    if (!KVScene::HandleBackButton())
        HandleBackButton();
}

// ---- Loading ----

void MainMenuScene::startInitialization()
{
    ENGINE_ASSERT(meState == State::None && "meState == State::None");
    meState = State::Initialization;
    // The stages start when this popup reports that it is open. The wait is registered after this
    // call, so it relies on the opened event coming later than the call's return.
    const bool waitPopupResult =
        TryToAddPopup(KVPopupTypeLoading, new LoadingPopupData(text("mm_loading"), nullptr, false, false), true);
    ENGINE_ASSERT(waitPopupResult && "waitPopupResult");
    mpLoadingOpenedWait = runOnEvent(kMRWEventPopupOpened, [this](const MRWEvent& event) {
        mpLoadingOpenedWait = nullptr;
        const auto* mrwData = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        ENGINE_ASSERT(mrwData != nullptr && mrwData->GetValue() != nullptr &&
                      mrwData->GetValue()->GetPopupType() == KVPopupTypeLoading &&
                      "mrwData->GetValue()->GetType() == KVPopupType::KVPopupTypeLoading");
        // These callbacks capture nothing of the menu, because the save or the terms may finish
        // after it has been replaced. The menu to continue with is looked up afresh by
        // runningMenu, and must have a loading popup open.
        initializeSave([] {
            initializeTerms([] {
                // A new player answers the message from us first; the menu lets it go then.
                holdSignInView(true);
                initializeSocial();
                initializeDynamicConfig();
                MainMenuScene* menu = runningMenu();
                const bool waitPopup = menu != nullptr && menu->GetPopupOfType(KVPopupTypeLoading) != nullptr;
                ENGINE_ASSERT(waitPopup && "waitPopup");
                menu->ClosePopupOfType(KVPopupTypeLoading);
                // Kept in the menu that was looked up, not in the one that began loading, so the
                // destructor of the right menu drops the wait if it goes first.
                menu->mpLoadingClosedWait = runOnEvent(kMRWEventPopupClosed, [menu](const MRWEvent& closed) {
                    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(closed.GetData());
                    if (data == nullptr || data->GetValue() == nullptr ||
                        data->GetValue()->GetPopupType() != KVPopupTypeLoading)
                        return false;
                    // Reached only for the loading popup: the false above leaves the wait in place
                    // when some other popup closes, and the true below ends it.
                    menu->mpLoadingClosedWait = nullptr;
                    if (auto* shown = dynamic_cast<MainMenuScene*>(data->GetValue()->GetScene()))
                        shown->startDisplayingMenu();
                    return true;
                });
            });
        });
        return true;
    });
}

void MainMenuScene::startDisplayingMenu()
{
    // Reached either straight from onEnter or after the loading popup has closed; a second call on
    // the same menu fails here.
    ENGINE_ASSERT((meState == State::Initialization || meState == State::None) &&
                  "meState == State::Initialization || meState == State::None");
    meState = State::DisplayingMenu;
    RequestNextSceneSheets();
    const Config* config = Config::GetInstance();
    if (mpSnowParticle != nullptr)
        mpSnowParticle->setVisible(config != nullptr && config->mbWinterTheme);
    // Has to come before the item sizes are copied below, because it sets the strings those sizes
    // are measured from.
    refreshTexts();
    if (mpLevelLabel != nullptr)
    {
        applyStyle(mpLevelLabel, 7);
        const Profile* profile = Profile::GetInstance();
        // Without a profile the plate shows level 1.
        mpLevelLabel->setString(LocalisationManager::Localised("mm_lvl") + " " + std::to_string(profile != nullptr ? profile->GetLevel() : 1));
    }
    // An item keeps the size its label had when it was made; without this copy the touch area
    // would not match the text now shown.
    for (engine::MenuItemLabel* item : {mpStartItem, mpOptionsItem})
    {
        if (item != nullptr && item->getLabel() != nullptr)
            item->setContentSize(item->getLabel()->getContentSize());
    }
    if (mpSkipItem != nullptr && mpSkipLabel != nullptr)
    {
        mpSkipItem->setContentSize(mpSkipLabel->getContentSize());
        // The sign's label has a centred anchor, so half the item's size puts it in the middle.
        mpSkipLabel->setPosition(engine::Vec2(mpSkipItem->getContentSize().width / 2,
                                              mpSkipItem->getContentSize().height / 2));
    }

    const bool fresh = isFreshStart();
    // Decoded while the menu shows, not in the frame that leaves it.
    AudioManager* audio = AudioManager::GetInstance();
    if (fresh && audio != nullptr)
        audio->PrefetchSound(kFreshStartSound);
    // Without the animation no sprite callback will come, so the items and the title have to be
    // placed and shown here.
    if (mpMenuAnimation == nullptr)
        PlaceWithoutAnimation();
    else
    {
        SamAnim::SamAnimNode* animation = mpMenuAnimation;
        // A new player gets section "01" once and then "02" in a loop; a returning one gets "04"
        // and then "05".
        const char* first = fresh ? "01" : "04";
        const std::string loop = fresh ? "02" : "05";
        animation->PlaySectionWithCallback(first, [animation, loop] { animation->PlaySection(loop, true); }, false);
        // The three callbacks receive the places where the named sprite is drawn, or nothing when
        // it is not, and they both move and hide what is attached to it.
        animation->SetSpriteTransformCallback(
            kBannerSprite, [this](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
                OnBannerDrawn(drawn);
            });
        animation->SetSpriteTransformCallback(
            kSignBoardSprite, [this](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
                OnSignBoardsDrawn(drawn);
            });
        // A new player's plate names the first level too: a blank one would only puzzle.
        animation->SetSpriteTransformCallback(
            kLevelPlateSprite, [this](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
                OnLevelPlateDrawn(drawn);
            });
    }
    if (fresh)
    {
        // The starting gift and the notifications wait for the callback of this popup. The sign-in
        // view stays held until the popup is hidden, which OnPopupHidden handles.
        TryToAddPopup(KVPopupTypeMessageFromDevs, new MessageFromDevsData(
                              [] {
                                  initializeNotifications();
                                  if (Profile* profile = Profile::GetInstance())
                                  {
                                      profile->AddRunes(kNewPlayerRunes);
                                      profile->AddGold(kNewPlayerGold);
                                  }
                              },
                              kNewPlayerRunes, kNewPlayerGold),
                      false);
    }
    else
    {
        initializeNotifications();
        holdSignInView(false);
    }
    showSideButtons();
}

void MainMenuScene::PlaceWithoutAnimation()
{
    // Nothing is drawn to follow: the items and the title stand still where they can be used.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width / 2, window.height / 2);
    // Puts the stencil's top edge at the top of the window: at a height of 720 the node stays at
    // 0, at 200 it goes to 200 - 300 = -100.
    mpButtonsClip->setPosition(engine::Vec2(0, window.height - clipHeight()));
    // Offsets from the window's centre: in a window of 1280 by 720 Options stands at (520, 260)
    // and Start at (760, 260).
    const std::pair<engine::MenuItemLabel*, float> items[] = {{mpOptionsItem, -120.0f}, {mpStartItem, 120.0f}};
    for (const auto& entry : items)
    {
        if (entry.first == nullptr)
            continue;
        entry.first->setPosition(mpMainMenu->convertToNodeSpace(centre + engine::Vec2(entry.second, -100)));
        entry.first->setVisible(true);
    }
    if (mpRibbonLabel != nullptr)
    {
        // No banner gives the corners here, so the ribbon goes back to its own quads before it is
        // placed.
        mpRibbonLabel->ResetQuads();
        // The ribbon is anchored at its lower left, so half its width is taken off to centre it.
        mpRibbonLabel->setPosition(engine::Vec2(centre.x - mpRibbonLabel->GetWidth() / 2, window.height - 180));
        mpRibbonLabel->setVisible(true);
    }
}

float MainMenuScene::ItemScaleFor(float startWidth, float optionsWidth)
{
    // Both items share one scale so that their letters stay the same size. Widths of 304 and 100
    // give 152 / 304 = 0.5 for both. Starting at 1 means short texts are not enlarged, and an
    // empty label of width 0 is left out instead of being divided by.
    float scale = 1.0f;
    if (startWidth > 0)
        scale = std::min(scale, kItemWidth / startWidth);
    if (optionsWidth > 0)
        scale = std::min(scale, kItemWidth / optionsWidth);
    return scale;
}

void MainMenuScene::refreshTexts()
{
    const bool fresh = isFreshStart();
    if (mpStartLabel != nullptr)
    {
        // The style goes on before the text, and both before the widths are read below, since each
        // can change the label's size.
        applyStyle(mpStartLabel, 6);
        mpStartLabel->setString(text(fresh ? "mm_start" : "_continue"));
    }
    if (mpOptionsLabel != nullptr)
    {
        applyStyle(mpOptionsLabel, 6);
        mpOptionsLabel->setString(text("mm_options"));
    }
    if (mpStartItem != nullptr && mpOptionsItem != nullptr && mpStartLabel != nullptr && mpOptionsLabel != nullptr)
    {
        // The labels' own sizes do not include the scale of their items, so calling this again
        // does not shrink the items further.
        const float scale = ItemScaleFor(mpStartLabel->getContentSize().width, mpOptionsLabel->getContentSize().width);
        mpStartItem->setScale(scale);
        mpOptionsItem->setScale(scale);
    }
    if (mpSkipLabel != nullptr)
    {
        applyStyle(mpSkipLabel, 6);
        mpSkipLabel->setString(text("_skip"));
        mpSkipLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    if (mpRibbonLabel != nullptr)
    {
        const Profile* profile = Profile::GetInstance();
        // A new player has the welcome text in place of a kingdom name, and so does a game without
        // a profile.
        mpRibbonLabel->setText(fresh || profile == nullptr ? text("mm_welcome") : profile->GetKingdomName(), 9);
    }
}

// ---- Sprite attachments ----

void MainMenuScene::OnBannerDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn)
{
    // The banner is not drawn in this frame, so what hangs on it is hidden too. The clipping node
    // keeps its last position.
    if (drawn == nullptr || drawn->empty())
    {
        if (mpRibbonLabel != nullptr)
            mpRibbonLabel->setVisible(false);
        if (mpKingdomNameItem != nullptr)
            mpKingdomNameItem->setVisible(false);
        return;
    }
    const SamAnim::SamAnimTransformation& left = (*drawn)[0];
    // The stencil's top edge on the banner: the boards and the plate show only below it.
    const engine::Vec2 top = convertToWorldSpace(MenuAnimationOrigin() + engine::Vec2(0, left.bottomLeft.y));
    // The node's position is counted in its parent's space, so the point found in world space is
    // brought there first.
    const engine::Vec2 clipTop = mpButtonsClip->getParent() != nullptr
                                     ? mpButtonsClip->getParent()->convertToNodeSpace(top)
                                     : top;
    // The node is anchored at its bottom, so its height is taken off: a banner edge at 500 with a
    // stencil 720 high gives -220, and the top edge lands on 500.
    mpButtonsClip->setPosition(engine::Vec2(mpButtonsClip->getPositionX(), clipTop.y - clipHeight()));

    if (mpRibbonLabel != nullptr)
    {
        const engine::Vec2 up(0, kRibbonBend);
        // Index 0 is the bottom corner and index 1 the top one, for both ends.
        engine::Vec2 outerLeft[2] = {left.bottomLeft, left.topLeft};
        engine::Vec2 outerRight[2];
        engine::Vec2 seamBottom;
        engine::Vec2 seamTop;
        if (drawn->size() >= 2)
        {
            // Two halves, the second mirrored: its first corners are the banner's right end.
            const SamAnim::SamAnimTransformation& right = (*drawn)[1];
            outerRight[0] = right.bottomLeft;
            outerRight[1] = right.topLeft;
            // Because of the mirroring, the right-hand corners of both halves meet in the middle.
            // Averaging them gives one seam even when the halves overlap or stand slightly apart.
            seamBottom = midpoint(left.bottomRight, right.bottomRight);
            seamTop = midpoint(left.topRight, right.topRight);
        }
        else
        {
            // A banner drawn whole bends at its middle.
            outerRight[0] = left.bottomRight;
            outerRight[1] = left.topRight;
            seamBottom = midpoint(left.bottomLeft, left.bottomRight);
            seamTop = midpoint(left.topLeft, left.topRight);
        }
        seamBottom -= up;
        seamTop -= up;
        // Both quads use the same seam points, so the text bends there without a break. Ends go up
        // by 5 and the seam down by 5.
        mpRibbonLabel->SetFirstQuadCorners(outerLeft[0] + up, outerLeft[1] + up, seamBottom, seamTop);
        mpRibbonLabel->SetSecondQuadCorners(seamBottom, seamTop, outerRight[0] + up, outerRight[1] + up);
        mpRibbonLabel->setVisible(true);
    }
    if (mpKingdomNameItem != nullptr)
    {
        // Counted from the first half alone: starting at x 100 with a width of 300, the item is
        // placed at 100 + 150 + 60 = 310, on the banner's bottom edge.
        const engine::Vec2 middle(left.bottomLeft.x + left.size.width / 2 + 60, left.bottomLeft.y);
        mpKingdomNameItem->setPosition(
            mpKingdomNameMenu->convertToNodeSpace(convertToWorldSpace(MenuAnimationOrigin() + middle)));
        mpKingdomNameItem->setVisible(true);
    }
}

void MainMenuScene::OnSignBoardsDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn)
{
    // The number is the place of the board in the list of drawn ones. Start needs at least three
    // boards: with two, Options is shown and Start is hidden.
    const std::pair<engine::MenuItemLabel*, std::size_t> items[] = {{mpOptionsItem, 0}, {mpStartItem, 2}};
    for (const auto& entry : items)
    {
        engine::MenuItemLabel* item = entry.first;
        if (item == nullptr)
            continue;
        if (drawn == nullptr || drawn->size() <= entry.second)
        {
            item->setVisible(false);
            continue;
        }
        const engine::Vec2 point = centreOf((*drawn)[entry.second]);
        // The point passes through the clipping node to world space and then into the menu,
        // because an item's position is counted from the menu's own origin.
        item->setPosition(mpMainMenu->convertToNodeSpace(mpButtonsClip->convertToWorldSpace(ToButtonsClip(point))));
        item->setVisible(true);
    }
}

void MainMenuScene::OnLevelPlateDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn)
{
    if (mpLevelLabel == nullptr)
        return;
    if (drawn == nullptr || drawn->empty())
    {
        mpLevelLabel->setVisible(false);
        return;
    }
    const SamAnim::SamAnimTransformation& plate = (*drawn)[0];
    const engine::Vec2 bottom = midpoint(plate.bottomLeft, plate.bottomRight);
    const engine::Vec2 top = midpoint(plate.topLeft, plate.topRight);
    // Measured along the line from the bottom edge's middle to the top edge's, so the label
    // follows a tilted plate. On an upright plate 80 high it sits 50.4 above the bottom.
    mpLevelLabel->setPosition(ToButtonsClip(bottom + (top - bottom) * 0.63f));
    mpLevelLabel->setVisible(true);
}

// ---- Buttons ----

void MainMenuScene::onStartClicked()
{
    engine::Director* director = engine::Director::getInstance();
    if (SamAnim::SamAnimNode* clouds = makeAnimation("Animations/cloud_transition.sam"))
    {
        const engine::Size visible = director->getVisibleSize();
        clouds->setPosition(director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2));
        clouds->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // At -1 it lies over the sky but under the drifting clouds, so it comes into view as
        // FadeCloudsThenGoToGame fades those out.
        addChild(clouds, -1);
        clouds->PlaySection("02", false);
        // Paused right after the section is started, so it stands still behind the clouds for now.
        clouds->Pause();
    }
    mpKingdomNameMenu->setEnabled(false);
    // Disabled before anything else can take a tap, so that Start cannot be pressed twice.
    mpMainMenu->setEnabled(false);
    hideSideButtons();

    if (isFreshStart())
    {
        // A new player does not leave yet: OnPopupHidden starts the intro once a choice has been
        // made in this popup.
        TryToAddPopup(KVPopupTypeChooseSex, nullptr, false);
        return;
    }
    // Set before the fade begins, so that SetInteractive refuses to enable the menus while it
    // runs.
    mbLeavingMenu = true;
    FadeCloudsThenGoToGame(false);
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(4, false, 0.0f, 1.0f);
    if (mpMenuAnimation != nullptr)
    {
        // Played once, then removed; the removal waits for the animation's own update to end.
        auto remove = [this] {
            runAction(engine::CallFunc::create([this] {
                if (mpMenuAnimation == nullptr)
                    return;
                mpMenuAnimation->removeFromParent();
                // Cleared along with the removal: later uses test this pointer, and
                // MenuAnimationOrigin then falls back to the window's centre.
                mpMenuAnimation = nullptr;
                mpRibbonLabel = nullptr; // its child
            }));
        };
        // If the section cannot be played its callback will not come, so the removal is started by
        // hand.
        if (!mpMenuAnimation->PlaySectionWithCallback("06", remove, false))
            remove();
    }
}

void MainMenuScene::FadeCloudsThenGoToGame(bool clearFreshStart)
{
    auto start = [this, clearFreshStart] {
        // Called before the flag is cleared, so the profile still counts as a fresh start while
        // the game is being opened.
        goToGame();
        if (clearFreshStart)
        {
            if (Profile* profile = Profile::GetInstance())
                profile->IsFreshStart = false;
        }
    };
    if (mpCloudsBackground == nullptr)
    {
        // Run as an action even with nothing to fade, so the caller finishes its own steps before
        // the game is opened.
        runAction(engine::CallFunc::create(start));
        return;
    }
    // The fade takes half a second and runs beside the drift, which is a separate action on the
    // same sprite. The jump to the game hangs on this sprite, so it must stay in the scene until
    // then.
    mpCloudsBackground->runAction(engine::Sequence::create(
        engine::EaseSineInOut::create(engine::FadeOut::create(0.5f)), engine::CallFunc::create(start)));
}

void MainMenuScene::onOptionsClicked()
{
    TryToAddPopup(KVPopupTypeOptions, nullptr, false);
}

void MainMenuScene::onKingdomNameClicked()
{
    // The name can be changed neither during the intro nor before a new player has begun, when the
    // ribbon shows the welcome text.
    if (mbIntroRunning || isFreshStart())
        return;
    TryToAddPopup(KVPopupTypeEnterKingdomName, nullptr, false);
}

void MainMenuScene::onGPGSClicked()
{
    if (!hooks().isPlayGamesAvailable || !hooks().isPlayGamesAvailable())
        return;
    // Someone already logged in goes straight to the leaderboards; the prompt below is only for
    // the rest.
    if (hooks().isLoggedInToPlayGames && hooks().isLoggedInToPlayGames())
    {
        if (hooks().showLeaderboards)
            hooks().showLeaderboards();
        return;
    }
    auto* data = new LoginToPlayGamesPopupData(
        [](bool success) {
            // Looked up when the answer comes, not captured, because the log-in may end after this
            // menu has gone. If another scene is running, the result is dropped.
            if (auto* menu = dynamic_cast<MainMenuScene*>(engine::Director::getInstance()->getRunningScene()))
                menu->OnPlayGamesLogin(success);
        },
        [] {
            engine::log("OptionsPopup - PlayGames login canceled.");
            if (auto* menu = dynamic_cast<MainMenuScene*>(engine::Director::getInstance()->getRunningScene()))
                menu->createGameServiceButton();
        });
    // A prompt that cannot be made leaves the menu as it was rather than stopping the game.
    if (!TryToAddPopup(KVPopupTypeLoginToPlayGames, data, true))
    {
        engine::log("MainMenuScene: the games-service log-in prompt could not be opened");
        createGameServiceButton();
    }
}

void MainMenuScene::OnPlayGamesLogin(bool success)
{
    engine::log("loginCallback success=%d", success ? 1 : 0);
    if (success)
    {
        if (Settings* settings = Settings::GetInstance())
        {
            settings->mbCloudBeingTurnedOffBefore = true;
            settings->mbCloudLoginMessagePending = true;
            settings->meSelectedSaveStorage = 0;
            // Saved before the switch below, which leaves this menu, so that the pending message
            // and the chosen storage are on record by then.
            settings->Save();
        }
        // The switch needs a reachable cloud container; without one the choice waits for the
        // next start.
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        if (CloudSaveManager::IsCloudSupported() && saves->isCloudTurnedOnForApp())
            saves->toggleSaveSourceWithTransitionToMainMenu();
        else
            engine::log("loginCallback - no cloud container; the storage is chosen at the next start");
        return;
    }
    // Any scene of the game's own kind can show the failure, so the cast is to the base class here
    // and to the menu only when its button is rebuilt.
    auto* running = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (running == nullptr)
        return;
    running->TryToAddPopup(KVPopupTypeConfirmation,
                           new ConfirmationPopupData(
                               text("sq_warning"), text("gpgs_login_failed"),
                               [] {
                                   auto* scene =
                                       dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
                                   if (scene == nullptr)
                                       return;
                                   // The popup is closed through the scene running at that moment,
                                   // which need not be the one that opened it.
                                   scene->ClosePopupOfType(KVPopupTypeConfirmation);
                                   if (auto* menu = dynamic_cast<MainMenuScene*>(scene))
                                       menu->createGameServiceButton();
                               },
                               nullptr, "", true, ""),
                           false);
}

// ---- Popups and events ----

void MainMenuScene::OnPopupWillOpen(KVPopup* popup)
{
    KVScene::OnPopupWillOpen(popup);
    // The side buttons give way to any popup; OnPopupHidden decides by type when they return.
    if (popup != nullptr)
        hideSideButtons();
}

void MainMenuScene::OnPopupHidden(KVPopup* popup)
{
    // Read first: the base may let the popup go.
    const KVPopupType type = popup != nullptr ? popup->GetPopupType() : -1;
    // Both this and the choice are read before the base call, which may take the popup off the
    // list or release it.
    const bool onlyOpen = GetOpenPopupsCount() == 1 && GetTopPopup() == popup;
    const bool chosen = sexChoiceMade(popup);
    KVScene::OnPopupHidden(popup);
    switch (type)
    {
    case KVPopupTypeEnterKingdomName:
        // The base call may have enabled the menus again, so a new player's name item is switched
        // off here; a returning player sees the new name on the ribbon.
        if (isFreshStart())
            mpKingdomNameMenu->setEnabled(false);
        else if (mpRibbonLabel != nullptr && Profile::GetInstance() != nullptr)
            mpRibbonLabel->setText(Profile::GetInstance()->GetKingdomName(), 9);
        showSideButtons();
        break;
    case KVPopupTypeConfirmation:
    case KVPopupTypeLoginToPlayGames:
        // These can lie over another popup, for instance one opened earlier; the side buttons
        // return only if nothing else was open.
        if (onlyOpen)
            showSideButtons();
        break;
    case KVPopupTypeOptions:
        showSideButtons();
        refreshTexts();
        break;
    case KVPopupTypeMessageFromDevs:
        // Ends the hold that loading began for a new player, so the sign-in view does not cover
        // the message.
        holdSignInView(false);
        break;
    case KVPopupTypeChooseSex:
        // Hiding the popup without a choice does not start the intro; the side buttons come back
        // instead.
        if (chosen)
            startPlayingIntro();
        else
            showSideButtons();
        break;
    default:
        break;
    }
}

bool MainMenuScene::HandleEvent(const MRWEvent& event)
{
    engine::log("Main menu handle event");
    // The base result is passed on unchanged; the rebuilt button is only an addition to it.
    const bool result = KVScene::HandleEvent(event);
    if (event.GetType() == kMRWEventPlayGamesDeauthenticated)
        createGameServiceButton();
    return result;
}

// ---- Side buttons ----

void MainMenuScene::showSideButtons()
{
    mpSideMenu->setEnabled(true);
    if (mpGameServiceItem == nullptr || !hooks().isAnySocialServiceAvailable || !hooks().isAnySocialServiceAvailable())
        return;
    // The button is made anew before fading. The new one takes over the old opacity but none of
    // its actions, so a fade out still under way cannot pull against this fade in. hideSideButtons
    // does the same the other way round.
    createGameServiceButton();
    // Tested again, since the rebuild leaves null when no service is available or a picture is
    // missing.
    if (mpGameServiceItem != nullptr)
        mpGameServiceItem->runAction(engine::FadeTo::create(kSideFade, 255));
}

void MainMenuScene::hideSideButtons()
{
    mpSideMenu->setEnabled(false);
    if (mpGameServiceItem == nullptr)
        return;
    createGameServiceButton();
    if (mpGameServiceItem != nullptr)
        mpGameServiceItem->runAction(engine::FadeTo::create(kSideFade, 0));
}

void MainMenuScene::createGameServiceButton()
{
    engine::MenuItemSprite* old = mpGameServiceItem;
    // Read before the old button is removed. A first button starts at 0, so it stays unseen until
    // a fade brings it in.
    const std::uint8_t opacity = old != nullptr ? old->getOpacity() : 0;
    if (old != nullptr)
        old->removeFromParent();
    // Cleared before the early returns below, so that none of them leaves a pointer to the removed
    // button.
    mpGameServiceItem = nullptr;
    // Without a service the button would lead nowhere.
    if (!hooks().isAnySocialServiceAvailable || !hooks().isAnySocialServiceAvailable())
        return;
    // Two sprites of the same picture, because the item takes both as children and a node can have
    // only one parent.
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("android_achiev_icon_02.png");
    engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName("android_achiev_icon_02.png");
    if (normal == nullptr || selected == nullptr)
        return;
    mpGameServiceItem = engine::MenuItemSprite::create(normal, selected, [this](engine::Ref*) { onGPGSClicked(); });
    if (mpGameServiceItem == nullptr)
        return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size size = mpGameServiceItem->getContentSize();
    mpGameServiceItem->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Leaves 35 points to the right and bottom edges: in a window 1280 wide, a button of 90 by 90
    // has its centre at (1200, 80).
    mpGameServiceItem->setPosition(
        engine::Vec2(window.width - 35 - size.width / 2, 35 + size.height / 2));
    mpGameServiceItem->setOpacity(opacity);
    mpGameServiceItem->runAction(CreatePulsateAction(1.0f, 0.03f, 0.8f));
    mpSideMenu->addChild(mpGameServiceItem);
}
