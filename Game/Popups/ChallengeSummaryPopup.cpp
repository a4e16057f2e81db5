/*
 * Builds and shows the closing board of a challenge: init turns progress and goal into a grade,
 * and that grade picks the ribbon text, the sound, the ribbon ends and the bursts. init lays the
 * contents out from the bottom up, the OK button first, then the icon plate with its counters,
 * then the title. ShowPopup runs after it and adds the ribbon and the grade's text, so those
 * members stay null until then. The panel waits at a tiny scale in between, and touches stay off
 * until its spring has ended.
 */
#include "Popups/ChallengeSummaryPopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/ChallengeDefinition.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/ChallengeManager.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace {

// A challenge of this type gets its own icon in init even when its target id is -1.
constexpr int kChallengeTypeWithIcon = 25;
constexpr float kPanelWidth = 416.0f;
constexpr float kPanelHeight = 450.0f;
// Taken off on both sides: the background is 416 - 2 x 14 = 388 wide, a width CreateProgress works
// out again from the same constants.
constexpr float kPanelInset = 14.0f;
constexpr float kProgressGap = 8.0f;    // between the plate and its counters
constexpr float kProgressMargin = 10.0f; // between the counters and the background's edge
// Where the title ribbon hung before it sat on the header strip, below the panel's top.
constexpr float kLowRibbonTop = 70.0f;
constexpr float kInitialScale = 0.078f;
constexpr float kParticleInterval = 0.5f;
constexpr float kParticleSpread = 0.4f;
const engine::Color3B kBrown(99, 63, 39);

} // namespace

void ChallengeSummaryPopup::Register()
{
    // any_cast wants the exact stored type, so a caller must pass a KVScene*, a
    // ChallengeDefinition* and a bool in this order; a bare nullptr or a derived pointer throws
    // std::bad_any_cast.
    KVPopupFactory::SetCreateFunction("ChallengeSummaryPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<ChallengeDefinition*>(arguments.at(1)),
                      std::any_cast<bool>(arguments.at(2)));
    });
}

ChallengeSummaryPopup* ChallengeSummaryPopup::create(KVScene* scene, ChallengeDefinition* challenge, bool royalQuest)
{
    auto* popup = new ChallengeSummaryPopup(scene);
    return Created(popup, popup->init(challenge, royalQuest));
}

// Works on the whole percentage, rounded down. An ordinary challenge knows 0 or 100, while a royal
// quest has three grades and never gets 0.
int ChallengeSummaryPopup::ComputeResult(bool royalQuest, int progress, int goal)
{
    // A goal of nothing is met by any result.
    const double percentage = goal <= 0 ? 100.0 : std::floor(static_cast<double>(progress) / goal * 100.0);
    // Rounding down keeps a near miss a miss: 199 of 200 is 99.5, floored to 99, and grades 0.
    if (!royalQuest)
        return percentage == 100.0 ? 100 : 0;
    // For a goal of 20, a progress of 2 is 10 percent and grades 10, 3 is 15 percent and grades
    // 20, and 5 is 25 percent and grades 100. The bounds are inclusive and see the floored value,
    // so 10.9 percent still grades 10.
    if (percentage <= 10.0)
        return 10;
    if (percentage <= 20.0)
        return 20;
    return 100;
}

const char* ChallengeSummaryPopup::GetResultTextKey(int result)
{
    switch (result)
    {
    case 10: return "social_finish_1";
    case 20: return "social_finish_2";
    case 100: return "social_finish_3";
    // Grade 0, an ordinary challenge that missed its goal, ends here.
    default: return "caravan_tryagain";
    }
}

int ChallengeSummaryPopup::GetResultSound(int result)
{
    switch (result)
    {
    case 10: return 152;
    case 20: return 153;
    case 100: return 151;
    // 0 means no sound; ShowPopup tests for it before playing.
    default: return 0;
    }
}

