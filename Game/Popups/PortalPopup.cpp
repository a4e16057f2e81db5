/*
 * Builds a shop window of one or two offer cards and turns a press on a card's button into a
 * purchase request. init makes the cards first, because their number sets the width of background
 * and frame, then adds the title and the close button. The buy methods look the offer up again
 * when pressed, compare balance and price, and either announce the purchase by an event or ask the
 * scene for the popup that offers more currency. No money is taken here. The scene does the
 * closing, so Close can end this object's life.
 */
#include "Popups/PortalPopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/BoosterDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/IntData.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "base/Macros.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <any>
#include <climits>
#include <cstdio>

namespace {

// One card's width of 248 plus a gap of 8, so neighbouring cards never touch.
constexpr float kCardStep = 256.0f;
constexpr float kHeaderRoom = 77.0f;
constexpr float kFrameMargin = 26.0f;
constexpr float kCardTextMargin = 20.0f;
const engine::Color3B kCardText(87, 56, 33);
const engine::Color3B kTitleColour(243, 231, 217);

// Icons exist for coins, runes and influence only; a table naming another currency shows none.
CurrencyType shownCurrency(int currency)
{
    return currency == kCurrencyCoins || currency == kCurrencyRunes || currency == kCurrencyInfluence
               ? static_cast<CurrencyType>(currency)
               : kCurrencyNone;
}

// Only coins and runes are looked up. Any other currency counts as a balance of 0, so a positive
// price in it cannot be met.
int balanceOf(int currency)
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return 0;
    if (currency == kCurrencyCoins || currency == kCurrencyRunes)
        return profile->GetCurrencyAmount(currency);
    return 0;
}

// Both the worker's card and the check in BuyPortalWorker take the price from here, so the number
// shown and the number compared have one source.
int workerPrice()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetPortalWorkerBonus() : 0;
}

} // namespace

void PortalPopup::Register()
{
    KVPopupFactory::SetCreateFunction("PortalPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The order and exact types of the arguments are a contract with the caller: scene first,
        // then village. A short list makes at() throw, and a pointer of another type makes
        // any_cast throw.
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<VillageDefinition*>(arguments.at(1)));
    });
}

PortalPopup* PortalPopup::create(KVScene* scene, VillageDefinition* village)
{
    auto* popup = new PortalPopup(scene);
    return Created(popup, popup->init(village));
}

engine::Node* PortalPopup::CreateOfferCard(const char* titleKey, engine::Node* picture, const char* textKey, int currency,
                                           int price, const std::function<void()>& action)
{
    const engine::Size size(kCardWidth, kCardHeight);
    engine::Node* card = KVScale9Node::create("tile_border_05.png", "tile_border_06.png", "", size);
    if (card == nullptr)
    {
        // Without the border pictures a plain node of the same size takes over, so the positions
        // below, all measured from the card's size, still hold.
        card = engine::Node::create();
        card->setContentSize(size);
    }
    engine::Label* title = popuphelpers::Label(popuphelpers::Text(titleKey), 5, 0);
    title->setColor(kCardText);
    title->setAnchorPoint(engine::Vec2(0.5f, 0));
    title->setPosition(size.width / 2, size.height - 38);
    // A long title shrinks within the card's border rather than run over it.
    ScaleNodeToFit(title, engine::Size(size.width - 2 * kCardTextMargin, title->getContentSize().height));
    card->addChild(title, 1);
    if (picture != nullptr)
    {
        picture->setPosition(size.width / 2, size.height - 102);
        card->addChild(picture, 1);
    }
    engine::Label* text = popuphelpers::Label(popuphelpers::Text(textKey), 1, 195);
    text->setColor(kCardText);
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(size.width / 2, size.height - 203);
    card->addChild(text, 1);

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2(0, 0));
    card->addChild(menu, 0, kCardMenuTag);
    char priceText[32];
    std::snprintf(priceText, sizeof priceText, "%i", price);
    // This affects the button's look alone. The buy methods compare against the currency of the
    // definition itself.
    const CurrencyType shown = shownCurrency(currency);
    // Each card overwrites the member, so after init it holds the button of the card built last:
    // the booster's when the village has rolled one, otherwise the worker's. SuggestBuyingBooster
    // points at this button.
    mpBuyButton = KVButton::create(GetButtonStyleForCurrency(shown), GetIconForCurrency(shown), priceText, nullptr, 0);
    if (mpBuyButton != nullptr)
    {
        // The action is captured by value, because the reference parameter may refer to a
        // temporary that is gone by the time the button is pressed.
        mpBuyButton->SetCallbackWithSound([action](engine::Ref*) { action(); });
        mpBuyButton->setPosition(size.width / 2, mpBuyButton->getContentSize().height / 2 + 9);
        menu->addChild(mpBuyButton);
    }
    // Kept so that SetInteractive can switch the buttons of every card. The card's tree holds the
    // menu, and this list is just a way to reach it.
    mvCardMenus.push_back(menu);
    return card;
}

