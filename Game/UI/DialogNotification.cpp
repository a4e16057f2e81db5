/*
 * Builds the banner in which a character peeks in from a screen edge beside a speech bubble, and
 * drives it through showing and hiding. A slot number gives a normalised position, the position
 * gives the edge and the bubble's side, and LayOut assembles character, bubble and contents from
 * these, so the contents and both sides must be ready before it runs. miState is 1 until the show
 * animation has finished and 0 from then until the hide animation has finished; Show, Hide and the
 * touch handler check it to ignore calls that come at the wrong time. Configuration, voices and
 * drawing are reached through one shared set of hooks, most of them with a plain fallback.
 */
#include "UI/DialogNotification.h"

#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/EntityDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/KVButton.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr float kDegreesToRadians = 0.017453292519943295f;
const engine::Color3B kDarkText(113, 92, 38);
const engine::Color3B kLightText(222, 213, 207);

DialogNotificationHooks& hooks()
{
    static DialogNotificationHooks value;
    return value;
}

// Shared by all banners: after a reset the next voiced banner plays the first voice in the list,
// and later ones play whatever index Show drew last.
std::int32_t siSpeakerVoiceIndex = 0;

// A set hook replaces the configuration lookup entirely: its false is final and the configuration
// is not tried afterwards. The fallback leaves graphicName untouched when it fails.
bool findSpeakerGraphic(std::int32_t workerId, std::string& graphicName)
{
    if (hooks().findSpeakerGraphic)
        return hooks().findSpeakerGraphic(workerId, graphicName);
    const Config* config = Config::GetInstance();
    const EntityDefinition* worker = config == nullptr ? nullptr : config->GetWorkerDefinition(workerId);
    if (worker == nullptr)
        return false;
    graphicName = worker->GetGraphicName();
    return true;
}

// Without the localisation manager the text stays empty rather than failing the banner.
engine::Node* createText(const std::string& text, int style, unsigned int width, const engine::Color3B& colour)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    if (strings == nullptr)
        return engine::Node::create();
    engine::Label* label = strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
    if (label == nullptr)
        return engine::Node::create();
    // Zero means no limit is set, as for the reward's number, which stays on one line.
    if (width > 0)
        label->setMaxLineWidth(width);
    label->setColor(colour);
    return label;
}

// A hook that returns null is treated like a missing one. The plain node still gets the requested
// size, because bodyCentre may later compute the middle from it.
engine::Node* createBubbleNode(const engine::Size& size, std::int32_t style)
{
    if (hooks().createSpeechBubble)
    {
        if (engine::Node* bubble = hooks().createSpeechBubble(size, style))
            return bubble;
    }
    engine::Node* bubble = engine::Node::create();
    bubble->setContentSize(size);
    return bubble;
}

engine::Vec2 bodyCentre(engine::Node* bubble)
{
    if (hooks().getBubbleBodyCentre)
        return hooks().getBubbleBodyCentre(bubble);
    const engine::Size& size = bubble->getContentSize();
    return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
}

} // namespace

void DialogNotification::SetHooks(DialogNotificationHooks value)
{
    hooks() = std::move(value);
}

const DialogNotificationHooks& DialogNotification::GetHooks()
{
    return hooks();
}

engine::Node* DialogNotification::CreateSpeechBubble(const engine::Size& size, std::int32_t style)
{
    return createBubbleNode(size, style);
}

engine::Vec2 DialogNotification::GetBubbleBodyCentre(engine::Node* bubble)
{
    return bodyCentre(bubble);
}

void DialogNotification::ResetSpeakerVoiceIndex()
{
    siSpeakerVoiceIndex = 0;
}

DialogNotification::DialogNotification() : Notification(1007) {}

DialogNotification::DialogNotification(NotificationType type) : Notification(type) {}