bool ChallengeSummaryPopup::init(ChallengeDefinition* challenge, bool royalQuest)
{
    // The challenge is tested first because everything below reads it without another check.
    if (challenge == nullptr || !KVPopup::init())
        return false;
    mbIsRoyalQuest = royalQuest;
    miGoal = challenge->miTargetAmount;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    // A royal quest keeps the user's progress in the manager, not in the challenge, though its
    // goal still comes from the challenge. Without a manager the progress counts as 0.
    miProgress = royalQuest ? (challenges != nullptr ? challenges->GetRoyalQuestUserProgress() : 0) : challenge->miProgress;
    miResult = ComputeResult(mbIsRoyalQuest, miProgress, miGoal);

    // The ribbon lies on the header strip: the room kept under the strip for it goes.
    const engine::Size panelSize(kPanelWidth, kPanelHeight - popuphelpers::RibbonRise(kLowRibbonTop - kPanelInset));
    mpPanel = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", panelSize);
    if (mpPanel == nullptr)
        return false;
    setContentSize(panelSize);
    // Anchored in the middle so that the spring in ShowPopup grows the panel from its centre.
    mpPanel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpPanel->setPosition(panelSize.width / 2, panelSize.height / 2);
    mpPanel->setScale(kInitialScale);
    addChild(mpPanel, 2);

    const engine::Size backgroundSize(kPanelWidth - 2 * kPanelInset, panelSize.height - 2 * kPanelInset);
    mpBackground = KVGUIBackground::create(backgroundSize, true);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setPosition(kPanelInset, kPanelInset);
    mpPanel->addChild(mpBackground, 1);

    KVButton* ok = KVButton::create(2, "", popuphelpers::Text("OK_BUTTON"), nullptr, 50);
    if (ok == nullptr)
        return false;
    // Closing goes through ClosePopup; SetInteractive disables the menu, so the button cannot fire
    // while the panel is still springing up.
    ok->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
    ok->setPosition(backgroundSize.width / 2, 48);
    mpMenu = engine::Menu::create();
    mpMenu->setPosition(engine::Vec2(0, 0));
    mpMenu->addChild(ok);
    mpBackground->addChild(mpMenu, 2);
    const float okTop = 48 + ok->getContentSize().height / 2;

    // Where the title stands if the plate's sprite is missing; with a plate it moves up by the
    // plate's height and 13 more.
    float titleBottom = okTop + 18;
    if (engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("store_ico_bg.png"))
    {
        plate->setAnchorPoint(engine::Vec2(0.5f, 0));
        plate->setPosition(backgroundSize.width / 2, okTop + 18);
        mpBackground->addChild(plate, 1);
        const engine::Size plateSize = plate->getContentSize();
        // A target id of -1 means there is no single target to picture, so a general group picture
        // stands in, except for the type that has an icon of its own.
        mpIcon = challenge->miTargetId != -1 || challenge->miType == kChallengeTypeWithIcon
                     ? challenge->CreateIcon()
                     : engine::Sprite::createWithSpriteFrameName("puzzle_group_0_2.png");
        if (mpIcon != nullptr)
        {
            mpIcon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpIcon->setPosition(plateSize.width / 2, plateSize.height / 2);
            plate->addChild(mpIcon, 1);
            // The counters hang on the plate and come only with an icon; without one
            // mpProgressGroup stays null.
            CreateProgress(plate);
        }
        titleBottom = okTop + 18 + plateSize.height + 13;
    }

    engine::Label* title = popuphelpers::Label(popuphelpers::Text("social_finish_t"), 4,
                                               static_cast<unsigned>(backgroundSize.width - 3));
    title->setColor(kBrown);
    title->setAnchorPoint(engine::Vec2(0.5f, 0));
    title->setPosition(backgroundSize.width / 2, titleBottom);
    mpBackground->addChild(title, 1);

    if (miResult == 100)
    {
        if (engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("store_ico_bg.png"))
        {
            // A tab behind the ribbon, its crown standing clear above it.
            engine::Sprite* influence = engine::Sprite::createWithSpriteFrameName("gui_influence.png");
            // The crown's height is needed before the plate can be placed, so the sprite is made
            // first; a missing one counts as 0 high and the plate appears bare.
            const float crown = influence != nullptr ? influence->getContentSize().height : 0;
            plate->setPosition(backgroundSize.width / 2, popuphelpers::CrownPlateY(backgroundSize.height, 24, crown));
            if (influence != nullptr)
            {
                // The crown sits 24 above the plate's middle, the same 24 that CrownPlateY is
                // given above; change both together.
                influence->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2 + 24);
                plate->addChild(influence);
            }
            mpBackground->addChild(plate, 1);
            mpInfluencePlate = plate;
        }
    }
    return true;
}

// Lays "progress / goal" out in one node, so that the three parts can be scaled and placed as one.
void ChallengeSummaryPopup::CreateProgress(engine::Node* plate)
{
    KVCounter* progress = KVCounter::create(miProgress, 0, 2);
    KVCounter* goal = KVCounter::create(miGoal, 0, 2);
    engine::Label* slash = popuphelpers::Label("/", 5, 0);
    // Gives up before anything is attached, leaving the plate with its icon alone.
    if (progress == nullptr || goal == nullptr)
        return;
    slash->setColor(engine::Color3B(0, 0, 0));
    const engine::Size p = progress->getContentSize();
    const engine::Size g = goal->getContentSize();
    const engine::Size s = slash->getContentSize();
    const float height = std::max({p.height, g.height, s.height});
    mpProgressGroup = engine::Node::create();
    // Two units separate the slash from either number. With numbers 40 wide and a slash 10 wide
    // the group is 94 wide, and the centres below fall at 20, 47 and 74.
    mpProgressGroup->setContentSize(engine::Size(p.width + 2 + s.width + 2 + g.width, height));
    for (engine::Node* part : {static_cast<engine::Node*>(progress), static_cast<engine::Node*>(slash),
                               static_cast<engine::Node*>(goal)})
    {
        part->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpProgressGroup->addChild(part);
    }
    progress->setPosition(p.width / 2, height / 2);
    slash->setPosition(p.width + 2 + s.width / 2, height / 2);
    goal->setPosition(p.width + 2 + s.width + 2 + g.width / 2, height / 2);
    // Beside the plate, clear of its frame: over the frame the counters hid the icon's rim. A long
    // count shrinks into the room left to the background's edge.
    const engine::Size plateSize = plate->getContentSize();
    const float width = mpProgressGroup->getContentSize().width;
    // The plate is centred, so half of the leftover width lies on its right, less both gaps. A
    // plate 150 wide leaves (388 - 150) / 2 - 8 - 10 = 101, and a group 202 wide is then halved.
    const float room = (kPanelWidth - 2 * kPanelInset - plateSize.width) / 2 - kProgressGap - kProgressMargin;
    // A plate of 352 or wider leaves no room; the group then keeps its full size, since a zero or
    // negative scale would hide or mirror it.
    if (width > room && room > 0)
        mpProgressGroup->setScale(room / width);
    // Anchored at its left edge, so a shrunken group still starts right at the gap beside the
    // plate.
    mpProgressGroup->setAnchorPoint(engine::Vec2(0, 0.5f));
    mpProgressGroup->setPosition(plateSize.width + kProgressGap, plateSize.height / 2);
    plate->addChild(mpProgressGroup, 2);
}

