/*
 * Builds a popup around a single offer and runs its purchase. init picks the cell from the offer's
 * mode and sizes the popup around cell and title, using the store state known at that moment;
 * later states arrive as events and go on to the cell. A tap on the price runs from onTouchEnded
 * through the scene's purchase confirmation to Buy, while the close button leads to CloseCallback.
 * Buy does not close the popup; a hide event carrying the same offer does. The touch and purchase
 * code relies on mpOffer, which is not null once init has succeeded.
 */
#include "Shop/SpecialOfferPopup.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Online/InApp.h"
#include "Online/InAppStoreState.h"
#include "Popups/PopupHelpers.h"
#include "Progress/Profile.h"
#include "Shop/InAppTableBundleCell.h"
#include "Shop/InAppTableCell.h"
#include "Shop/InAppTableNonRewardCell.h"
#include "Shop/InAppTablePrivateOfferCell.h"
#include "Shop/InAppTableXPCell.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/KVSceneHooks.h"

#include "data/FileUtils.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>

namespace {

// Falls back to the key itself when there is no localisation manager, so callers get a string
// either way.
std::string localised(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

// Gives null when the animation file is missing; the placement in init and ShowPopup both test for
// that.
SamAnim::SamAnimNode* ribbonEnd()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = "Animations/ribbon_01.sam";
    if (files == nullptr || !files->isFileExist(path))
        return nullptr;
    return SamAnim::SamAnimNode::Create(files->fullPathForFilename(path));
}

} // namespace

void SpecialOfferPopup::Register()
{
    KVPopupFactory::SetCreateFunction("SpecialOfferPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // Arguments are taken by position and exact type: scene, offer, no-close-button flag. This
        // form of any_cast throws on a mismatch, so the caller must store a plain KVScene* and not
        // a pointer to a derived class; at throws when an argument is missing.
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<InAppDefinition*>(arguments.at(1)),
                      std::any_cast<bool>(arguments.at(2)));
    });
    KVSceneHooks hooks;
    hooks.getSpecialOfferOfPopup = [](KVPopup* popup) -> InAppDefinition* {
        // The cast gives null for a popup of another type and for a null popup, so the hook
        // answers null in both cases.
        auto* offer = dynamic_cast<SpecialOfferPopup*>(popup);
        return offer != nullptr ? offer->GetOffer() : nullptr;
    };
    KVScene::SetHooks(std::move(hooks));
}

SpecialOfferPopup::SpecialOfferPopup(KVScene* scene) : KVPopup(scene, kType)
{
    // Without an event manager nothing is registered, and neither store states nor the hide event
    // reach HandleEvent.
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

SpecialOfferPopup::~SpecialOfferPopup()
{
    // Ends the registrations made by the constructor, so that no event is sent to a destroyed
    // popup.
    unregisterFromAllEvents(this);
}

SpecialOfferPopup* SpecialOfferPopup::create(KVScene* scene, InAppDefinition* offer, bool noCloseButton)
{
    auto* popup = new SpecialOfferPopup(scene);
    return Created(popup, popup->init(offer, noCloseButton));
}

void SpecialOfferPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventStoreStateChanged);
    registerForEvent(this, kMRWEventHideSpecialOffer);
}

bool SpecialOfferPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventHideSpecialOffer)
    {
        auto* shown = dynamic_cast<const MRWEventData<InAppDefinition*>*>(event.GetData());
        // Offers are compared by pointer, so an event about another offer leaves this popup open.
        // The last test keeps a null payload from matching a popup that has no offer.
        if (shown != nullptr && shown->GetValue() == mpOffer && mpOffer != nullptr)
            ClosePopup();
    }
    else if (event.GetType() == kMRWEventStoreStateChanged)
    {
        if (auto* state = dynamic_cast<const MRWEventData<InAppStoreState>*>(event.GetData()))
        {
            // Stored before the cell is looked at: a state that arrives while init has not yet
            // made the cell is kept here and handed to the cell on creation.
            miStoreState = state->GetValue();
            if (mpCell != nullptr)
                mpCell->RefreshStoreState(miStoreState);
        }
    }
    return false;
}

// Measures the text with a throwaway label and shrinks in steps of 0.03 until it fits 177 units. A
// text 200 wide passes 194, 188 and 182 and stops at 176, a scale of 0.88. Short or empty text
// keeps 1, and the lower bound ends the loop for extremely long text at about 0.04.
float SpecialOfferPopup::FitPriceScale(const std::string& priceText)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    engine::Label* probe = texts != nullptr ? texts->CreateLabel(priceText, 9, engine::TextHAlignment::CENTER, 0) : nullptr;
    if (probe == nullptr)
        return 1.0f;
    float scale = 1.0f;
    while (probe->getContentSize().width * scale > 177.0f && scale > 0.05f)
        scale -= 0.03f;
    return std::min(scale, 1.0f);
}

