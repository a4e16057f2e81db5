/*
 * Builds and runs the popup shown when the caravan stands at an obstacle. initCaravan picks the
 * challenge and works out the skip price first, because the price decides the button widths, the
 * button row decides the popup's width, and the remaining pieces are laid out inside the
 * background of that size. The challenge row comes from a factory shared by all instances, read
 * once while a popup is built. Button taps end in EnterCaravanBoard, SkipObstacle or Close; the
 * first two also send events that tell the rest of the game what was chosen.
 */
#include "Popups/CaravanPopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace {

constexpr float kButtonPadding = 28.0f;
constexpr float kEnterWider = 13.0f;
constexpr float kButtonGap = 20.0f;
// Used both when the row's width is reserved and when the badge is drawn, so the two stay in step.
constexpr float kBadgeScale = 0.85f;
// The whole amount taken off the width: centring leaves 11 on the left and right. The popup's
// height of 466 less 444 leaves the same 11 above and below.
constexpr float kBackgroundInset = 22.0f;
constexpr float kBackgroundHeight = 444.0f;
// Heights are measured up from the background's bottom edge. The band covers 104 to 250, the
// journey starts at 260 and the buttons are centred at 55, so changing one of these means checking
// its neighbours.
constexpr float kJourneyTop = 260.0f;
constexpr float kBandY = 104.0f;
constexpr float kBandHeight = 146.0f;
constexpr float kButtonsY = 55.0f;
// Separates dots within a road as well as roads from markers, so the journey keeps one rhythm.
constexpr float kMarkerGap = 4.0f;
constexpr int kRunesRefresh = 0x20;
const engine::Size kCellSize(438.0f, 140.0f);
const engine::Color3B kTitleColour(243, 231, 217);
const engine::Color3B kBodyColour(99, 63, 39);

// A static inside a function exists from the first call on, so the factory can be set from any
// start-up code without depending on the order in which globals are built.
CaravanPopup::ChallengeCellFactory& cellFactory()
{
    static CaravanPopup::ChallengeCellFactory factory;
    return factory;
}

float widthOf(const engine::Node* node)
{
    return node != nullptr ? node->getContentSize().width : 0.0f;
}

// Makes a sprite only to measure it. A frame that can't be made counts as 0 wide, so the layout
// goes on without it.
float frameWidth(const char* frame, float scale = 1.0f)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite->getContentSize().width * scale : 0.0f;
}

// The price on the yellow skip button, in the popup's brown so it reads on the yellow.
engine::Node* runesAmount(int price)
{
    engine::Node* amount = CreateAmountWithCurrencyIcon(price, kCurrencyRunes);
    if (amount == nullptr)
        return nullptr;
    // Only direct children that are labels are recoloured; the currency icon keeps its own
    // colours.
    for (engine::Node* child : amount->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            label->setColor(kBodyColour);
    return amount;
}

engine::Label* buttonLabel()
{
    return KVButton::CreateLabel(popuphelpers::Text("caravan_button"));
}

} // namespace

// Affects popups created afterwards; one already built keeps the cell it has. An empty function
// turns the challenge row off again.
void CaravanPopup::SetChallengeCellFactory(ChallengeCellFactory factory)
{
    cellFactory() = std::move(factory);
}

void CaravanPopup::Register()
{
    // The arguments are scene, caravan, obstacle index, obstacle count and wagon flag. any_cast
    // needs the exact stored type, so a caller must pack the caravan as void* and the numbers as
    // std::int32_t; another type, or too few arguments, throws.
    KVPopupFactory::SetCreateFunction("CaravanPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The payload carries the caravan untyped.
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      static_cast<CaravanDefinition*>(std::any_cast<void*>(arguments.at(1))),
                      std::any_cast<std::int32_t>(arguments.at(2)), std::any_cast<std::int32_t>(arguments.at(3)),
                      std::any_cast<bool>(arguments.at(4)));
    });
}

CaravanPopup* CaravanPopup::create(KVScene* scene, CaravanDefinition* caravan, int obstacleIndex, int obstacleCount,
                                   bool wagon)
{
    auto* popup = new CaravanPopup(scene, caravan, obstacleIndex, obstacleCount, wagon);
    return Created(popup, popup->initCaravan());
}

