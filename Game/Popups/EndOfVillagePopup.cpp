/*
 * Runs the closing sequence of a village as a chain of timed stages, driven by engine actions and
 * the per-frame update. YesCallback gathers the tools and workers once, builds the remaining
 * widgets and starts the influence count; from there each stage starts the next: count, tools,
 * caption change, workers, continue button. A stage with nothing to show hands straight on, so an
 * empty village still reaches the button. Delays are worked out from the same gap and landing
 * times that move the icons, so changing one duration means checking the sums built on it. The
 * outcome is left in mbVillageFinished, which both closing callbacks set before they close the
 * popup.
 */
#include "Popups/EndOfVillagePopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/MoveTo.h"
#include "actions/ProgressTo.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kFrameWidth = 464.0f;
constexpr float kFrameHeight = 500.0f;
constexpr float kFrameInset = 18.0f;
// 464 less an inset of 18 on both sides gives a panel 428 wide. The height is set on its own: 378
// plus the lower inset leaves 104 of the frame's 500 above the panel for the ribbon and title.
constexpr float kPanelWidth = kFrameWidth - 2 * kFrameInset;
constexpr float kPanelHeight = 378.0f;
constexpr float kBandBottom = 88.0f;
constexpr float kBandHeight = 180.0f;
constexpr float kInitialScale = 0.078f;
// Applied to icons whose larger side CreateItemIcon has already brought to 100, so a square tool
// flies about 54 wide. Worker sprites skip that step and are scaled from their own size.
constexpr float kIconScale = 0.542f;
// Seconds between the departures of two neighbouring icons, for tools and workers alike; it must
// stay longer than the 0.06 s bump so that one bump ends before the next begins.
constexpr float kIconGap = 0.1f;
constexpr float kToolFlight = 0.25f;
// Both points are offsets added to WagonPosition, so the flight path follows the wagon if it is
// moved.
const engine::Vec2 kToolStart(132, 25); // from the wagon
const engine::Vec2 kToolTarget(20, 25);
constexpr float kConvoyMargin = 4.0f;
constexpr float kPercentPerSecond = 111.111115f;
constexpr int kInfluence = 3;
constexpr int kInfluenceRefresh = 0x40;
constexpr int kExperienceRefresh = 2 | 4;
constexpr int kAnySubType = INT_MIN; // 0x80000000
// Stands in for an entity id in the worker counts. As the map is ordered, the free workers come
// before any id of zero or more and so fly first.
constexpr int kFreeWorker = -1;
const engine::Color3B kBodyBrown(114, 93, 39);
const engine::Color3B kTitle(250, 241, 229);
// Deeper than the usual amount orange, which reads at under 2 : 1 on the cream panel.
const engine::Color3B kOrange(168, 88, 0);
// The counter sits on a red badge, where the body brown reads at 2 : 1.
const engine::Color3B kCounterBrown(60, 32, 12);

// One set of hooks shared by every popup. The function-local static is built on first use, so it
// exists no matter how early SetHooks is called.
EndOfVillagePopup::Hooks& hooks()
{
    static EndOfVillagePopup::Hooks instance;
    return instance;
}

// Left-aligned lines; a plain label while no texts are loaded.
engine::Label* leftLabel(const std::string& text, int style, unsigned int maxWidth)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        if (engine::Label* label = texts->CreateLabel(text, style, engine::TextHAlignment::LEFT, maxWidth))
            return label;
    // Also reached when the manager exists but returns no label, so init can use the result
    // without a null check.
    return engine::Label::createWithSystemFont(text, "sans", 20.0f);
}

engine::FiniteTimeAction* call(const std::function<void()>& function)
{
    return engine::CallFunc::create(function);
}

// The format must take exactly one int. The 32 bytes hold any 32-bit value with its sign and the
// plus used here; longer text would be cut off, not overrun the buffer.
std::string intText(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Replaces the whole set, so passing a default-made Hooks clears it and DrainsExperienceBar
// answers false again.
void EndOfVillagePopup::SetHooks(Hooks services)
{
    hooks() = std::move(services);
}

const EndOfVillagePopup::Hooks& EndOfVillagePopup::GetHooks()
{
    return hooks();
}

void EndOfVillagePopup::Register()
{
    // The arguments go by position: scene first, then village. any_cast needs the exact stored
    // pointer type, so a caller that stores a const or derived pointer gets std::bad_any_cast, and
    // a missing argument throws std::out_of_range.
    KVPopupFactory::SetCreateFunction("EndOfVillagePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<VillageDefinition*>(arguments.at(1)));
    });
}