bool SpecialOfferPopup::init(InAppDefinition* offer, bool noCloseButton)
{
    if (!KVPopup::init() || offer == nullptr)
        return false;
    mpOffer = offer;
    // No offer is passed here, unlike in Buy, which names the one to purchase.
    if (offer->IsStoreProduct())
        InApp::InitializeInApps(true, nullptr);
    else
        // Paid in runes, the offer needs no store: its price shows from the start.
        miStoreState = kInAppStoreReady;
    const int mode = offer->GetMode();
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    mpTitle = texts != nullptr ? texts->CreateLabel(localised(mode == 10 ? "inapp_onetime_h" : "inapp_offer_popup_h"), 9,
                                                    engine::TextHAlignment::CENTER, 0)
                               : nullptr;
    if (mpTitle != nullptr)
    {
        mpTitle->setColor(engine::Color3B(242, 139, 13));
        // The orange alone does not read on the popup's cream: a dark rim carries it.
        mpTitle->enableOutline(engine::Color4B(110, 55, 10, 255), 2);
    }
    // In modes 5 to 9 the price text is a localisation key, so it is translated before being
    // measured; fitting the key would give a scale for the wrong width.
    const bool priceIsKey = mode >= 5 && mode <= 9;
    const float priceScale = FitPriceScale(priceIsKey ? localised(offer->GetPriceText()) : offer->GetPriceText());
    const engine::Size half(366, 144);
    // A mode without a case leaves mpCell null. The popup then shows only its title and frame and
    // takes no touches, which is why the code below keeps testing the cell.
    switch (mode)
    {
    case 1: case 2: case 3: case 5: case 6: case 13:
        mpCell = InAppTableCell::create(offer, half, miStoreState, 6, nullptr, priceScale);
        break;
    case 4:
        mpCell = InAppTableBundleCell::create(offer, engine::Size(739, 144), miStoreState, 6, nullptr, priceScale);
        break;
    case 7: case 8: case 9:
        mpCell = InAppTableNonRewardCell::create(offer, half, miStoreState, 6, nullptr, priceScale);
        break;
    case 10:
        mpCell = InAppTablePrivateOfferCell::create(offer, miStoreState, 6, nullptr, priceScale);
        break;
    case 11: case 12:
        mpCell = InAppTableXPCell::create(offer, half, miStoreState, 6, nullptr, priceScale);
        break;
    default:
        break;
    }
    const engine::Size titleSize = mpTitle != nullptr ? mpTitle->getContentSize() : engine::Size(0, 0);
    const engine::Size cellSize = mpCell != nullptr ? mpCell->getContentSize() : engine::Size(0, 0);
    // The 80 units of height are 20 above the title, 20 between title and cell and 40 below the
    // cell. With a title 40 high and a cell 144 high the popup is 264 high, the title's centre is
    // at 224 and the cell's bottom at 40.
    const engine::Size size(std::max(cellSize.width, titleSize.width) + 100, titleSize.height + 80 + cellSize.height);
    setContentSize(size);
    KVScale9Node* frame = KVScale9Node::createWithSixPieces("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                            "gui_book_02.png", "gui_book_12.png", "gui_book_09.png", size);
    engine::Vec2 titlePosition(size.width / 2, size.height - 20 - titleSize.height / 2);
    engine::Vec2 cellPosition((size.width - cellSize.width) / 2, titlePosition.y - titleSize.height / 2 - 20 - cellSize.height);
    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    if (!noCloseButton)
        if (KVButton* close = CreateCloseButton())
        {
            close->SetCallbackWithSound([this](engine::Ref*) { CloseCallback(); });
            mpMenu->addChild(close);
        }
    if (mode == 10 && frame != nullptr)
    {
        engine::Sprite* ribbon = engine::Sprite::createWithSpriteFrameName("ribbon.png");
        if (ribbon != nullptr)
        {
            const engine::Size ribbonSize = ribbon->getContentSize();
            // Stretches the ribbon to 6 units more than the popup's width; the test avoids a
            // division by zero.
            if (ribbonSize.width > 0)
                ribbon->setScaleX((size.width + 6) / ribbonSize.width);
            ribbon->setPosition(engine::Vec2(size.width / 2, size.height - 18 - ribbonSize.height / 2));
            frame->addChild(ribbon, 1);
        }
        mpRightRibbonEnd = ribbonEnd();
        mpLeftRibbonEnd = ribbonEnd();
        if (mpRightRibbonEnd != nullptr)
        {
            const engine::Size end = mpRightRibbonEnd->getContentSize();
            // Mirrors the left end around the popup's middle: with a popup 400 wide and ends 60
            // wide, the right one gets x 424 and the left one -24.
            mpRightRibbonEnd->setPosition(engine::Vec2(size.width + end.width / 2 - 6, size.height - 62 - end.height / 2));
            // Both ends stay hidden until ShowPopup starts their animation.
            mpRightRibbonEnd->setVisible(false);
            frame->addChild(mpRightRibbonEnd, 1);
        }
        if (mpLeftRibbonEnd != nullptr)
        {
            const engine::Size end = mpLeftRibbonEnd->getContentSize();
            mpLeftRibbonEnd->setPosition(engine::Vec2(6 - end.width / 2, size.height - 62 - end.height / 2));
            mpLeftRibbonEnd->SetFlipX(true);
            mpLeftRibbonEnd->setVisible(false);
            frame->addChild(mpLeftRibbonEnd, 1);
        }
        for (SamAnim::SamAnimNode* end : {mpLeftRibbonEnd, mpRightRibbonEnd})
            popuphelpers::HangRibbonEnd(end, ribbon, end == mpLeftRibbonEnd);
        if (mpTitle != nullptr)
            mpTitle->setColor(engine::Color3B(255, 255, 255));
        // Moves the title down with the ribbon. The cell moves further, which leaves 20 of the 40
        // units below it.
        titlePosition.y -= 14;
        cellPosition.y -= 20;
    }
    if (frame != nullptr)
        addChild(frame);
    if (mpTitle != nullptr)
    {
        mpTitle->setPosition(titlePosition);
        addChild(mpTitle, 2);
    }
    if (mpCell != nullptr)
    {
        mpCell->setAnchorPoint(engine::Vec2(0, 0));
        mpCell->setPosition(cellPosition);
        addChild(mpCell);
    }
    addChild(mpMenu, 3);
    return true;
}

void SpecialOfferPopup::ShowPopup(float duration)
{
    // The base class starts the show first; the ends exist only for mode 10, so other offers skip
    // the loop.
    KVPopup::ShowPopup(duration);
    for (SamAnim::SamAnimNode* end : {mpLeftRibbonEnd, mpRightRibbonEnd})
        if (end != nullptr)
        {
            end->setVisible(true);
            end->PlaySection("01", false);
        }
}

// The menu holds nothing but the close button. The price button is part of the cell and gets its
// taps through onTouchEnded, so switching the menu does not affect it.
void SpecialOfferPopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

engine::Vec2 SpecialOfferPopup::TouchPoint(engine::Touch* touch) const
{
    // The cell is a direct child of the popup and expects points in the popup's space, not in its
    // own.
    return convertToNodeSpace(touch->getLocation());
}

// Accepts the touch wherever it lands once there is a cell, so that onTouchEnded can decide what
// was hit.
bool SpecialOfferPopup::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (mpCell == nullptr || touch == nullptr)
        return false;
    mpCell->onTouchBegan(TouchPoint(touch));
    return true;
}

