/*
 * Builds the popup that sells a short stay in the mine for gold and, once paid, sets the mine
 * record to ten moves from tier 0. create runs init, which lays out the nodes and keeps plain
 * pointers to them for the later methods. The buy callback checks the price against the player's
 * gold, then hands BoardEntrySequence a function that charges the player and writes the record.
 * The end of the show animation starts the check for the market-selling lesson. Price and entry
 * reach the record through mineOf, which turns a missing village or ruleset into null.
 */
#include "Popups/EnterCavePopup.h"

#include "Popups/BoardEntrySequence.h"
#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/MineParameters.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "base/Macros.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdio>
#include <string>

namespace {

constexpr float kFrameInset = 13.0f;
constexpr float kTextGap = 4.0f;
constexpr int kCoinsRefresh = 1;
const engine::Color3B kTitleColour(243, 231, 217);
const engine::Color3B kBodyColour(99, 63, 39);

MineParameters* mineOf(const VillageDefinition* village)
{
    const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    return rules != nullptr ? rules->GetMineParams() : nullptr;
}

long long goldAvailable()
{
    const Profile* player = Profile::GetInstance();
    return player != nullptr ? player->GetAvailableGold() : 0;
}

} // namespace

void EnterCavePopup::Register()
{
    // The any_casts need the exact stored types: a pointer stored as a class derived from KVScene
    // throws std::bad_any_cast. The first two arguments are required, since at throws without
    // them; the third may be left out and then counts as false.
    KVPopupFactory::SetCreateFunction("EnterCavePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<VillageDefinition*>(arguments.at(1)),
                      arguments.size() > 2 && std::any_cast<bool>(arguments.at(2)));
    });
}

EnterCavePopup* EnterCavePopup::create(KVScene* scene, VillageDefinition* village, bool suggestEntering)
{
    auto* popup = new EnterCavePopup(scene);
    return Created(popup, popup->init(village, suggestEntering));
}

// A negative price in the record becomes 0, so the later AddGold(-price) can't hand gold to the
// player.
int EnterCavePopup::GetPrice() const
{
    // The mine entry popup's price of ten moves, from the same record.
    const MineParameters* mine = mineOf(mpVillage);
    return mine != nullptr ? std::max(0, mine->miRunePricePerTier) : 0;
}

bool EnterCavePopup::init(VillageDefinition* village, bool suggestEntering)
{
    if (!KVPopup::init())
        return false;
    mpVillage = village;
    mbSuggestEntering = suggestEntering;

    // The text is made first because its height sets the popup's: a text 40 high gives a popup 296
    // high. The label is placed and added further down, when the button's position is known.
    mpBodyLabel = popuphelpers::Label(popuphelpers::Text("mine_entry_t"), 0, 250);
    const float textHeight = mpBodyLabel->getContentSize().height;
    const engine::Size size(kWidth, textHeight + 256);
    setContentSize(size);
    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame, -5);
    KVGUIBackground* background = KVGUIBackground::create(engine::Size(size.width - 26, size.height - 26), true);
    if (background == nullptr)
        return false;
    background->setPosition(kFrameInset, kFrameInset);
    addChild(background);

    engine::Label* title = popuphelpers::Label(popuphelpers::Text("mine_entry_h"), 7, 0);
    title->setColor(kTitleColour);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const KVScaleBar* strip = background->GetTopRow();
    const float stripHeight = strip != nullptr ? strip->getContentSize().height : 0.0f;
    title->setPosition(background->getContentSize().width / 2, background->getContentSize().height - stripHeight / 2 + 4);
    background->addChild(title, 2);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMenu, 10);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->SetCallbackWithSound([this](engine::Ref*) { CloseCallback(); });
        mpCloseButton->setEnabled(!mbSuggestEntering);
        mpMenu->addChild(mpCloseButton);
        // The close button sits on the strip's corner: a long title shrinks to stay clear of it.
        const float room = 2 * (mpCloseButton->getBoundingBox().getMinX() - size.width / 2) - 8;
        // The title is centred on x 150, so its room is twice the distance from there to the close
        // button, less 8: a left edge at 250 gives 2 * 100 - 8 = 192. With no room left over, the
        // title keeps its own size.
        if (room > 0)
            ScaleNodeToFit(title, engine::Size(room, title->getContentSize().height));
    }

    char price[32];
    std::snprintf(price, sizeof price, "%i", GetPrice());
    mpMoneyButton = KVButton::create(3, "gui_coins_02.png", price, nullptr, 147);
    if (mpMoneyButton == nullptr)
        return false;
    mpMoneyButton->SetCallbackWithSound([this](engine::Ref*) { BuyForMoneyCallback(); });
    mpMoneyButton->setPosition(size.width / 2 - 2.5f, 64);
    mpMenu->addChild(mpMoneyButton);
    if (mbSuggestEntering)
    {
        mpEntryPointer = FingerPointer::create(0, -40);
        if (mpEntryPointer != nullptr)
        {
            mpMoneyButton->addChild(mpEntryPointer, INT_MAX);
            mpEntryPointer->setPositionToParentCenter();
        }
    }

    mpBodyLabel->setColor(kBodyColour);
    mpBodyLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A text of more lines than the button is tall rises clear of the button's top.
    const engine::Rect button = mpMoneyButton->getBoundingBox();
    // Take a button 50 high centred on y 64, with its top at 89. A text 40 high needs 89 + 4 + 20
    // = 113 and so stays at 64 + 50 = 114; one 60 high needs 123 and moves up to it.
    const float textY = std::max(mpMoneyButton->getPositionY() + mpMoneyButton->getContentSize().height,
                                 button.getMaxY() + kTextGap + textHeight / 2);
    mpBodyLabel->setPosition(size.width / 2, textY);
    addChild(mpBodyLabel, 2);

    const Config* config = Config::GetInstance();
    if (const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(kImageEntity) : nullptr)
    {
        mpEntityImage = engine::Sprite::createWithSpriteFrameName(entity->GetGraphicName() + ".png");
        if (mpEntityImage != nullptr)
        {
            // Standing on the text and kept below the title strip, whatever size the picture has.
            const float bottom = textY + textHeight / 2 + 2;
            // With a text 40 high centred on y 114 and a strip 40 high, the picture's bottom is
            // 136 and its room 13 + 270 - 40 - 136 - 4 = 103.
            const float room = background->getPositionY() + background->getContentSize().height - stripHeight - bottom - 4;
            mpEntityImage->setAnchorPoint(engine::Vec2(0.5f, 0));
            mpEntityImage->setPosition(size.width / 2, bottom);
            if (room > 0)
                ScaleNodeToFit(mpEntityImage, engine::Size(250, room));
            addChild(mpEntityImage, 2);
        }
    }
    return true;
}

void EnterCavePopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    SetTouchBlocking(interactive, 0);
}

void EnterCavePopup::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    TryToPlayTutorials();
}

void EnterCavePopup::CloseCallback()
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
}

void EnterCavePopup::BuyForMoneyCallback()
{
    // mbEntered is set once the price is covered and isn't reset, so a second tap can't start
    // another entry and charge twice. Too little gold returns before that, which leaves the button
    // usable for another try.
    if (mbEntered)
        return;
    const int price = GetPrice();
    if (price > goldAvailable())
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(1));
        return;
    }
    mbEntered = true;
    VillageDefinition* village = mpVillage;
    // The function copies price and village and doesn't hold the popup, so it can run after the
    // popup has gone. The village is a bare pointer and must live until then.
    BoardEntrySequence::Enter(this, BoardEntrySequence::kMine, village, [price, village] {
        if (Profile* player = Profile::GetInstance())
            player->AddGold(-price);
        TopBar::RefreshCurrent(kCoinsRefresh, true);
        if (MineParameters* mine = mineOf(village))
        {
            // The record gets its new values before the two events are posted, so a listener that
            // reads it finds ten moves and tier 0.
            mine->miMovesLimit = kCaveMoves;
            mine->miFirstTier = 0;
        }
        postEvent("MRWEventMineMovesSet", kMRWEventMineMovesSet, new MRWEventData<int>(kCaveMoves));
        postEvent("MRWEventReachedMineTier", kMRWEventReachedMineTier, new MRWEventData<int>(0));
    });
}

void EnterCavePopup::TryToPlayTutorials()
{
    TutorialManager* tutorials = TutorialManager::GetInstance();
    if (tutorials == nullptr || tutorials->GetCurrentTutorial() != kTutorialNoneRunning ||
        tutorials->WasTutorialPlayed(kTutorialSellingAtMarket) || mpVillage == nullptr ||
        mpVillage->GetGameRuleset() == nullptr)
        return;
    const int price = GetPrice();
    if (price <= goldAvailable())
        return;
    const Config* config = Config::GetInstance();
    long long value = 0;
    for (const auto& [id, quantity] : mpVillage->GetResources())
    {
        // Adding stops once the price is reached: with a price of 100 and stocks worth 60, 50 and
        // 30, the sum ends at 110 and the last is passed over.
        if (quantity <= 0 || value >= price)
            continue;
        if (const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(id) : nullptr)
            value += resource->GetSellValue(quantity);
    }
    if (value >= price)
        tutorials->TryToPlayTutorial(mpScene, kTutorialSellingAtMarket);
}

void EnterCavePopup::SuggestClosing()
{
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    if (mpCloseButton == nullptr)
        return;
    mpFingerPointer = FingerPointer::create(0, -40);
    if (mpFingerPointer == nullptr)
        return;
    // The menu sits at 0, 0 with its anchor there too, so the button's position in the menu is
    // also right for a child of the popup.
    mpFingerPointer->setPosition(mpCloseButton->getPosition());
    mpFingerPointer->setOpacity(0);
    addChild(mpFingerPointer, INT_MAX);
    mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
}