EndOfVillagePopup* EndOfVillagePopup::create(KVScene* scene, VillageDefinition* village)
{
    auto* popup = new EndOfVillagePopup(scene);
    return Created(popup, popup->init(village));
}

// With counts of 5, 30 and 1 the sum is 36, so the shares are 2.78, 16.67 and 0.56, which become
// 2, 16 and 1: 19 icons. Cutting off fractions can leave fewer than 20, and the minimum of one can
// push past it: 1000, 1 and 1 give 19, 1 and 1, or 21. Callers must therefore use the size of the
// result, not the limit.
std::vector<int> EndOfVillagePopup::BuildWorkerIcons(const std::map<int, int>& counts)
{
    // Wide enough that adding many int counts does not overflow. Negative counts add nothing here
    // and are skipped below, so they cannot shrink the sum and inflate the other shares.
    long long sum = 0;
    for (const auto& entry : counts)
        sum += std::max(0, entry.second);
    std::vector<int> icons;
    for (const auto& [id, count] : counts)
    {
        if (count <= 0)
            continue;
        const long long times = sum <= kMaxWorkerIcons
                                    ? count
                                    : static_cast<long long>(std::max(1.0, static_cast<double>(count) / sum * kMaxWorkerIcons));
        icons.insert(icons.end(), static_cast<std::size_t>(times), id);
    }
    return icons;
}

// Builds the confirmation state only; the widgets of the later stages are made in YesCallback and
// stay null until then. A missing frame, panel or yes button makes it fail, while the ribbon, band
// and wagon may be absent and are checked where they are used.
bool EndOfVillagePopup::init(VillageDefinition* village)
{
    if (village == nullptr || !KVPopup::init())
        return false;
    mpVillage = village;

    const engine::Size frameSize(kFrameWidth, kFrameHeight);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    if (mpFrame == nullptr)
        return false;
    setContentSize(frameSize);
    addChild(mpFrame, 2);
    mpBackground = KVGUIBackground::create(engine::Size(kPanelWidth, kPanelHeight), false);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setPosition(kFrameInset, kFrameInset);
    mpFrame->addChild(mpBackground, 10);
    // Centring the anchor makes the opening scale in ShowPopup grow from the middle of the popup
    // instead of from a corner.
    mpFrame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpFrame->setPosition(frameSize.width / 2, frameSize.height / 2);
    mpFrame->setScale(kInitialScale);

    // Without the ribbon sprite the title is placed from this height of 482; with it, the centre
    // moves down by half the ribbon's height.
    float ribbonCentre = frameSize.height - 18;
    int ribbonZ = 5;
    engine::Sprite* ribbon = engine::Sprite::createWithSpriteFrameName("ribbon.png");
    if (ribbon != nullptr)
    {
        const engine::Size size = ribbon->getContentSize();
        if (size.width > 0)
            ribbon->setScaleX(frameSize.width / size.width);
        ribbon->setAnchorPoint(engine::Vec2(0.5f, 1));
        ribbon->setPosition(frameSize.width / 2, frameSize.height - 18);
        mpFrame->addChild(ribbon, ribbonZ);
        ribbonCentre = frameSize.height - 18 - size.height / 2;
    }
    mpLeftRibbonAnim = popuphelpers::RibbonEnd(mpFrame, true, 62, 6, -5);
    mpRightRibbonAnim = popuphelpers::RibbonEnd(mpFrame, false, 62, 6, -5);
    popuphelpers::HangRibbonEnd(mpLeftRibbonAnim, ribbon, true);
    popuphelpers::HangRibbonEnd(mpRightRibbonAnim, ribbon, false);

    engine::Label* title = popuphelpers::Label(popuphelpers::Text("end_village_h"), 9, 0);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setColor(kTitle);
    title->setPosition(frameSize.width / 2, ribbonCentre + 4);
    mpFrame->addChild(title, ribbonZ);

    mpTextLabel = leftLabel("", 2, 380);
    mpTextLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    mpTextLabel->setColor(kBodyBrown);
    mpBackground->addChild(mpTextLabel, 1);

    mpBand = KVScaleBar::createWithThreePieces("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", kPanelWidth);
    if (mpBand != nullptr)
    {
        mpBand->setPosition(0, kBandBottom);
        if (mpBand->getContentSize().height > 0)
            mpBand->setScaleY(kBandHeight / mpBand->getContentSize().height);
        mpBackground->addChild(mpBand, 1);
    }
    // 88 + 180 = 268. The caption, wagon and question text are all placed from this edge, so it
    // must be set before they are.
    mfBandTop = kBandBottom + kBandHeight;

    mpCaptionLabel = leftLabel("", 4, 350);
    mpCaptionLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    mpCaptionLabel->setColor(kBodyBrown);
    mpCaptionLabel->setPosition(kPanelWidth / 2, mfBandTop - 13);
    mpBackground->addChild(mpCaptionLabel, 2);

    mpWagon = engine::Sprite::createWithSpriteFrameName(village->mbWagonFlag ? "wagon_icon.png" : "wagon_icon_02.png");
    if (mpWagon != nullptr)
    {
        const float height = mpWagon->getContentSize().height;
        // Placed by its centre, then anchored at the middle of its lower edge.
        mpWagon->setPosition(kPanelWidth / 2 - 10, mfBandTop - 102 - height / 2);
        // Changing the anchor leaves the position value alone, so that point now marks the wagon's
        // foot. The vertical stretch in BumpOnLanding then grows upward while the foot stays put.
        mpWagon->setAnchorPoint(engine::Vec2(0.5f, 0));
        mpBackground->addChild(mpWagon, 21);
    }

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    mpBackground->addChild(mpMenu, 10);
    // Must come before the title is fitted, because this call creates the close button the title
    // has to make room for.
    BuildConfirmation();
    FitTitleBesideCloseButton(title, mpCloseButton);
    return mpYesButton != nullptr;
}