void SpecialOfferPopup::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    if (mpCell == nullptr || touch == nullptr)
        return;
    const engine::Vec2 point = TouchPoint(touch);
    Profile* profile = Profile::GetInstance();
    // Without a profile the offer counts as not owned. A tap on the price of an owned offer falls
    // through to the cell like a tap elsewhere.
    const bool owned = profile != nullptr && profile->IsNonConsumablePurchased(mpOffer->GetId());
    if (mpCell->IsTouchOnButton(point) && !owned)
    {
        postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
        KVScene* scene = GetScene();
        // Buy runs at once when there is no scene to ask or the scene answers true. Otherwise
        // nothing is bought here; the scene has been given the accessor and the purchase method as
        // member pointers.
        if (scene == nullptr ||
            scene->ConfirmPurchaseFromShown(mpOffer, &SpecialOfferPopup::GetOffer, &SpecialOfferPopup::Buy))
            Buy();
        return;
    }
    mpCell->onTouchEnded(point);
}

void SpecialOfferPopup::Buy()
{
    // Input goes off before the purchase starts, so the close button cannot be used while it
    // begins.
    SetInteractive(false);
    InApp::InitializeInApps(mpOffer->IsStoreProduct(), mpOffer);
    // The offer is marked before the refresh event is posted, so that whoever handles the event
    // already finds it seen in the profile.
    if (Profile* current = Profile::GetInstance())
        current->MarkSpecialOfferSeen(mpOffer->GetId());
    postEvent("RefreshInAppButton", kMRWEventRefreshInAppButton);
}

// Closes directly in all modes but 10, where a confirmation comes first. Without a scene that
// question cannot be shown, and the popup stays open.
void SpecialOfferPopup::CloseCallback()
{
    postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
    if (mpOffer == nullptr || mpOffer->GetMode() != 10)
    {
        ClosePopup();
        return;
    }
    KVScene* scene = GetScene();
    if (scene == nullptr)
        return;
    auto* question = new ConfirmationPopupData(
        localised("inapp_offer_close_h"), localised("inapp_offer_close_t"),
        [this, scene] {
            // The scene is captured as a pointer of its own, so the next line does not read a
            // member of this popup after it has been closed.
            ClosePopup();
            scene->ClosePopupOfType(KVPopupTypeConfirmation);
        },
        [scene] { scene->ClosePopupOfType(KVPopupTypeConfirmation); }, localised("inapp_offer_close_yes"), false,
        localised("inapp_offer_close_back"));
    scene->TryToAddPopup(KVPopupTypeConfirmation, question, false);
}