// A failed init deletes the banner directly, since it has not joined the autorelease pool yet.
// After success the pool holds the only reference, so the caller must retain the banner or add it
// to a parent to keep it.
DialogNotification* DialogNotification::create(DialogDefinition* dialog, std::int32_t dialogIndex,
                                               std::function<void()> callback)
{
    auto* banner = new DialogNotification(1007);
    if (!banner->initWithDialogDefinition(dialog, dialogIndex, std::move(callback)))
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

DialogNotification* DialogNotification::createForAdReward(std::int32_t currencyType, std::int32_t dialogSlot,
                                                          std::int32_t amount, std::function<void()> callback)
{
    auto* banner = new DialogNotification(1011);
    if (!banner->initWithAdReward(currencyType, dialogSlot, amount, std::move(callback)))
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

engine::Vec2 DialogNotification::GetDialogSlotPosition(std::int32_t slot)
{
    switch (slot)
    {
    case 1: return engine::Vec2(0.0f, 0.3f);
    case 2: return engine::Vec2(0.2f, 0.0f);
    case 3: return engine::Vec2(0.8f, 0.0f);
    case 4: return engine::Vec2(1.0f, 0.3f);
    default:
        engine::log("DialogNotification::GetDialogSlotPosition unknown slot %i", slot);
        engine::showMessageBox("Unrecognized dialog slot", "Error!");
        return engine::Vec2(0.0f, 0.0f);
    }
}

// The edge is a sum of bits: 1 top, 2 right, 4 bottom, 8 left, so the top corners give 9 and 3.
// Slot 1 at (0, 0.3) gives edge 8 and side 2; slot 3 at (0.8, 0) gives edge 4 and side 8. The
// lower corners count as left or right, because x is tested before the bottom case is reached.
void DialogNotification::GetEdgeFromPosition(const engine::Vec2& position, BannerEdge& edge, std::int32_t& bubbleSide)
{
    // Exact comparisons: the slots place characters exactly on the edges.
    if (position.y == 1.0f)
        edge = position.x == 0.0f ? 9 : position.x == 1.0f ? 3 : 1;
    else if (position.x == 0.0f)
        edge = 8;
    else if (position.x == 1.0f)
        edge = 2;
    else
        edge = 4;
    // The exact middle, x = 0.5, goes to side 8.
    bubbleSide = (position.x == 0.0f || position.x < 0.5f) ? 2 : 8;
}

bool DialogNotification::initWithDialogDefinition(DialogDefinition* dialog, std::int32_t index,
                                                  std::function<void()> callback)
{
    ENGINE_ASSERT(index >= 0 && "initWithDialogDefinition: negative dialog index");
    if (!Notification::init())
        return false;
    // Stored before the checks below; if one of them fails, the callback is destroyed with the
    // banner and does not run.
    mCallback = std::move(callback);
    mpDialog = dialog;
    miDialogIndex = index;
    // The line and its speaker come from the configuration; a bad one builds no banner.
    if (dialog == nullptr || index >= static_cast<std::int32_t>(dialog->mvLines.size()))
    {
        engine::log("DialogNotification::initWithDialogDefinition no line %i", index);
        return false;
    }
    const DialogLine& line = dialog->mvLines[static_cast<std::size_t>(index)];
    std::string graphic;
    if (!findSpeakerGraphic(line.miCharacterId, graphic))
    {
        engine::log("DialogNotification::initWithDialogDefinition speaker %i is not a worker", line.miCharacterId);
        return false;
    }
    // An unknown slot does not stop the banner: after the message box it is laid out at (0, 0),
    // which means edge 8 and side 2.
    const engine::Vec2 position = GetDialogSlotPosition(line.miValue1);
    GetEdgeFromPosition(position, meEdge, meBubbleSide);
    // The style chooses both the text colour in CreateDialogContents and the bubble that LayOut
    // asks for, so the two stay matched.
    miBubbleStyle = line.mbLightText ? 2 : 1;
    mpContents = CreateDialogContents(LocalisationManager::Localised(line.msTextKey), line.msPictureName, miBubbleStyle,
                                      line.mfPictureScale, 270);
    LayOut(position, graphic + ".png");
    return true;
}

// Unlike a dialog line, an unknown speaker does not fail this banner; it only leaves the
// character's image name empty. mpDialog stays null, which makes Show play the ordinary sound.
bool DialogNotification::initWithAdReward(std::int32_t currencyType, std::int32_t slot, std::int32_t amount,
                                          std::function<void()> callback)
{
    if (!Notification::init())
        return false;
    mCallback = std::move(callback);
    const engine::Vec2 position = GetDialogSlotPosition(slot);
    std::string graphic;
    const std::string image = findSpeakerGraphic(kAdRewardSpeaker, graphic) ? graphic + ".png" : std::string();
    GetEdgeFromPosition(position, meEdge, meBubbleSide);
    mpContents = CreateAdRewardContents(currencyType, amount);
    LayOut(position, image);
    return true;
}

void DialogNotification::LayOut(const engine::Vec2& position, const std::string& image)
{
    mpCharacter = CreatePeekingCharacter(image, meEdge);

    // The ad-reward variant draws the first style.
    mpBubble = createBubbleNode(mpContents->getContentSize(), miBubbleStyle == 2 ? 2 : 1);
    mpBubble->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // For side 8 the bubble is mirrored so that it extends to the left of its position. The
    // contents are mirrored as well, and the two flips cancel out, so the text stays readable.
    if (meBubbleSide == 8)
    {
        mpBubble->setPositionX(-20.0f);
        mpBubble->setScaleX(-1.0f);
        mpContents->setScaleX(-1.0f);
    }
    else
    {
        mpBubble->setPositionX(20.0f);
    }
    // An odd edge contains the top bit (1, 3 or 9): the bubble is turned over to hang downwards,
    // and again the contents are flipped back.
    if ((meEdge & 1) != 0)
    {
        mpBubble->setScaleY(-1.0f);
        mpContents->setScaleY(-1.0f);
    }
    mpContents->setPosition(bodyCentre(mpBubble));
    mpBubble->addChild(mpContents);

    addChild(mpCharacter, 0);
    addChild(mpBubble, 1);

    const float height = mpCharacter->getContentSize().height;
    // The offset points along the character's own upward direction and is 1.2 times its height
    // long. A character 200 high with no rotation gives (0, 240); turned by 90 degrees it gives
    // (240, 0).
    const float radians = mpCharacter->getRotation() * kDegreesToRadians;
    const engine::Vec2 direction(std::sin(radians), std::cos(radians));
    mSlideOffset = direction * (1.2f * height);
    // Taken after the mirroring and before the shrinking at the end, so it holds the full size
    // with its signs. Both bubble animations use it; saved later, it would make the bubble stay
    // tiny.
    mBubbleScale = engine::Vec2(mpBubble->getScaleX(), mpBubble->getScaleY());

    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // Normalised to screen units: slot 3 at (0.8, 0) on a visible area of 960 by 640 becomes (768,
    // 0) from the visible origin.
    const engine::Vec2 slot = origin + engine::Vec2(position.x * visible.width, position.y * visible.height);
    setPosition(PlaceSpeaker(mpCharacter, slot, mSlideOffset));

    mpBubble->setVisible(false);
    // Scaling from the saved value keeps a mirrored bubble mirrored: -1 becomes -0.1, not 0.1.
    mpBubble->setScale(mBubbleScale.x * 0.1f, mBubbleScale.y * 0.1f);
}

// Stacks the text above an optional picture, both centred. A label of 200 by 40 and a picture of
// 100 by 60 at scale 0.5 give a container of 200 by 80: the picture fills the lowest 30, the gap
// takes 10 and the label starts at 40. Without a picture, gap and picture size are zero and the
// container fits the label.
engine::Node* DialogNotification::CreateDialogContents(const std::string& text, const std::string& graphicName,
                                                       std::int32_t style, float graphicScale, unsigned int width)
{
    engine::Node* graphic = nullptr;
    if (!graphicName.empty() && hooks().createGraphic)
        graphic = hooks().createGraphic(graphicName);
    if (graphic != nullptr)
    {
        graphic->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        graphic->setScale(graphicScale);
    }
    engine::Node* label = createText(text, 2, width, style == 2 ? kLightText : kDarkText);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));

    const float gap = graphic != nullptr ? 10.0f : 0.0f;
    // getContentSize ignores the node's scale, so the scale is multiplied in here.
    const float graphicWidth = graphic != nullptr ? graphic->getContentSize().width * graphicScale : 0.0f;
    const float graphicHeight = graphic != nullptr ? graphic->getContentSize().height * graphicScale : 0.0f;
    const engine::Size labelSize = label->getContentSize();
    const float width2 = std::max(labelSize.width, graphicWidth);
    const float height = gap + labelSize.height + graphicHeight;

    label->setPosition(width2 / 2.0f, graphicHeight + gap);
    engine::Node* container = engine::Node::create();
    container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    container->setContentSize(engine::Size(width2, height));
    // A plain node keeps opacity and colour to itself by default; with cascading on, fading the
    // container also fades the text and the picture.
    container->setCascadeOpacityEnabled(true);
    container->setCascadeColorEnabled(true);
    container->addChild(label);
    if (graphic != nullptr)
    {
        graphic->setPosition(width2 / 2.0f, 0.0f);
        container->addChild(graphic);
    }
    return container;
}