void EndOfVillagePopup::BuildConfirmation()
{
    mpTextLabel->setString(popuphelpers::Text("t_leave_village"));
    const float height = mpTextLabel->getContentSize().height;
    // Centres the text between the band's top at 268 and the panel's top at 378. The label hangs
    // from its top edge, so half its height is added to the middle: a text 40 high starts at 343
    // and ends at 303. The string has to be set first, as the height depends on it.
    mpTextLabel->setPosition(kPanelWidth / 2, (mfBandTop + kPanelHeight) / 2 + height / 2);

    mpYesButton = KVButton::create(2, "", popuphelpers::Text("t_yes"), nullptr, 0);
    if (mpYesButton == nullptr)
        return;
    mpYesButton->SetMargin(50);
    mpYesButton->SetCallbackWithSound([this](engine::Ref*) { YesCallback(); });
    mpYesButton->setPosition(kPanelWidth / 2, 45);
    mpMenu->addChild(mpYesButton);

    mpCloseButton = CreateCloseButton();
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->SetCallbackWithSound([this](engine::Ref*) { CloseCallback(); });
        // The base places it in the popup's space; the menu lies on the panel.
        mpCloseButton->setPosition(GetCloseButtonPosition() - engine::Vec2(kFrameInset, kFrameInset));
        mpMenu->addChild(mpCloseButton);
    }
}

// Switches touch blocking and the menu together, so the buttons do not react while the opening
// animation runs.
void EndOfVillagePopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void EndOfVillagePopup::ShowPopup(float)
{
    stopAllActions();
    setVisible(true);
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);
    SetInteractive(false);
    // Clears an earlier opening still under way, whose last step would otherwise enable the
    // buttons in the middle of this one.
    mpFrame->stopAllActions();
    mpFrame->setScale(kInitialScale);
    // Overshoots to 1.085, settles at 1 and waits; the buttons come alive after 0.1 + 0.1 + 0.43 =
    // 0.63 s. The duration passed in is not used.
    mpFrame->runAction(engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.1f, 1.085f)),
                                                engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, 1.0f)),
                                                engine::DelayTime::create(0.43f),
                                                call([this] { SetInteractive(true); })));
    PlayRibbonAnimations();
}

void EndOfVillagePopup::PlayRibbonAnimations()
{
    for (SamAnim::SamAnimNode* end : {mpLeftRibbonAnim, mpRightRibbonAnim})
    {
        if (end == nullptr)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}

// Keeps one entry per kind of tool the village owns, lowest miPriority first; that is also the
// order of flight. The stable sort keeps the ruleset's order among equal priorities, and nulls are
// dropped beforehand because the comparison dereferences both sides.
void EndOfVillagePopup::CollectTools()
{
    mTools.clear();
    const GameRuleset* rules = mpVillage->GetGameRuleset();
    if (rules == nullptr)
        return;
    for (EntityDefinition* tool : rules->GetAvailableTools())
        if (tool != nullptr && mpVillage->GetEntityCount(tool->GetId()) > 0)
            mTools.push_back(tool);
    std::stable_sort(mTools.begin(), mTools.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->miPriority < b->miPriority; });
}