// The count is raised to at least 0 because CreateJourneyNode divides by count + 1, which would be
// zero for -1.
CaravanPopup::CaravanPopup(KVScene* scene, CaravanDefinition* caravan, int obstacleIndex, int obstacleCount, bool wagon)
    : KVPopup(scene, kType), miObstacleIndex(obstacleIndex), miObstacleCount(std::max(0, obstacleCount)),
      mbWagon(wagon), mpCaravanDef(caravan)
{
}

int CaravanPopup::ComputeSkipPrice(int progress, int target, int fullPrice)
{
    if (target <= 0 || fullPrice <= 0)
        return 0;
    // Clamping keeps the share left between 0 and 1: progress of 12 out of 10 costs nothing, and
    // negative progress costs the full price and no more.
    const int done = std::clamp(progress, 0, target);
    const float left = 1.0f - static_cast<float>(done) / static_cast<float>(target);
    // With 3 of 10 done and a full price of 25, 0.7 * 25 = 17.5 becomes 18. The small subtraction
    // absorbs float error: 9 of 10 at 50 gives slightly more than 5, which would otherwise round
    // up to 6.
    return static_cast<int>(std::ceil(left * static_cast<float>(fullPrice) - 1e-4f));
}

bool CaravanPopup::initCaravan()
{
    if (!KVPopup::init())
        return false;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const std::vector<ChallengeDefinition*>* list =
        challenges != nullptr ? challenges->GetChallengeList(kChallengeCategoryCaravan, -1) : nullptr;
    // Only the first caravan challenge is used. It stays null when there is no manager, no list or
    // an empty list, and the skip then costs the full price.
    mpChallenge = list != nullptr && !list->empty() ? list->front() : nullptr;
    const int fullPrice = mpCaravanDef != nullptr ? mpCaravanDef->GetSkipPrice() : 0;
    if (mpChallenge != nullptr)
    {
        const int target = mpChallenge->miTargetAmount;
        // The share done, from 0 to 1. A target of 0 counts as complete, which also avoids
        // dividing by zero.
        mfChallengeProgress =
            target > 0 ? static_cast<float>(std::clamp(mpChallenge->miProgress, 0, target)) / static_cast<float>(target) : 1.0f;
        miSkipPrice = ComputeSkipPrice(mpChallenge->miProgress, target, fullPrice);
    }
    else
        miSkipPrice = std::max(0, fullPrice);

    // Must come after miSkipPrice is set and before the size is chosen. A row 420 wide gives a
    // popup of 540, while a row of 300 falls back to the minimum of 505.
    ComputeButtonWidths();
    const float width = std::max(mfButtonsRowWidth + 120.0f, kMinWidth);
    const engine::Size size(width, kHeight);
    setContentSize(size);
    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame, -5);
    // Everything below hangs on this node, so without it the popup can't be built and init fails.
    mpBackground = KVGUIBackground::create(engine::Size(width - kBackgroundInset, kBackgroundHeight), true);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setPosition((size.width - mpBackground->getContentSize().width) / 2,
                              (size.height - mpBackground->getContentSize().height) / 2);
    addChild(mpBackground, 1);
    const engine::Size inner = mpBackground->getContentSize();

    engine::Label* title = popuphelpers::Label(popuphelpers::Text("k_roadblock"), 7, 0);
    title->setColor(kTitleColour);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const KVScaleBar* header = mpBackground->GetTopRow();
    const float headerHeight = header != nullptr ? header->getContentSize().height : 0.0f;
    title->setPosition(inner.width / 2, inner.height - headerHeight / 2 + 4);
    mpBackground->addChild(title, 2);

    mpJourney = CreateJourneyNode(kJourneyWidth);
    mpJourney->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpJourney->setPosition(inner.width / 2, mpJourney->getContentSize().height / 2 + kJourneyTop);
    mpBackground->addChild(mpJourney, 1);

    CreateChallengeInfo();
    CreateButtons();
    return true;
}

