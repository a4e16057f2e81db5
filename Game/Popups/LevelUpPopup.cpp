/*
 * Celebrates a new player level and, when crests are offered, has the player choose one. init
 * builds the frame and the continue button; ShowPopup later adds the ribbon, title, reward block,
 * rays and particles and starts their animations, and the reward block's sequence ends by calling
 * HandleShowAnimationFinished. Touches on the crest tiles set mpChosenCrest and enable the button.
 * ContinueCallback then unlocks that crest, posts the level-up event and closes. mOfferedCrests
 * and mTiles run in parallel, so an index into one is valid for the other.
 */
#include "Popups/LevelUpPopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr float kFrameWidth = 416.0f;
constexpr float kFrameHeight = 300.0f;
constexpr float kFrameHeightWithOffer = 467.0f;
constexpr float kFrameInset = 18.0f;
constexpr float kTitleGap = 20.0f;

// Splits UTF-8 text into one string per code point. Bytes of the form 10xxxxxx continue the
// previous letter, others start a new one: C3 A9 becomes a single entry, not two. A continuation
// byte at the very start opens an entry of its own, since there is nothing to append to.
std::vector<std::string> utf8Letters(const std::string& text)
{
    std::vector<std::string> letters;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80 || letters.empty())
            letters.emplace_back(1, static_cast<char>(byte));
        else
            letters.back() += static_cast<char>(byte);
    return letters;
}
constexpr float kWordGap = 8.0f;
// The tile width of 112 plus a gap of 12; BuildCrestRow computes the row's width from the same two
// numbers, so they must change together.
constexpr float kTileStep = 124.0f;
constexpr float kParticleInterval = 0.5f;
constexpr float kParticleSpread = 0.4f;
constexpr int kCoinsRefresh = 1;
constexpr int kRunesRefresh = 0x20;
const char kParticleFile[] = "Particles/LevelUp.plist";
const engine::Color3B kBrown(99, 63, 39);
// Deeper than the usual amount orange, which reads at about 2 : 1 on the cream panel.
const engine::Color3B kAmountOrange(168, 88, 0);
const engine::Color3B kLetterBrown(171, 72, 8);
const engine::Color3B kLetterYellow(255, 210, 0);
const engine::Color3B kRayTint(244, 190, 0);

// One set of hooks shared by the popups of this class, created on first use.
LevelUpPopup::Hooks& hooks()
{
    static LevelUpPopup::Hooks instance;
    return instance;
}

engine::FiniteTimeAction* call(const std::function<void()>& function)
{
    return engine::CallFunc::create(function);
}

// Level 1 stands in when there is no profile.
int playerLevel()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetLevel() : 1;
}

// A createCrest hook gets the first say; if it is unset or returns null, the plain sprite is used.
// That can be null as well, which BuildCrestRow checks.
engine::Node* crestNode(const CrestDefinition* crest)
{
    if (hooks().createCrest)
        if (engine::Node* node = hooks().createCrest(crest))
            return node;
    return engine::Sprite::createWithSpriteFrameName(crest->msImageName);
}

} // namespace

const engine::Size LevelUpPopup::kRewardTileSize(112, 116);
// 5 points larger than the tile on each side, which is why the border is placed at -5, -5.
const engine::Size LevelUpPopup::kRewardTileBorderSize(122, 126);

void LevelUpPopup::SetHooks(Hooks services)
{
    // Replaces the whole set, so a hook left empty in services is switched off.
    hooks() = std::move(services);
}

const LevelUpPopup::Hooks& LevelUpPopup::GetHooks()
{
    return hooks();
}

void LevelUpPopup::Register()
{
    // The crests must be stored as a std::vector<const CrestDefinition*>, constness included, or
    // std::any_cast throws.
    KVPopupFactory::SetCreateFunction("LevelUpPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      std::any_cast<std::vector<const CrestDefinition*>>(arguments.at(1)));
    });
}

LevelUpPopup* LevelUpPopup::create(KVScene* scene, const std::vector<const CrestDefinition*>& offeredCrests)
{
    auto* popup = new LevelUpPopup(scene);
    return Created(popup, popup->init(offeredCrests));
}