// Builds the icon list and the two numbers that let fewer icons stand for more workers: the true
// total and the workers per icon.
void EndOfVillagePopup::CollectWorkers()
{
    std::map<int, int> counts;
    for (const EntityDefinition* worker : mpVillage->GetWorkersOffered())
        if (worker != nullptr)
            if (const int count = mpVillage->GetEntityCount(worker->GetId()); count > 0)
                counts[worker->GetId()] = count;
    if (const Profile* profile = Profile::GetInstance(); profile != nullptr && profile->GetFreeWorkers() > 0)
        counts[kFreeWorker] = profile->GetFreeWorkers();
    double sum = 0;
    for (const auto& entry : counts)
        sum += entry.second;
    mWorkerIcons = BuildWorkerIcons(counts);
    mfWorkersTotal = static_cast<float>(sum);
    // 36 workers shown by 19 icons give a share of about 1.89 per landing. An empty list yields 0
    // instead of a division by zero.
    mfWorkerShare = mWorkerIcons.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(mWorkerIcons.size()));
}

void EndOfVillagePopup::YesCallback()
{
    // A second press would add the widgets again and start a second count over the first.
    if (mbSequenceStarted)
        return;
    mbSequenceStarted = true;
    // Both lists are needed before anything below: the caption depends on whether there are tools,
    // and the pitch steps divide by the list sizes.
    CollectTools();
    CollectWorkers();
    SoundPlayHook::PlaySound(kYesSound, false, 0, 1);

    if (mpYesButton != nullptr)
        mpYesButton->setVisible(false);
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->removeFromParentAndCleanup(true);
        mpCloseButton = nullptr;
    }

    mpTextLabel->setString(popuphelpers::Text("end_village_gold"));
    mpTextLabel->setPosition(kPanelWidth / 2, kPanelHeight - 14);
    mpCaptionLabel->setString(popuphelpers::Text(mTools.empty() ? "end_village_workers" : "end_village_tools"));

    mpInfluenceIcon = engine::Sprite::createWithSpriteFrameName("gui_influence.png");
    const engine::Vec2 iconCentre(215, kPanelHeight - 68);
    float iconLeft = iconCentre.x;
    if (mpInfluenceIcon != nullptr)
    {
        mpInfluenceIcon->setPosition(iconCentre);
        mpBackground->addChild(mpInfluenceIcon, 100);
        iconLeft -= mpInfluenceIcon->getContentSize().width / 2;
    }
    mpInfluenceLabel = popuphelpers::Label("+0", 9, 0);
    // Anchored at its right edge, 5 left of the icon, so the number grows to the left as digits
    // are added and does not run into the icon.
    mpInfluenceLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
    mpInfluenceLabel->setColor(kOrange);
    mpInfluenceLabel->setPosition(iconLeft - 5, iconCentre.y);
    mpBackground->addChild(mpInfluenceLabel, 1);

    const int wagonZ = mpWagon != nullptr ? mpWagon->getLocalZOrder() : 21;
    mpCounterBadge = KVScaleBar::createWithThreePieces("buoy_icon_04.png", "buoy_icon_03.png", "buoy_icon_02.png", 64);
    if (mpCounterBadge != nullptr)
    {
        mpCounterBadge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpBackground->addChild(mpCounterBadge, wagonZ + 1);
        // The label exists only together with the badge. If the badge cannot be made both stay
        // null, SetCounterValue does nothing, and the counting itself goes on.
        mpCounterLabel = popuphelpers::Label("...", 9, 0);
        mpCounterLabel->setColor(kCounterBrown);
        mpCounterLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpCounterBadge->addChild(mpCounterLabel, 1);
    }

    const Profile* profile = Profile::GetInstance();
    mpExpBarFrame = engine::Sprite::createWithSpriteFrameName(profile != nullptr && profile->IsXPBonusActive() ? "exp_bar_03.png"
                                                                                                             : "exp_bar_01.png");
    mpExpBar = TopBar::CreateExperienceProgress();
    for (engine::Node* part : {static_cast<engine::Node*>(mpExpBarFrame), static_cast<engine::Node*>(mpExpBar)})
        if (part != nullptr)
        {
            part->setVisible(false);
            // Added to the popup itself, not the panel: depth 4 puts them above the frame at 2,
            // and StartInfluenceCount gives their position in the popup's space.
            addChild(part, 4);
        }

    // A step whose list is empty is never used, so it never divides by nothing.
    mfToolPitchStep = mTools.empty() ? 0.0f : 3.0f / static_cast<float>(mTools.size());
    mfWorkerPitchStep = mWorkerIcons.empty() ? 0.0f : 3.0f / static_cast<float>(mWorkerIcons.size());
    // The counter is still 0 here, so this shows the dots and, more to the point, gives the badge
    // its first position beside the wagon.
    SetCounterValue(mfToolsCounter);

    mpContinueButton = KVButton::create(2, "", popuphelpers::Text("KV_CONTINUE"), nullptr, 0);
    if (mpContinueButton != nullptr)
    {
        mpContinueButton->SetMargin(50);
        mpContinueButton->setPosition(kPanelWidth / 2, 45);
        mpContinueButton->setVisible(false);
        mpContinueButton->SetCallbackWithSound([this](engine::Ref*) { ContinueCallback(); });
        mpMenu->addChild(mpContinueButton);
    }
    // Comes last because a village without a reward finishes the count inside this call, and that
    // already uses the labels and bars made above.
    StartInfluenceCount();
}