// Measures the content the buttons will carry before any button exists. CreateButtons then uses
// the same widths, so its spacing must match the sum made here.
void CaravanPopup::ComputeButtonWidths()
{
    mfEnterButtonWidth = widthOf(buttonLabel()) + kButtonPadding;
    // With nothing to pay there is no skip button, so the row is the enter button alone.
    if (miSkipPrice <= 0)
    {
        mfSkipButtonWidth = 0.0f;
        mfButtonsRowWidth = mfEnterButtonWidth;
        return;
    }
    // The narrower button is widened, never the wider one cut, so both contents still fit. Widths
    // of 128 and 118 become 131 and 118; widths of 160 and 118 become 160 and 147.
    mfSkipButtonWidth = widthOf(CreateAmountWithCurrencyIcon(miSkipPrice, kCurrencyRunes)) + kButtonPadding;
    // The way to play stands out: always a little wider than the way to pay.
    if (mfEnterButtonWidth >= mfSkipButtonWidth + kEnterWider)
        mfSkipButtonWidth = mfEnterButtonWidth - kEnterWider;
    else
        mfEnterButtonWidth = mfSkipButtonWidth + kEnterWider;
    // The sum mirrors CreateButtons: a gap on each side of the word between the buttons, then 10
    // past the skip button to the badge's centre, and half a badge beyond that.
    const float orWidth = widthOf(popuphelpers::Label(popuphelpers::Text("caravan_or"), 7, 0));
    mfButtonsRowWidth = mfEnterButtonWidth + mfSkipButtonWidth + 2 * kButtonGap + orWidth + 10.0f +
                        frameWidth("store_badge_ico_01.png", kBadgeScale) / 2;
}

// Lays down whole dots only. With length 50, gap 4 and dots 10 wide, they land at 0, 14 and 28; at
// 42 only 8 is left, so the road ends up 38 wide.
engine::Node* CaravanPopup::CreateRoadSegment(float length, float gap, const std::string& dot)
{
    engine::Node* road = engine::Node::create();
    float x = 0.0f;
    float height = 0.0f;
    float end = 0.0f;
    while (true)
    {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(dot);
        if (sprite == nullptr)
            break;
        const engine::Size size = sprite->getContentSize();
        // Also ends the loop for a picture without width, which with no gap would never move x
        // forward. A negative length yields an empty road.
        if (size.width <= 0.0f || length - x < size.width)
            break;
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        sprite->setPosition(x, 0.0f);
        road->addChild(sprite);
        height = size.height;
        end = x + size.width;
        x = end + gap;
    }
    // Uses the last dot's right edge, not x, so no trailing gap is counted. A road without dots
    // has size 0 by 0.
    road->setContentSize(engine::Size(end, height));
    return road;
}

engine::Node* CaravanPopup::CreateJourneyNode(float width)
{
    engine::Node* journey = engine::Node::create();
    engine::Sprite* start = engine::Sprite::createWithSpriteFrameName("journey_dot_start.png");
    engine::Sprite* village = engine::Sprite::createWithSpriteFrameName("journey_newvillage.png");
    const float startWidth = widthOf(start);
    const float villageWidth = widthOf(village);
    const float height = std::max(start != nullptr ? start->getContentSize().height : 0.0f,
                                  village != nullptr ? village->getContentSize().height : 0.0f);
    const float middle = height / 2;
    const int count = miObstacleCount;
    // The space left after the pictures and marker gaps is shared by count + 1 roads. For a width
    // of 444, start 20, village 60 and two markers of 16: 444 - 60 - 20 - 32 - 16 = 316, about 105
    // a road.
    const float stretch = (width - villageWidth - startWidth - count * frameWidth("journey_dot_finished.png") -
                           2 * kMarkerGap * count) /
                          static_cast<float>(count + 1);
    // Anchors each piece at the middle of its left edge, so x is where it begins and pieces of
    // different heights share one centre line.
    auto place = [journey, middle](engine::Node* node, float x) {
        node->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        node->setPosition(x, middle);
        journey->addChild(node);
    };
    float x = 0.0f;
    if (start != nullptr)
    {
        place(start, x);
        x += startWidth;
    }
    // Each pass lays a road and then its marker; the last pass stops after the road that leads to
    // the village. With index 1 of 3, road 0 and marker 0 look passed, marker 1 is current and
    // marker 2 lies ahead.
    for (int i = 0; i <= count; ++i)
    {
        x += kMarkerGap;
        engine::Node* road = CreateRoadSegment(stretch, kMarkerGap, i < miObstacleIndex ? "journey_dot_01.png" : "journey_dot_02.png");
        place(road, x);
        x += road->getContentSize().width;
        if (i == count)
            break;
        x += kMarkerGap;
        engine::Sprite* marker = engine::Sprite::createWithSpriteFrameName(i < miObstacleIndex ? "journey_dot_finished.png"
                                                                                              : "journey_dot_obstacle.png");
        if (marker == nullptr)
            continue;
        marker->setName(i < miObstacleIndex ? "passed" : "ahead");
        place(marker, x);
        const engine::Size size = marker->getContentSize();
        // The current obstacle keeps the picture of those ahead and differs by its name and the
        // caravan above it. An index equal to or above the count matches no marker, so no caravan
        // is drawn.
        if (i == miObstacleIndex)
        {
            marker->setName("current");
            if (engine::Sprite* caravan = engine::Sprite::createWithSpriteFrameName(
                    mbWagon ? "journey_caravan_tooltip.png" : "journey_caravan_02_tooltip.png"))
            {
                caravan->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
                caravan->setPosition(x + size.width / 2, middle + size.height / 2 + kMarkerGap);
                caravan->setName("caravan");
                journey->addChild(caravan, 1);
            }
        }
        x += size.width;
    }
    if (village != nullptr)
    {
        place(village, x);
        x += villageWidth;
    }
    // The width is what was really laid out, since roads shrink to whole dots; the caller centres
    // the node by this size, not by the width it asked for.
    journey->setContentSize(engine::Size(x, height));
    return journey;
}