bool LevelUpPopup::init(const std::vector<const CrestDefinition*>& offeredCrests)
{
    if (!KVPopup::init())
        return false;
    // Null entries are dropped here, so later code can use the crests unchecked. A list of nothing
    // but nulls counts as no offer.
    for (const CrestDefinition* crest : offeredCrests)
        if (crest != nullptr)
            mOfferedCrests.push_back(crest);
    const bool offer = !mOfferedCrests.empty();
    const engine::Size frameSize(kFrameWidth, offer ? kFrameHeightWithOffer : kFrameHeight);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    if (mpFrame == nullptr)
        return false;
    addChild(mpFrame, 2);
    // ShowPopup places everything from this size, so it has to be set before then.
    setContentSize(frameSize);

    // 416 - 36 makes the panel 380 wide; its height is 264 without an offer and 431 with one.
    const engine::Size panelSize(frameSize.width - 2 * kFrameInset, frameSize.height - 2 * kFrameInset);
    KVGUIBackground* panel = KVGUIBackground::create(panelSize, false);
    if (panel == nullptr)
        return false;
    panel->setPosition(kFrameInset, kFrameInset);
    mpFrame->addChild(panel, 1);
    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    panel->addChild(mpMenu, 2);

    // With an offer the button starts in style 5 and disabled until onTouchEnded registers a
    // choice. Without one it is usable from the start.
    mpContinueButton = KVButton::create(offer ? 5 : 2, "", popuphelpers::Text("kv_continue"), nullptr, 0);
    if (mpContinueButton == nullptr)
        return false;
    mpContinueButton->SetMargin(50);
    mpContinueButton->SetCallbackWithSound([this](engine::Ref*) { ContinueCallback(); });
    mpContinueButton->setPosition(panelSize.width / 2, 53);
    mpContinueButton->setEnabled(!offer);
    mpMenu->addChild(mpContinueButton);
    return true;
}

void LevelUpPopup::SetInteractive(bool interactive)
{
    // Switches the menu as a whole; the continue button's own enabled state, which depends on the
    // choice, is left alone.
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void LevelUpPopup::ShowPopup(float)
{
    // A second call would build another ribbon, title and reward block over the first.
    if (mbShown)
        return;
    mbShown = true;
    SoundPlayHook::PlaySound(kShowSound, false, 0, 1);
    SoundPlayHook::PlaySound(kShowSecondSound, false, 0, 1);
    // Has to come before the actions started below, as it would stop the popup's own ones among
    // them.
    stopAllActions();
    setVisible(true);
    SetInteractive(false);
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);

    const engine::Size size = getContentSize();
    // The middle anchor lets the frame spring from its centre; the new position makes up for the
    // moved anchor, so it rests where it was.
    mpFrame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpFrame->setPosition(size.width / 2, size.height / 2);
    // Grows from 0.42 to slightly over full size in 0.15 s and settles at 1.0 after another 0.12
    // s.
    mpFrame->setScale(0.42f);
    mpFrame->runAction(engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(0.15f, 1.052f)),
                                                engine::EaseSineInOut::create(engine::ScaleTo::create(0.12f, 1.0f))));

    // Without the ribbon sprite, its centre and its lower edge both fall back to 38 points below
    // the popup's top.
    float ribbonCentre = size.height - 38;
    mfRibbonBottom = ribbonCentre;
    engine::Sprite* ribbon = engine::Sprite::createWithSpriteFrameName("ribbon.png");
    if (ribbon != nullptr)
    {
        const float height = ribbon->getContentSize().height;
        // The ribbon's upper edge lies 38 points below the top: in a popup 300 high, a ribbon 60
        // high is centred at 232 and ends at 202.
        ribbon->setPosition(size.width / 2, size.height - 38 - height / 2);
        ribbon->setScale(3.05f, 0.08f);
        ribbon->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.054f, 1.0f),
                                                   engine::ScaleTo::create(0.12f, 1.0f)));
        addChild(ribbon, 5);
        ribbonCentre = ribbon->getPositionY();
        mfRibbonBottom = ribbonCentre - height / 2;
    }

    mpLeftRibbonAnim = popuphelpers::RibbonEnd(this, true, 82, 6, 1);
    mpRightRibbonAnim = popuphelpers::RibbonEnd(this, false, 82, 6, 1);
    if (ribbon != nullptr)
    {
        // The ends hang from the ribbon as it will stand, not as it starts its spring.
        const engine::Vec2 springing(ribbon->getScaleX(), ribbon->getScaleY());
        ribbon->setScale(1.0f);
        popuphelpers::HangRibbonEnd(mpLeftRibbonAnim, ribbon, true);
        popuphelpers::HangRibbonEnd(mpRightRibbonAnim, ribbon, false);
        ribbon->setScale(springing.x, springing.y);
    }
    // 0.15 s is when the ribbon's first stretch ends, so its ends unfold from there.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.15f), call([this] { PlayRibbonAnimations(); })));

    // The title needs the ribbon's centre, and the reward block needs mfRibbonBottom, so both come
    // after the ribbon is placed.
    BuildTitle(ribbonCentre);
    BuildRewardBlock();

    if (engine::Sprite* ray = engine::Sprite::createWithSpriteFrameName("yellow_ray.png"))
    {
        ray->setColor(kRayTint);
        ray->setPosition(mpFrame->getPosition());
        ray->setScale(4);
        ray->setOpacity(0);
        // Below the frame's z order of 2, so the rays show only around it.
        addChild(ray, -1);
        ray->runAction(engine::FadeIn::create(0.15f));
        // One full turn in 12 s, repeated without end.
        ray->runAction(engine::RepeatForever::create(engine::RotateBy::create(12.0f, 360.0f)));
    }

    // The first particle comes at once, then one every 0.5 s. The popup itself runs the action, so
    // the captured pointer is its own.
    runAction(engine::RepeatForever::create(engine::Sequence::create(call([this] { SpawnLevelUpParticle(); }),
                                                                     engine::DelayTime::create(kParticleInterval))));
}