engine::Vec2 EndOfVillagePopup::WagonPosition() const
{
    return mpWagon != nullptr ? mpWagon->getPosition() : engine::Vec2(kPanelWidth / 2 - 10, mfBandTop - 102);
}

// Fractions are cut off for display, so 3.79 shows as 3, and zero or less shows dots. Widening,
// fitting and placing follow in that order, as each uses the badge size left by the step before.
void EndOfVillagePopup::SetCounterValue(float value)
{
    if (mpCounterLabel == nullptr || mpCounterBadge == nullptr)
        return;
    const float oldWidth = mpCounterLabel->getContentSize().width;
    mpCounterLabel->setString(value > 0 ? intText("%i", static_cast<int>(value)) : std::string("..."));
    const float textWidth = mpCounterLabel->getContentSize().width;
    if (textWidth > oldWidth)
    {
        // The badge widens with the count but never narrows.
        const float width = std::max(mpCounterBadge->getContentSize().width, textWidth + 22);
        mpCounterBadge->SetBarWidth(width);
    }
    const engine::Size badge = mpCounterBadge->getContentSize();
    // The count's font is taller than the badge: it is fitted in.
    const float textHeight = mpCounterLabel->getContentSize().height;
    mpCounterLabel->setScale(textHeight > badge.height && textHeight > 0 ? badge.height / textHeight : 1.0f);
    // Moving the centre left by half the width keeps the badge's right edge 52 left of the wagon's
    // position, so a wider badge grows away from the wagon.
    mpCounterBadge->setPosition(WagonPosition() + engine::Vec2(-badge.width / 2 - 52, 64));
    mpCounterLabel->setPosition(badge.width / 2 - 5, badge.height / 2);
}

bool EndOfVillagePopup::DrainsExperienceBar()
{
    return mpScene != nullptr && hooks().isVillageOnKingdomMap && hooks().isVillageOnKingdomMap(mpScene);
}

// Fixes one duration for both the count and the emptying bar, so they end together. It lasts at
// least a second: a bar at 50 percent would need 0.45 s and gets 1 s, and a reward of 30 then
// counts at 30 per second.
void EndOfVillagePopup::StartInfluenceCount()
{
    SoundPlayHook::PlaySound(kCountLoopSound, true, 0, 1);
    TopBar* bar = mpScene != nullptr && mpScene->GetTopBar() != nullptr ? mpScene->GetTopBar() : TopBar::GetCurrent();
    const float percentage = bar != nullptr ? bar->GetExperiencePercentage() : 0.0f;
    const float duration = std::max(percentage / kPercentPerSecond, 1.0f);

    // Remembered so that FinishInfluenceCount acts on the same answer. True also implies that
    // mpScene is set, which that method relies on when it asks the scene for its top bar.
    mbExpBarDrains = DrainsExperienceBar();
    if (mbExpBarDrains && mpExpBar != nullptr)
    {
        const engine::Vec2 at = convertToNodeSpace(bar != nullptr ? bar->GetExperienceBarWorldPosition() : engine::Vec2());
        mpExpBar->setPosition(at);
        mpExpBar->setVisible(true);
        if (mpExpBarFrame != nullptr)
        {
            mpExpBarFrame->setPosition(at);
            mpExpBarFrame->setVisible(true);
        }
        mpExpBar->setPercentage(percentage);
        mpExpBar->runAction(engine::ProgressTo::create(duration, 0));
    }

    // A negative reward from a hand-edited table counts as none.
    mfInfluenceTarget = static_cast<float>(std::max(0, mpVillage->GetLevelBonus()));
    mfInfluenceRate = (mfInfluenceTarget - mfInfluenceCounted) / duration;
    mpInfluenceLabel->setScale(1.2f);
    // With no reward there is nothing to count, so update is not scheduled; finishing here still
    // stops the loop sound and leads on to the tools.
    if (mfInfluenceCounted >= mfInfluenceTarget)
    {
        FinishInfluenceCount();
        return;
    }
    scheduleUpdate();
}

