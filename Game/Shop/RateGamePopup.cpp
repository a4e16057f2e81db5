/*
 * Builds the rating popup around the mode 7 offer and turns its two buttons into a profile flag
 * and a transaction. Creation runs init, which looks up the offer, notes the prompt in the profile
 * and then lays out frame, heading, picture, text and menu. The rate button goes through the
 * scene's purchase confirmation to Rate, and the close button goes to CloseCallback. Both ways set
 * ShowRateGamePopup before they close the popup, to opposite values.
 */
#include "Shop/RateGamePopup.h"

#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Online/InApp.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/KVScaleBar.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>

using engine::Vec2;

namespace {

const engine::Color3B kTextColour(97, 62, 34);
const engine::Color3B kHeadingColour(243, 231, 217);
constexpr float kCloseButtonRoom = 44.0f; // of the heading strip under the close button

} // namespace

void RateGamePopup::Register()
{
    // The factory's list must hold a KVScene* first: any_cast throws on any other type, and at()
    // on an empty list.
    KVPopupFactory::SetCreateFunction("RateGamePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

// Walks the definitions in the map's order, skipping null entries. The result is borrowed from the
// configuration, which keeps ownership.
InAppDefinition* RateGamePopup::FindRateOffer()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return nullptr;
    for (const auto& [id, offer] : config->GetAllInAppDefinitions())
        if (offer != nullptr && offer->GetMode() == kRateOfferMode)
            return offer.get();
    return nullptr;
}

RateGamePopup* RateGamePopup::create(KVScene* scene)
{
    auto* popup = new RateGamePopup(scene);
    return Created(popup, popup->init());
}

bool RateGamePopup::init()
{
    if (!KVPopup::init())
        return false;
    // Looked up before the prompt is recorded, so a popup dropped for want of an offer does not
    // count as shown.
    mpRateOffer = FindRateOffer();
    if (mpRateOffer == nullptr)
    {
        engine::log("RateGamePopup::init the configuration has no rating offer (mode 7); the popup is dropped");
        return false;
    }
    if (Profile* profile = Profile::GetInstance())
        profile->RecordRateGamePromptShown(false);

    // Made before the frame because its height decides the popup's: a text 80 high gives 360 + 80
    // / 2 = 400.
    mpText = LocalisationManager::MakeLabel(LocalisationManager::Localised("rate_our_game_t"), 2,
                                            engine::TextHAlignment::CENTER, static_cast<unsigned int>(kWidth - 48));
    const float textHeight = mpText->getContentSize().height;
    const engine::Size size(kWidth, kHeight + textHeight / 2);
    setContentSize(size);

    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    if (KVGUIBackground* background =
            KVGUIBackground::create(engine::Size(size.width - 32, size.height - 32), true))
    {
        // Centred by the size the background really has, which need not be the size asked for.
        const engine::Size inner = background->getContentSize();
        background->setPosition(Vec2((size.width - inner.width) / 2, (size.height - inner.height) / 2));
        addChild(background);
        if (KVScaleBar* headingNode = background->GetTopRow())
        {
            engine::Label* heading = LocalisationManager::MakeLabel(LocalisationManager::Localised("rate_our_game_h"), 7);
            heading->setColor(kHeadingColour);
            heading->setAnchorPoint(Vec2(0.5f, 0.5f));
            const engine::Size node = headingNode->getContentSize();
            // Shrunk to stay clear of the close button on the popup's corner, on both sides so
            // that it stays centred.
            const float room = node.width - 2 * kCloseButtonRoom;
            // With a strip 300 wide the room is 300 - 88 = 212, so a heading of 265 is scaled to
            // 0.8. The test for room > 0 keeps a very narrow strip from giving a zero or negative
            // scale.
            if (heading->getContentSize().width > room && room > 0)
                heading->setScale(room / heading->getContentSize().width);
            // Raised by 4 as far as the strip leaves room above the heading.
            const float lift = std::min(4.0f, std::max(0.0f, (node.height - heading->getContentSize().height) / 2));
            // In a strip 40 high, a heading of 34 is lifted by 3 and one of 30 by the full 4; one
            // taller than the strip is not lifted.
            heading->setPosition(Vec2(node.width / 2, node.height / 2 + lift));
            headingNode->addChild(heading);
        }
    }

    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("rate_game.png");
    const Vec2 pictureAt(size.width / 2, 0.6f * size.height);
    float pictureHeight = 0;
    if (picture != nullptr)
    {
        picture->setAnchorPoint(Vec2(0.5f, 0.5f));
        picture->setPosition(pictureAt);
        addChild(picture);
        pictureHeight = picture->getContentSize().height;
    }
    mpText->setColor(kTextColour);
    mpText->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Hangs 5 below the picture: at height 400, with a picture of 120 and a text of 80, the centre
    // is 240 - 60 - 40 - 5 = 135. Without a picture its height counts as 0.
    mpText->setPosition(Vec2(pictureAt.x, pictureAt.y - pictureHeight / 2 - textHeight / 2 - 5));
    addChild(mpText);

    mpMenu = engine::Menu::create();
    mpMenu->setPosition(Vec2(0, 0));
    addChild(mpMenu, 10);
    if (KVButton* close = CreateCloseButton())
    {
        close->setCallback([this](engine::Ref*) { CloseCallback(); });
        mpMenu->addChild(close);
    }
    KVButton* rate = KVButton::create(2, "", LocalisationManager::Localised("rate_button"),
                                      [this](engine::Ref*) { RateCallback(); }, 0.0f);
    // Without its rate button the popup is of no use, so init fails.
    if (rate == nullptr)
        return false;
    rate->setAnchorPoint(Vec2(0.5f, 0.5f));
    rate->setPosition(Vec2(size.width / 2, 60));
    mpMenu->addChild(rate);
    return true;
}

void RateGamePopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

// Rates at once when there is no scene or the scene answers true. Otherwise nothing happens here;
// the scene holds the offer's getter and Rate to go on with.
void RateGamePopup::RateCallback()
{
    KVScene* scene = GetScene();
    if (scene == nullptr ||
        scene->ConfirmPurchaseFromShown(mpRateOffer, &RateGamePopup::GetRateOffer, &RateGamePopup::Rate))
        Rate();
}

void RateGamePopup::Rate()
{
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
        profile->ShowRateGamePopup = false;
    // A store product waits for the store to be ready and is bought then; the free rating offer
    // is taken at once. Either way the transaction reaches the profile.
    if (mpRateOffer != nullptr)
        InApp::InitializeInApps(mpRateOffer->IsStoreProduct(), mpRateOffer);
    ClosePopup();
}

void RateGamePopup::CloseCallback()
{
    // No transaction is started on this way out; the flag alone keeps the question open.
    if (Profile* profile = Profile::GetInstance())
        profile->ShowRateGamePopup = true;
    ClosePopup();
}