engine::Node* DialogNotification::CreateAdRewardContents(std::int32_t currencyType, std::int32_t amount)
{
    engine::Node* text = createText(LocalisationManager::Localised("fuseboxx_reward"), 2, 270, kDarkText);
    text->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", amount);
    engine::Node* number = createText(digits, 5, 0, kDarkText);
    number->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    engine::Node* icon = engine::Sprite::createWithSpriteFrameName(GetBigIconForCurrency(static_cast<CurrencyType>(currencyType)));
    // An empty node stands in for a missing icon, so the measuring below works with a size of
    // zero.
    if (icon == nullptr)
        icon = engine::Node::create();
    icon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));

    const engine::Size iconSize = icon->getContentSize();
    const engine::Size numberSize = number->getContentSize();
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(iconSize.width + numberSize.width + 5.0f, std::max(iconSize.height, numberSize.height)));
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    row->addChild(number);
    row->addChild(icon);
    const float rowWidth = row->getContentSize().width;
    const float rowHeight = row->getContentSize().height;
    // The number ends 2.5 left of the quarter point and the icon starts 2.5 right of it, which
    // makes the gap of 5 already counted in the row's width.
    icon->setPosition(rowWidth * 0.25f + 2.5f, 0.0f);
    number->setPosition(rowWidth * 0.25f - 2.5f, 0.0f);

    const engine::Size textSize = text->getContentSize();
    const float width = std::max(textSize.width, iconSize.width + numberSize.width);
    const float height = textSize.height + std::max(numberSize.height, iconSize.height) - 15.0f;
    row->setPosition(width / 2.0f, rowHeight / 2.0f + 15.0f);
    // The two 15s cancel out, so the text's bottom lies exactly at rowHeight: for a row 50 high,
    // the row's centre is at 40 and the text starts at 50.
    text->setPosition(width / 2.0f, row->getPositionY() + rowHeight / 2.0f - 15.0f);

    engine::Node* container = engine::Node::create();
    container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    container->setContentSize(engine::Size(width, height));
    container->setCascadeOpacityEnabled(true);
    container->setCascadeColorEnabled(true);
    container->addChild(text);
    container->addChild(row);
    return container;
}