// Adds by elapsed time, so the count takes equally long at any frame rate. The last step may pass
// the target; FinishInfluenceCount sets the exact value.
void EndOfVillagePopup::update(float dt)
{
    mfInfluenceCounted += mfInfluenceRate * dt;
    if (mfInfluenceCounted >= mfInfluenceTarget)
    {
        FinishInfluenceCount();
        return;
    }
    mpInfluenceLabel->setString(intText("+%i", static_cast<int>(mfInfluenceCounted)));
}

void EndOfVillagePopup::FinishInfluenceCount()
{
    // Without this the next frame would find the target still reached and start the tools stage a
    // second time.
    unscheduleUpdate();
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->StopSound(kCountLoopSound);
    SoundPlayHook::PlaySound(kCountedSound, false, 0, 1);
    mfInfluenceCounted = mfInfluenceTarget;
    mpInfluenceLabel->setString(intText("+%i", static_cast<int>(mfInfluenceCounted)));
    mpInfluenceLabel->setScale(1.0f);
    for (engine::Node* part : {static_cast<engine::Node*>(mpExpBarFrame), static_cast<engine::Node*>(mpExpBar)})
        if (part != nullptr)
            part->setVisible(false);
    if (mbExpBarDrains)
        if (Profile* profile = Profile::GetInstance())
        {
            // The order matters: the bar is refreshed while ExpCurrent holds the current level's
            // experience, and only afterwards is it set to 0. Swapping the last two steps would
            // refresh the bar with an empty value.
            profile->ExpCurrent = profile->GetCurrentLevelExperience();
            profile->ExpPool = 0;
            if (TopBar* bar = mpScene->GetTopBar() != nullptr ? mpScene->GetTopBar() : TopBar::GetCurrent())
                bar->Refresh(kExperienceRefresh, false);
            profile->ExpCurrent = 0;
        }
    runAction(engine::Sequence::create(engine::DelayTime::create(0.25f), call([this] { StartToolsStage(); })));
}

// Scales the image so that its larger side is 100: 200 by 50 becomes 100 by 25. If the image is
// missing it returns an empty node of no size, so the caller can still fly it and the tool is
// still counted.
engine::Node* EndOfVillagePopup::CreateItemIcon(const std::string& imageName, int count)
{
    engine::Node* node = engine::Node::create();
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(imageName);
    if (image == nullptr)
        return node;
    const engine::Size size = image->getContentSize();
    const float larger = std::max(size.width, size.height);
    const float scale = larger > 0 ? 100.0f / larger : 1.0f;
    const engine::Size scaled(size.width * scale, size.height * scale);
    image->setScale(scale);
    image->setPosition(scaled.width / 2, scaled.height / 2);
    node->addChild(image);
    node->setContentSize(scaled);
    if (KVCounter* counter = KVCounter::create(count, 0, 2))
    {
        counter->setScale(2);
        // Works out to x = width - twice the counter's width and y = 0, the lower right of the
        // image. The factor of two matches the scale set just above.
        counter->setPosition(engine::Vec2(scaled.width / 2, scaled.height / 2) +
                             engine::Vec2(scaled.width / 2 - counter->getContentSize().width * 2, -scaled.height / 2));
        node->addChild(counter, 1);
    }
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return node;
}

// Ties the tally to the animation: the wagon stretches 0.23 s after the icon departs and the count
// follows at 0.26 s. The scales set are absolute, so repeated landings do not add up.
void EndOfVillagePopup::BumpOnLanding(float delay, bool tool)
{
    if (mpWagon != nullptr)
        mpWagon->runAction(engine::Sequence::create(engine::DelayTime::create(delay + 0.23f),
                                                    call([wagon = mpWagon] { wagon->setScaleY(1.07f); }),
                                                    engine::ScaleTo::create(0.06f, 1.0f)));
    const auto count = [this, tool] {
        if (tool)
            CountTool();
        else
            CountWorker();
    };
    if (mpCounterBadge == nullptr)
    {
        // With no badge to carry the action the popup runs it, so the totals and ticks still
        // advance.
        runAction(engine::Sequence::create(engine::DelayTime::create(delay + 0.26f), call(count)));
        return;
    }
    mpCounterBadge->runAction(engine::Sequence::create(engine::DelayTime::create(delay + 0.26f), call([this, count] {
                                                           count();
                                                           mpCounterBadge->setScale(1.1f);
                                                       }),
                                                       engine::ScaleTo::create(0.06f, 1.0f)));
}