void LevelUpPopup::PlayRibbonAnimations()
{
    // Either end may be missing; the other still plays.
    for (SamAnim::SamAnimNode* end : {mpLeftRibbonAnim, mpRightRibbonAnim})
    {
        if (end == nullptr)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}

engine::Node* LevelUpPopup::CreateLetter(const std::string& character)
{
    // The brown copy 2 points right of and below the yellow one is drawn as the yellow label's
    // shadow, so that it reads as one letter.
    engine::Label* yellow = popuphelpers::Label(character, 10, 0);
    yellow->setColor(kLetterYellow);
    yellow->enableShadow(engine::Color4B(kLetterBrown.r, kLetterBrown.g, kLetterBrown.b, 255), engine::Size(2, -2), 0);
    engine::Node* letter = engine::Node::create();
    yellow->setAnchorPoint(engine::Vec2(0, 0));
    // Raised by 2 so the shadow, 2 lower, ends at the node's bottom edge. The node is also 2 wider
    // and 2 higher than the label, which makes room for the shadow when letters are set side by
    // side.
    yellow->setPosition(0, 2);
    letter->addChild(yellow, 1);
    const engine::Size size = yellow->getContentSize();
    letter->setContentSize(engine::Size(size.width + 2, size.height + 2));
    letter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return letter;
}

// Lays out the word and the level number as separate letter nodes in one row, so that they can pop
// in one after another. mTitleLetters keeps them in reading order.
void LevelUpPopup::BuildTitle(float ribbonCentre)
{
    char digits[51];
    std::snprintf(digits, sizeof digits, "%i", playerLevel());
    // The word in the player's language, one letter (a whole UTF-8 sequence) at a time.
    std::vector<std::string> characters = utf8Letters(LocalisationManager::Localised("levelup_title"));
    // Remembers where the digits begin. For a word of 8 letters and level 12 there are 10 entries,
    // and the gap goes in front of index 8.
    const std::size_t wordLength = characters.size();
    for (const char* digit = digits; *digit != '\0'; ++digit)
        characters.emplace_back(1, *digit);
    mpTitleRow = engine::Node::create();
    float x = 0;
    float height = 0;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        if (i == wordLength)
            x += kTitleGap;
        engine::Node* letter = CreateLetter(characters[i]);
        const engine::Size size = letter->getContentSize();
        // Letters are anchored in the middle, so half the width is added to the running left edge
        // x.
        letter->setPosition(x + size.width / 2, size.height / 2);
        letter->setVisible(false);
        mpTitleRow->addChild(letter, 6);
        x += size.width;
        height = size.height;
        const int k = static_cast<int>(i);
        letter->setScale(0.85f, 1.15f);
        // The letter runs the sequence itself, so the pointer captured in the callback is the node
        // the action belongs to. It stays hidden until its delay is over, then wobbles from tall
        // to wide and back to its normal shape.
        letter->runAction(engine::Sequence::create(engine::DelayTime::create(LetterDelay(k)),
                                                   call([letter] { letter->setVisible(true); }),
                                                   engine::ScaleTo::create(0.09f, 1.1f, 0.9f),
                                                   engine::ScaleTo::create(0.09f, 0.95f, 1.05f),
                                                   engine::ScaleTo::create(0.09f, 1.0f)));
        mTitleLetters.push_back(letter);
    }
    // The gap is part of the width already.
    mpTitleRow->setContentSize(engine::Size(x, height));
    mpTitleRow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A long word (Russian's is seven letters) shrinks to stand on the ribbon's face.
    const float room = kFrameWidth - 4 * kFrameInset;
    if (x > room)
        mpTitleRow->setScale(room / x);
    mpTitleRow->setPosition(getContentSize().width / 2, ribbonCentre + 10);
    addChild(mpTitleRow, 6);
}

// Builds the "+amount" label with the currency's icon to its right, using the player's current
// level. Without a config the amount reads +0.
engine::Node* LevelUpPopup::CreateRewardAmountNode()
{
    const Config* config = Config::GetInstance();
    const int level = playerLevel();
    const int amount = config != nullptr ? config->GetLevelUpRewardAmount(level) : 0;
    const int currency = config != nullptr ? config->GetLevelUpRewardCurrency(level) : -1;
    char text[32];
    std::snprintf(text, sizeof text, "+%i", amount);
    engine::Node* node = engine::Node::create();
    mpRewardAmount = popuphelpers::Label(text, 6, 0);
    mpRewardAmount->setColor(kAmountOrange);
    mpRewardAmount->setAnchorPoint(engine::Vec2(0, 0));
    node->addChild(mpRewardAmount);
    const engine::Size label = mpRewardAmount->getContentSize();
    engine::Size size = label;
    // The range test relies on the currencies from coins to influence following one another in the
    // enum. A value outside it gets no icon and is logged, unless it means no currency.
    if (currency >= kCurrencyCoins && currency <= kCurrencyInfluence)
        mpRewardIcon = engine::Sprite::createWithSpriteFrameName(GetBigIconForCurrency(static_cast<CurrencyType>(currency)));
    else if (currency != kCurrencyNone)
        engine::log("LevelUpPopup: level %i rewards currency %i, which has no icon", level, currency);
    // The icon can also be null here because its sprite frame was not found; the node is then just
    // the label.
    if (mpRewardIcon != nullptr)
    {
        const engine::Size icon = mpRewardIcon->getContentSize();
        // 5 points separate the label from the icon, which is centred on the label's height.
        mpRewardIcon->setPosition(label.width + icon.width / 2 + 5, label.height / 2);
        node->addChild(mpRewardIcon);
        size = engine::Size(label.width + icon.width, std::max(label.height, icon.height));
    }
    node->setContentSize(size);
    return node;
}

// Puts text and amount on one line when nothing is offered, and stacks text, crest row and amount
// otherwise. It also starts the sequence that ends the show animation.
void LevelUpPopup::BuildRewardBlock()
{
    const bool offer = !mOfferedCrests.empty();
    mpRewardBlock = engine::Node::create();
    mpRewardText = popuphelpers::Label(popuphelpers::Text(offer ? "level_choose_reward" : "kv_reward"), 6, 0);
    mpRewardText->setColor(kBrown);
    mpRewardText->setAnchorPoint(engine::Vec2(0, 0));
    mpRewardBlock->addChild(mpRewardText);
    engine::Node* amount = CreateRewardAmountNode();
    mpRewardBlock->addChild(amount);
    const engine::Size m = mpRewardText->getContentSize();
    const engine::Size n = amount->getContentSize();
    const engine::Size popup = getContentSize();
    if (!offer)
    {
        // A word's space between the text and the amount: "Reward" and "+600" are two words.
        mpRewardBlock->setContentSize(engine::Size(m.width + kWordGap + n.width, std::max(m.height, n.height)));
        amount->setPosition(m.width + kWordGap, 0);
        mpRewardBlock->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpRewardBlock->setPosition(popup.width / 2, popup.height / 2);
    }
    else
    {
        // The row has to exist before its size is used for the block's height.
        BuildCrestRow();
        const engine::Size row = mpCrestRow->getContentSize();
        // The three stacked: the text on top, the row 12 below it, the amount 6 below the row.
        const float height = m.height + 12 + row.height + 6 + n.height;
        const float width = std::max(m.width + n.width, row.width);
        mpRewardBlock->setContentSize(engine::Size(width, height));
        mpRewardText->setPosition(width / 2 - m.width / 2, height - m.height);
        mpCrestRow->setPosition(width / 2 - row.width / 2 - 2, height - m.height - 12 - row.height);
        amount->setPosition(width / 2 - n.width / 2, height - m.height - 12 - row.height - 6 - n.height);
        mpRewardBlock->addChild(mpCrestRow);
        mpRewardBlock->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Long texts make the block taller than the space under the ribbon: it then moves down.
        const float centre = std::min(popup.height / 2 + 45, mfRibbonBottom - 8 - height / 2);
        mpRewardBlock->setPosition(popup.width / 2, centre);
    }
    mpRewardBlock->setVisible(false);
    mpRewardBlock->setScale(1.1f);
    addChild(mpRewardBlock, 5);
    // The last step, after 0.56 + 0.12 + 0.15 = 0.83 s, reports the show animation as finished.
    // Cutting this sequence short would also skip the top bar refresh and the tutorial.
    mpRewardBlock->runAction(engine::Sequence::create(engine::DelayTime::create(0.56f),
                                                      call([this] { mpRewardBlock->setVisible(true); }),
                                                      engine::ScaleTo::create(0.12f, 0.9f), engine::ScaleTo::create(0.15f, 1.0f),
                                                      call([this] { HandleShowAnimationFinished(); })));
}

// Used when the row is built and again when a tile loses its choice. Its tag is what the touch
// methods look for: a tile that has it is not the chosen one.
engine::Node* LevelUpPopup::CreateTileBackground()
{
    KVScale9Node* background = KVScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", kRewardTileSize);
    if (background == nullptr)
        return nullptr;
    // 51 of 255, a fifth of full opacity.
    background->setOpacity(51);
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setTag(kTileBackgroundTag);
    return background;
}

void LevelUpPopup::BuildCrestRow()
{
    const auto n = static_cast<float>(mOfferedCrests.size());
    mpCrestRow = engine::Node::create();
    // For three crests this gives 3 * 112 + 2 * 12 = 360; the third tile starts at 248 and ends
    // exactly there.
    mpCrestRow->setContentSize(engine::Size(kRewardTileSize.width * n + 12 * (n - 1), kRewardTileSize.height));
    mpCrestRow->setAnchorPoint(engine::Vec2(0, 0));
    for (std::size_t i = 0; i < mOfferedCrests.size(); ++i)
    {
        engine::Node* tile = engine::Node::create();
        tile->setContentSize(kRewardTileSize);
        tile->setAnchorPoint(engine::Vec2(0, 0));
        tile->setPosition(kTileStep * static_cast<float>(i), 0);
        if (engine::Node* background = CreateTileBackground())
            tile->addChild(background, 0);
        if (engine::Node* crest = crestNode(mOfferedCrests[i]))
        {
            crest->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            crest->setPosition(kRewardTileSize.width / 2, kRewardTileSize.height / 2 + 5);
            tile->addChild(crest, 1);
        }
        mpCrestRow->addChild(tile);
        // Added even when the crest or the background could not be created, which keeps the
        // indexes in step with mOfferedCrests.
        mTiles.push_back(tile);
    }
}

void LevelUpPopup::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    // Prefers the scene's own top bar and falls back to the current one, which may be null too.
    if (TopBar* bar = mpScene != nullptr && mpScene->GetTopBar() != nullptr ? mpScene->GetTopBar() : TopBar::GetCurrent())
    {
        bar->Refresh(kCoinsRefresh, false);
        bar->Refresh(kRunesRefresh, false);
    }
    // The tutorial is tried only with an offer on show and only while it has not been played.
    if (!mOfferedCrests.empty())
        if (TutorialManager* tutorials = TutorialManager::GetInstance();
            tutorials != nullptr && !tutorials->WasTutorialPlayed(kTutorialLevelUpPopup))
            tutorials->TryToPlayTutorial(mpScene, kTutorialLevelUpPopup);
}