void DialogNotification::Show(KVScene* scene)
{
    // Only a fully shown banner is refused here, because miState becomes 0 in OnShowFinish and not
    // in this method.
    if (miState == 0)
        return;
    Notification::Show(scene);
    SetTouchEnabled(true);

    int sound = kShowSound;
    if (mpDialog != nullptr && mpDialog->mvLines[static_cast<std::size_t>(miDialogIndex)].miCharacterId == kVoicedSpeaker)
    {
        // The voiced speaker never uses the ordinary sound: with no voices to play, the banner
        // opens silently.
        sound = -1;
        const std::vector<std::int32_t> voices = hooks().getSpeakerVoices ? hooks().getSpeakerVoices() : std::vector<std::int32_t>();
        // The index is at least 0, so passing this test also proves the list is not empty, and the
        // modulo below cannot divide by zero.
        if (siSpeakerVoiceIndex < static_cast<std::int32_t>(voices.size()))
        {
            sound = voices[static_cast<std::size_t>(siSpeakerVoiceIndex)];
            // Draws the voice for the next banner; the same one may come up twice in a row.
            siSpeakerVoiceIndex = std::rand() % static_cast<int>(voices.size());
        }
    }
    if (sound >= 0)
        SoundPlayHook::PlaySound(sound, false, 0.0f, 1.0f);

    RunBubbleSlideIn(mpBubble, mSlideOffset, mBubbleScale);
}

void DialogNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    miState = 0;
}

void DialogNotification::Hide()
{
    // State 1 also covers the opening animation, so a call made before OnShowFinish does nothing
    // and is not remembered.
    if (miState == 1)
        return;
    Notification::Hide();
    RunBubbleSlideOut(mpBubble, mSlideOffset, mBubbleScale);
}

void DialogNotification::OnHideFinished()
{
    // The callback runs while miState is still 0, so calling Show on this same banner from inside
    // it has no effect.
    if (mCallback)
        mCallback();
    // Set first: the base may free the banner.
    miState = 1;
    Notification::OnHideFinished();
}

bool DialogNotification::onTouchBegan(engine::Touch*, engine::Event*)
{
    // miState stays 0 during the hide animation, hence the second test on mbBusy. The touch is
    // claimed even when the tap is ignored.
    if (miState == 0 && !mbBusy)
        Hide();
    return true;
}