void CaravanPopup::CreateChallengeInfo()
{
    const engine::Size inner = mpBackground->getContentSize();
    KVScaleBar* band = KVScaleBar::createWithThreePieces("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", inner.width);
    if (band != nullptr)
    {
        band->setAnchorPoint(engine::Vec2::ZERO);
        const float height = band->getContentSize().height;
        // Stretches the band to 146 whatever its picture's height; a picture of height 0 is left
        // unscaled to avoid dividing by zero.
        if (height > 0.0f)
            band->setScaleY(kBandHeight / height);
        band->setPosition(0.0f, kBandY);
        mpBackground->addChild(band, 2);
    }
    if (!cellFactory())
        return;
    // The factory also gets a null challenge and may return null, which leaves the band without a
    // cell. The 140 high cell is centred in the 146 high band, so it sits at 107.
    if (engine::Node* cell = cellFactory()(mpChallenge, kCellSize))
    {
        cell->setAnchorPoint(engine::Vec2::ZERO);
        cell->setPosition((inner.width - kCellSize.width) / 2, kBandY + (kBandHeight - kCellSize.height) / 2);
        mpBackground->addChild(cell, 2);
    }
}

void CaravanPopup::CreateButtons()
{
    // The close menu belongs to the popup itself and the other menu to the background, so
    // SetInteractive has to switch both.
    mpCloseMenu = engine::Menu::create();
    mpCloseMenu->setPosition(engine::Vec2::ZERO);
    addChild(mpCloseMenu, 10);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { Close(); });
        mpCloseMenu->addChild(close);
    }

    mpButtonsMenu = engine::Menu::create();
    mpButtonsMenu->setPosition(engine::Vec2::ZERO);
    mpBackground->addChild(mpButtonsMenu, 2);
    const engine::Vec2 centre(mpBackground->getContentSize().width / 2, kButtonsY);
    const auto enter = [this](engine::Ref*) { EnterCaravanBoard(); };

    // Same condition as in ComputeButtonWidths: the lone button is centred, and mpSkipButton stays
    // null, so users of GetSkipButton must expect that.
    if (miSkipPrice <= 0)
    {
        mpEnterButton = KVButton::createWithContent(2, buttonLabel(), buttonLabel(), enter, 0.0f);
        if (mpEnterButton != nullptr)
        {
            mpEnterButton->setPosition(centre);
            mpButtonsMenu->addChild(mpEnterButton, 2);
        }
        return;
    }

    engine::Label* orLabel = popuphelpers::Label(popuphelpers::Text("caravan_or"), 7, 0);
    orLabel->setColor(kBodyColour);
    orLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    orLabel->setPosition(centre);
    mpBackground->addChild(orLabel, 2);
    const float half = orLabel->getContentSize().width / 2;

    mpEnterButton = KVButton::createWithContent(2, buttonLabel(), buttonLabel(), enter, mfEnterButtonWidth);
    if (mpEnterButton != nullptr)
    {
        // Buttons are placed by their centres, so each is moved out by the gap, half the word and
        // half its own width. That keeps the gaps equal although the buttons differ in width.
        mpEnterButton->setPosition(centre.x - (kButtonGap + half + mfEnterButtonWidth / 2), centre.y);
        mpButtonsMenu->addChild(mpEnterButton, 2);
    }
    mpSkipButton = KVButton::createWithContent(1, runesAmount(miSkipPrice), runesAmount(miSkipPrice),
                                               [this](engine::Ref*) { SkipObstacle(); }, mfSkipButtonWidth);
    if (mpSkipButton == nullptr)
        return;
    const float skipX = centre.x + kButtonGap + half + mfSkipButtonWidth / 2;
    mpSkipButton->setPosition(skipX, centre.y);
    mpButtonsMenu->addChild(mpSkipButton, 2);
    // The badge and the small caravan share this point, 10 past the skip button's right edge. They
    // are children of the background with a higher order than the menu, so they draw over the
    // button.
    const engine::Vec2 corner(skipX + mfSkipButtonWidth / 2 + 10.0f, centre.y);
    if (engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("store_badge_ico_01.png"))
    {
        badge->setScale(kBadgeScale);
        badge->setPosition(corner);
        badge->setName("badge");
        mpBackground->addChild(badge, 3);
    }
    if (engine::Sprite* caravan =
            engine::Sprite::createWithSpriteFrameName(mbWagon ? "journey_caravan_skip.png" : "journey_caravan_02_skip.png"))
    {
        caravan->setPosition(corner);
        caravan->setName("skip caravan");
        mpBackground->addChild(caravan, 3);
    }
}