bool LevelUpPopup::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Forgets the tile of the previous touch, so a touch beside the tiles leaves no old one
    // behind.
    mpTouchedTile = nullptr;
    // The crest row exists only with an offer and only once ShowPopup has built it.
    if (mpCrestRow == nullptr || touch == nullptr)
        return false;
    for (engine::Node* tile : mTiles)
    {
        // The border stands where the background was: either answers for the tile.
        engine::Node* area = tile->getChildByTag(kTileBackgroundTag);
        if (area == nullptr)
            area = tile->getChildByTag(kTileBorderTag);
        // The area is a child of the tile, so its bounding box is in the tile's coordinates and
        // the touch has to be converted to them.
        if (area != nullptr && area->getBoundingBox().containsPoint(tile->convertToNodeSpace(touch->getLocation())))
        {
            mpTouchedTile = tile;
            return true;
        }
    }
    return false;
}

// Makes the tile found by onTouchBegan the chosen one. The place where the finger lifts is not
// looked at. Other tiles are visited as well, so that an earlier choice loses its border.
void LevelUpPopup::onTouchEnded(engine::Touch*, engine::Event*)
{
    SoundPlayHook::PlaySound(kSelectSound, false, 0, 1);
    for (std::size_t i = 0; i < mTiles.size(); ++i)
    {
        engine::Node* tile = mTiles[i];
        if (tile == mpTouchedTile)
        {
            // Tapping the chosen tile again changes nothing; a choice can be moved but not
            // withdrawn.
            if (tile->getChildByTag(kTileBackgroundTag) == nullptr)
                continue; // chosen already
            tile->removeChildByTag(kTileBackgroundTag);
            if (KVScale9Node* border = KVScale9Node::create("tile_border_37.png", "tile_border_36.png", "tile_border_38.png",
                                                            kRewardTileBorderSize))
            {
                border->setAnchorPoint(engine::Vec2(0, 0));
                border->setTag(kTileBorderTag);
                border->setPosition(-5, -5);
                tile->addChild(border, 0);
            }
            // Tile i was built from crest i, so the index carries over.
            mpChosenCrest = mOfferedCrests[i];
            mpContinueButton->setEnabled(true);
            // Style 5 belongs to the waiting state set in init; from the first choice on the
            // button looks as it does without an offer.
            if (mpContinueButton->GetButtonStyle() == 5)
                mpContinueButton->SetButtonStyle(2);
        }
        else if (tile->getChildByTag(kTileBorderTag) != nullptr)
        {
            // Gives the earlier choice its background back. After tile 0 and then tile 2 are
            // tapped, tile 0 has a background again and tile 2 the border.
            tile->removeChildByTag(kTileBorderTag);
            if (engine::Node* background = CreateTileBackground())
                tile->addChild(background, 0);
        }
    }
}

void LevelUpPopup::ContinueCallback()
{
    // Without a scene the press has no effect and the popup stays open.
    if (mpScene == nullptr)
        return;
    Profile* profile = Profile::GetInstance();
    // Done before the event, so that whoever handles it finds the crest already unlocked. Without
    // an offer nothing was chosen, and this step is skipped.
    if (mpChosenCrest != nullptr && profile != nullptr)
        profile->UnlockCrest(mpChosenCrest->miId);
    // The level is read again at this moment, not remembered from when the title was built.
    postEvent("MRWEventType::kMRWEventPlayerLeveledUp", kMRWEventPlayerLeveledUp, new MRWEventData<int>(playerLevel()));
    ClosePopup();
}

void LevelUpPopup::SpawnLevelUpParticle()
{
    popuphelpers::SpawnCelebrationParticle(this, mpFrame, kParticleSpread, kParticleFile);
}