bool PortalPopup::init(VillageDefinition* village)
{
    if (!KVPopup::init())
        return false;
    mpVillageDef = village;
    const Config* config = Config::GetInstance();
    const EntityDefinition* worker = config != nullptr ? config->GetEntityDefinition(kPortalWorker) : nullptr;

    std::vector<engine::Node*> cards;
    engine::Node* portal = engine::Node::create();
    portal->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("portal_gui.png"))
    {
        // The wrapper takes the picture's size so that its centre anchor falls on the picture's
        // middle. When the picture is missing, an empty node goes onto the card.
        portal->setContentSize(picture->getContentSize());
        picture->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
        portal->addChild(picture);
    }
    cards.push_back(CreateOfferCard("b_portal_on_popup_h", portal, "b_portal_on_popup",
                                    worker != nullptr ? worker->miPriceCurrency : kCurrencyCoins, workerPrice(),
                                    [this] { BuyPortalWorker(); }));
    // The booster card depends on what the village has rolled at this moment. BuyToolsBooster asks
    // the village again instead of keeping this pointer.
    if (const BoosterDefinition* booster = village != nullptr ? village->GetRolledToolsBooster() : nullptr)
        cards.push_back(CreateOfferCard("b_portal_on_tools_h", engine::Sprite::createWithSpriteFrameName("booster_gui.png"),
                                        "b_portal_on_tools", booster->miPriceCurrency, booster->miPrice,
                                        [this] { BuyToolsBooster(); }));

    // The last card needs no gap after it, hence the 8 taken off. Two cards give 2 * 256 - 8 =
    // 504, a background of 524 by 401 and a frame of 550 by 427; one card gives 248, 268 by 401
    // and 294 by 427.
    const float contentWidth = kCardStep * static_cast<float>(cards.size()) - 8;
    const engine::Size backgroundSize(contentWidth + 20, kCardHeight + kHeaderRoom);
    const engine::Size frameSize(backgroundSize.width + kFrameMargin, backgroundSize.height + kFrameMargin);
    setContentSize(frameSize);
    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize))
        addChild(frame);
    KVGUIBackground* background = KVGUIBackground::create(backgroundSize, true);
    if (background == nullptr)
        return false;
    // Half the margin on each side, 13 points, centres the background in the frame.
    background->setPosition(kFrameMargin / 2, kFrameMargin / 2);
    addChild(background, 1);
    const KVScaleBar* strip = background->GetTopRow();
    const float stripHeight = strip != nullptr ? strip->getContentSize().height : 0.0f;
    engine::Label* title = popuphelpers::Label(popuphelpers::Text("b_portal_on"), 7, 0);
    title->setColor(kTitleColour);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(backgroundSize.width / 2, backgroundSize.height - stripHeight / 2 + 4);
    background->addChild(title, 2);
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        // The first card starts at x = 8 and the second at 264, where the first one's 248 points
        // and the gap end.
        cards[i]->setPosition(8 + kCardStep * static_cast<float>(i), 12);
        background->addChild(cards[i], 1);
    }

    mpCloseMenu = engine::Menu::create();
    mpCloseMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpCloseMenu, 10);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { Close(); });
        mpCloseMenu->addChild(close);
    }
    return true;
}

// The close menu and the card menus change together with the touch blocking, so no button stays
// live while the popup is meant to be inert.
void PortalPopup::SetInteractive(bool interactive)
{
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
    for (engine::Menu* menu : mvCardMenus)
        menu->setEnabled(interactive);
    SetTouchBlocking(interactive, 0);
}

void PortalPopup::BuyPortalWorker()
{
    const Config* config = Config::GetInstance();
    EntityDefinition* worker = config != nullptr ? config->GetEntityDefinition(kPortalWorker) : nullptr;
    if (worker == nullptr)
        return;
    if (balanceOf(worker->miPriceCurrency) >= workerPrice())
    {
        // Posted before Close, while the popup is still certain to exist. The event carries the
        // definition, not a price.
        postEvent("MRWEventType::kMRWEventWorkerBoughtGold", kMRWEventWorkerBoughtGold,
                  new MRWEventData<EntityDefinition*>(worker));
        Close();
        return;
    }
    if (mpScene != nullptr)
        mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(worker->miPriceCurrency));
}

void PortalPopup::BuyToolsBooster()
{
    const BoosterDefinition* booster = mpVillageDef != nullptr ? mpVillageDef->GetRolledToolsBooster() : nullptr;
    if (booster == nullptr)
        return;
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr || profile->GetCurrencyAmount(booster->miPriceCurrency) < booster->miPrice)
    {
        // A missing profile is treated like too small a balance: nothing is bought and the scene
        // is asked for the currency popup.
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(booster->miPriceCurrency));
        return;
    }
    const int id = booster->miId;
    KVScene* scene = mpScene;
    // Closing may free this popup; what follows keeps only copies.
    Close();
    if (scene != nullptr)
        scene->TryToAddPopup(KVPopupTypeBoosterBought, new IntData(id), true);
    postEvent("ToolsBoosterBought", kMRWEventToolsBoosterBought, new MRWEventData<int>(id));
}

void PortalPopup::Close()
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
}

void PortalPopup::SuggestBuyingBooster()
{
    ENGINE_ASSERT(mpFingerPointer == nullptr && "mpFingerPointer == nullptr");
    if (mpBuyButton == nullptr || mpBuyButton->getParent() == nullptr)
        return;
    mpFingerPointer = FingerPointer::create(0, -40);
    if (mpFingerPointer == nullptr)
        return;
    // The button's position is in its menu's space, while the finger becomes a child of the popup.
    // Going through world space gives the right spot whichever card holds the button.
    mpFingerPointer->setPosition(convertToNodeSpace(mpBuyButton->getParent()->convertToWorldSpace(mpBuyButton->getPosition())));
    addChild(mpFingerPointer, INT_MAX);
    // Starts invisible so that the fade has something to do.
    mpFingerPointer->setOpacity(0);
    mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
}