void EndOfVillagePopup::StartToolsStage()
{
    // Reached from a timer, so the popup may have been closed in the meantime; the chain then ends
    // here.
    if (!KVScene::IsPopupOpen(this))
        return;
    if (mTools.empty())
    {
        StartWorkersStage();
        return;
    }
    const engine::Vec2 wagon = WagonPosition();
    const engine::Vec2 target = wagon + kToolTarget;
    // The tools fly one behind the other: a tool wider than the stretch between two would lie
    // over the next one's count, so it flies smaller.
    const float spacing = (kToolStart.x - kToolTarget.x) * kIconGap / kToolFlight - kConvoyMargin;
    const int count = static_cast<int>(mTools.size());
    if (mpWagon != nullptr)
        mpWagon->setLocalZOrder(count + 2);
    if (mpCounterBadge != nullptr)
        mpCounterBadge->setLocalZOrder(count + 3);
    float t = 0;
    for (int i = 0; i < count; ++i)
    {
        t = kIconGap * static_cast<float>(i);
        const EntityDefinition* tool = mTools[static_cast<std::size_t>(i)];
        engine::Node* icon = CreateItemIcon(tool->GetGraphicName() + ".png", mpVillage->GetEntityCount(tool->GetId()));
        icon->setPosition(wagon + kToolStart);
        icon->setVisible(false);
        const float width = icon->getContentSize().width;
        // A node without an image has width 0, fails the comparison and takes the usual scale, so
        // the division never sees zero.
        icon->setScale(count > 1 && width * kIconScale > spacing ? spacing / width : kIconScale);
        mpBackground->addChild(icon, count - i + 1);
        icon->runAction(engine::Sequence::create(engine::DelayTime::create(t), call([icon] { icon->setVisible(true); }),
                                                 engine::MoveTo::create(kToolFlight, target), engine::RemoveSelf::create(true)));
        BumpOnLanding(t, true);
    }
    // t is still the last tool's departure. Five tools leave at 0 to 0.4 s, so the caption starts
    // to change at 0.76 s, just after the last count.
    runAction(engine::Sequence::create(engine::DelayTime::create(t + 0.26f + 0.1f), call([this] { FadeInFadeOutCounter(); })));
}

// Counts kinds of tool, one per icon; the amount of each kind is shown on the icon itself.
void EndOfVillagePopup::CountTool()
{
    SoundPlayHook::PlaySound(kTickSound, false, 0, mfToolTickPitch);
    mfToolTickPitch += mfToolPitchStep;
    mfToolsCounter += 1;
    SetCounterValue(mfToolsCounter);
}

// Swaps the caption from tools to workers and resets the number to dots while both are faded out.
// Each of the three fades lasts 0.8 s in all, with the badge's single pause equal to the label's
// two, and the workers start at 1.0 s once everything is visible again.
void EndOfVillagePopup::FadeInFadeOutCounter()
{
    mpCaptionLabel->runAction(engine::Sequence::create(
        engine::FadeOut::create(0.3f), engine::DelayTime::create(0.1f),
        call([this] { mpCaptionLabel->setString(popuphelpers::Text("end_village_workers")); }),
        engine::DelayTime::create(0.1f), engine::FadeIn::create(0.3f)));
    if (mpCounterBadge != nullptr)
        mpCounterBadge->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::DelayTime::create(0.2f),
                                                           engine::FadeIn::create(0.3f)));
    if (mpCounterLabel != nullptr)
        mpCounterLabel->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::DelayTime::create(0.1f),
                                                           call([this] { mpCounterLabel->setString("..."); }),
                                                           engine::DelayTime::create(0.1f), engine::FadeIn::create(0.3f)));
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), call([this] { StartWorkersStage(); })));
}