void CaravanPopup::SetInteractive(bool interactive)
{
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
    if (mpButtonsMenu != nullptr)
        mpButtonsMenu->setEnabled(interactive);
    SetTouchBlocking(interactive, 0);
}

void CaravanPopup::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const CaravanChallengeManager* caravans = challenges != nullptr ? challenges->GetCaravanManager() : nullptr;
    // The tutorial is tried only for the caravan with id 2 and while the entry counter is exactly
    // 1. It waits for the show animation to end, after the base class has done its own work.
    if (mpCaravanDef == nullptr || mpCaravanDef->miId != 2 || caravans == nullptr || caravans->miCaravanBoardEntries != 1)
        return;
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->TryToPlayTutorial(mpScene, kTutorialCaravanBoard);
}

void CaravanPopup::EnterCaravanBoard()
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
    postEvent("enter caravan board request", kMRWEventEnterCaravanBoardRequest);
}

void CaravanPopup::SkipObstacle()
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    // Having exactly the price is enough: at a price of 18, 17 runes open the popup for more
    // currency and 18 go through. In the first case nothing is spent and this popup isn't closed
    // here.
    if (profile->GetCurrencyAmount(kCurrencyRunes) < miSkipPrice)
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(kCurrencyRunes);
        return;
    }
    // One copy serves both the deduction and the skip event, so the two amounts agree.
    const int price = miSkipPrice;
    profile->AddRunes(-price);
    TopBar::RefreshCurrent(kRunesRefresh, true);
    if (MRWEventManager::GetInstance() != nullptr)
    {
        // The challenge is finished before the skip is requested; listeners see the events in that
        // order. The payload is null when no challenge was found.
        sendEvent(new MRWEventForceCaravanChallengeFinish("force caravan challenge finish",
                                                          kMRWEventForceCaravanChallengeFinish,
                                                          new MRWEventData<ChallengeDefinition*>(mpChallenge)));
        sendEvent(new MRWEventSkipCaravanObstacleRequest("skip caravan obstacle request",
                                                         kMRWEventSkipCaravanObstacleRequest, new MRWEventData<int>(price)));
    }
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
}

void CaravanPopup::Close()
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
}