void ChallengeSummaryPopup::SetInteractive(bool interactive)
{
    // Touch blocking and the menu switch together; the menu is null until init has made it.
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void ChallengeSummaryPopup::ShowPopup(float)
{
    SoundPlayHook::PlaySound(kShowSound, false, 0, 1);
    // Ends actions running on the popup itself, among them the burst loop started at the end of
    // this method, so two loops never run side by side.
    stopAllActions();
    // Must come before the spring starts, as its last step is what turns interaction on again.
    SetInteractive(false);
    setVisible(true);
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);
    // The scene hears that it is shown, which makes it interactive; no opened event is sent.
    mpPanel->runAction(engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.1f, 1.085f)),
                                                engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, 1.0f)),
                                                engine::CallFunc::create([this] {
                                                    // Without a scene nobody would answer, so the popup
                                                    // makes itself interactive.
                                                    if (mpScene != nullptr)
                                                        mpScene->OnPopupShown(this);
                                                    else
                                                        SetInteractive(true);
                                                })));

    const engine::Size panel = mpPanel->getContentSize();
    mpRibbon = engine::Sprite::createWithSpriteFrameName("ribbon.png");
    if (mpRibbon != nullptr)
    {
        // On the header strip, which would otherwise stand empty above it.
        if (!popuphelpers::PutRibbonOnHeader(mpRibbon, mpBackground))
        {
            // Fallback when the header placement fails: the ribbon hangs by its top edge, 70 below
            // the panel's top.
            mpRibbon->setAnchorPoint(engine::Vec2(0.5f, 1));
            mpRibbon->setPosition(panel.width / 2, panel.height - kLowRibbonTop);
        }
        mpPanel->addChild(mpRibbon, 5);
    }
    // Grades 20 and 100 get the animated ribbon ends; 0 and 10 show the plain ribbon.
    if (miResult != 0 && miResult != 10)
    {
        mpLeftRibbonAnim = popuphelpers::RibbonEnd(mpPanel, true, 114);
        mpRightRibbonAnim = popuphelpers::RibbonEnd(mpPanel, false, 114);
        for (SamAnim::SamAnimNode* end : {mpLeftRibbonAnim, mpRightRibbonAnim})
        {
            if (end == nullptr)
                continue;
            // The comparison tells the helper which side this end belongs to, so the pointers must
            // be stored before the loop.
            popuphelpers::HangRibbonEnd(end, mpRibbon, end == mpLeftRibbonAnim);
            end->setVisible(true);
            end->PlaySection("01", false);
        }
    }

    mpResultLabel = popuphelpers::Label(popuphelpers::Text(GetResultTextKey(miResult)), 9, 0);
    mpResultLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpResultLabel->setColor(engine::Color3B(250, 241, 229));
    mpResultLabel->enableShadow(engine::Color4B(171, 72, 8, 255), engine::Size(2, -2), 0);
    // The text follows wherever the ribbon ended up, so this must run after the ribbon is placed.
    // Without a ribbon it takes the low ribbon's top edge as its height.
    const float ribbonCentre = mpRibbon != nullptr ? mpRibbon->getBoundingBox().getMidY() : panel.height - kLowRibbonTop;
    mpResultLabel->setPosition(panel.width / 2, ribbonCentre + 4);
    mpPanel->addChild(mpResultLabel, 5);
    if (const int sound = GetResultSound(miResult); sound != 0)
        SoundPlayHook::PlaySound(sound, false, 0, 1);

    // Runs on the popup rather than the panel, apart from the spring. The burst comes before the
    // delay, so the first one appears at once and the next half a second later.
    if (miResult == 100)
        runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::CallFunc::create([this] { SpawnCelebrationParticle(); }), engine::DelayTime::create(kParticleInterval))));
}

void ChallengeSummaryPopup::SpawnCelebrationParticle()
{
    popuphelpers::SpawnCelebrationParticle(this, mpPanel, kParticleSpread);
}