// Follows either the caption change or, in a village without tools, StartToolsStage directly. With
// no workers it goes straight to the button.
void EndOfVillagePopup::StartWorkersStage()
{
    if (!KVScene::IsPopupOpen(this))
        return;
    if (mWorkerIcons.empty())
    {
        ShowContinueButton();
        return;
    }
    const engine::Vec2 wagon = WagonPosition();
    const engine::Vec2 target = wagon + engine::Vec2(20, 55);
    if (mpWagon != nullptr)
        mpWagon->setLocalZOrder(22);
    if (mpCounterBadge != nullptr)
        mpCounterBadge->setLocalZOrder(23);
    const Config* config = Config::GetInstance();
    float t = 0;
    const int count = static_cast<int>(mWorkerIcons.size());
    for (int i = 0; i < count; ++i)
    {
        t = kIconGap * static_cast<float>(i);
        const int id = mWorkerIcons[static_cast<std::size_t>(i)];
        const EntityDefinition* worker = id == kFreeWorker || config == nullptr ? nullptr : config->GetEntityDefinition(id);
        // Free workers have no definition, so they take the base image, as does an id the
        // configuration does not know.
        const std::string image = worker != nullptr ? worker->GetGraphicName() + ".png" : std::string("worker_base.png");
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(image);
        if (icon == nullptr)
            icon = engine::Sprite::create();
        icon->setPosition(wagon + engine::Vec2(132, 55));
        icon->setVisible(false);
        icon->setScale(kIconScale);
        // Depths fall from 21, below the wagon at 22 and the badge at 23. These fixed numbers rely
        // on BuildWorkerIcons keeping the list near 20; 20 icons end at depth 2.
        mpBackground->addChild(icon, 21 - i);
        icon->runAction(engine::Sequence::create(engine::DelayTime::create(t), call([icon] { icon->setVisible(true); }),
                                                 engine::MoveTo::create(0.33f, target), engine::RemoveSelf::create(true)));
        BumpOnLanding(t, false);
    }
    // Waits for the last count, its 0.06 s bump and a short rest: with 20 icons t is 1.9, so the
    // button comes after 2.32 s.
    runAction(engine::Sequence::create(engine::DelayTime::create(t + 0.26f + 0.06f + 0.1f),
                                       call([this] { ShowContinueButton(); })));
}

void EndOfVillagePopup::CountWorker()
{
    SoundPlayHook::PlaySound(kTickSound, false, 0, mfWorkerTickPitch);
    mfWorkerTickPitch += mfWorkerPitchStep;
    mfWorkersCounter += mfWorkerShare;
    ++miWorkersCounted;
    // Adding a rounded share many times can end just under the total and display one worker too
    // few, so the last icon sets the exact total.
    if (miWorkersCounted >= static_cast<int>(mWorkerIcons.size()))
        mfWorkersCounter = mfWorkersTotal;
    SetCounterValue(mfWorkersCounter);
}

// The event goes out even if the button could not be made, and before ContinueCallback grants the
// influence.
void EndOfVillagePopup::ShowContinueButton()
{
    if (mpContinueButton != nullptr)
    {
        mpContinueButton->setVisible(true);
        mpContinueButton->runAction(CreateBoingAction(0, 1, 1));
    }
    postEvent("Puzzle Selected", kMRWEventPuzzleSelected152, new MRWEventData<int>(mpVillage->GetId()));
}

void EndOfVillagePopup::ContinueCallback()
{
    // Done before the scene check, so the tool counters are reset even when there is no scene and
    // the rest is skipped.
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->ResetCounters(kAchievementToolsUsedInVillage, kAnySubType, false);
    if (mpScene == nullptr)
        return;
    // Grants what was counted on screen, not a fresh reading of the reward. FinishInfluenceCount
    // has made it equal to the target before the button appears.
    const int granted = static_cast<int>(std::floor(mfInfluenceCounted));
    if (Profile* profile = Profile::GetInstance(); profile != nullptr && granted > 0)
        profile->IncreaseCurrencyBy(kInfluence, granted);
    if (TopBar* bar = mpScene->GetTopBar() != nullptr ? mpScene->GetTopBar() : TopBar::GetCurrent())
        bar->Refresh(kInfluenceRefresh, true);
    // Set before closing, because the village scene reads the outcome once the popup is hidden.
    mbVillageFinished = true;
    ClosePopup();
}

// The way out before the sequence starts: YesCallback removes the button that leads here. Nothing
// is granted, and the event is posted after the close has been requested.
void EndOfVillagePopup::CloseCallback()
{
    mbVillageFinished = false;
    ClosePopup();
    postEvent("cancelling end of village sequence", kMRWEventCancellingEndOfVillageSequence);
}
