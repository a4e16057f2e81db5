/*
 * Builds a courier banner with a speech bubble, slides it in and out, and turns a tap on the
 * bubble into a request to open something. create() runs init(), which lays out the message, wraps
 * it in the bubble and records the slide offset and resting scale that Show() and Hide() animate
 * with. miState is 1 until OnShowFinish() sets it to 0, and goes back to 1 in OnHideFinished();
 * Show(), Hide() and the touch handler test it first. Quest details, present marking and the
 * leaderboard come through hooks shared by the whole class.
 */
#include "UI/SocialNotification.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/DialogNotification.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"

#include "director/Director.h"
#include "events/Touch.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kDegreesToRadians = 0.017453292519943295f;
const engine::Color3B kPresentText(113, 92, 38);
const engine::Color3B kQuestText(97, 62, 34);

// Built at the first call, so SetHooks() can run before any banner exists.
SocialNotificationHooks& hooks()
{
    static SocialNotificationHooks value;
    return value;
}

// Null without a localisation manager; CreateMessage() then falls back to an empty node.
engine::Label* createLabel(const std::string& text, int style)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings == nullptr ? nullptr : strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
}

} // namespace

void SocialNotification::SetHooks(SocialNotificationHooks value)
{
    hooks() = std::move(value);
}

const SocialNotificationHooks& SocialNotification::GetHooks()
{
    return hooks();
}

std::string SocialNotification::GetTextKey(std::int32_t kind)
{
    switch (kind)
    {
    case 0: return "gift_received";
    case 1: return "sq_notif_almostdone";
    case 2: return "sq_notif_lastplace";
    case 3: return "sq_notif_newquest";
    default: return "";
    }
}

SocialNotification::SocialNotification(std::int32_t kind, ServerQuestData* quest, std::vector<std::string> senderIds)
    : Notification(1009), mvSenderIds(std::move(senderIds)), mpQuest(quest), miKind(kind)
{
}

SocialNotification* SocialNotification::create(std::int32_t kind, ServerQuestData* quest, std::vector<std::string> senderIds)
{
    auto* banner = new SocialNotification(kind, quest, std::move(senderIds));
    if (!banner->init(GetTextKey(kind)))
    {
        // The banner is not autoreleased yet at this point, so a failed one is deleted directly.
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

bool SocialNotification::init(const std::string& textKey)
{
    if (!Notification::init())
        return false;
    // Fractions of the visible area: on an area of 1000 by 600 the slot below lies at (0, 180)
    // from the visible origin.
    const engine::Vec2 position(0.0f, 0.3f);
    DialogNotification::GetEdgeFromPosition(position, meEdge, meBubbleSide);
    mpCharacter = CreatePeekingCharacter("worker_courier.png", meEdge);
    mpContents = CreateMessage(textKey);

    mpBubble = DialogNotification::CreateSpeechBubble(mpContents->getContentSize(), 1);
    mpBubble->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    if (meBubbleSide == 8)
    {
        // Mirroring the bubble mirrors its child too; the same negative scale on the contents
        // cancels that, so the text still reads normally. The vertical flip below works the same
        // way.
        mpBubble->setPositionX(-20.0f);
        mpBubble->setScaleX(-1.0f);
        mpContents->setScaleX(-1.0f);
    }
    else
    {
        mpBubble->setPositionX(20.0f);
    }
    if ((meEdge & 1) != 0)
    {
        mpBubble->setScaleY(-1.0f);
        mpContents->setScaleY(-1.0f);
    }
    mpContents->setPosition(DialogNotification::GetBubbleBodyCentre(mpBubble));
    mpBubble->addChild(mpContents);
    addChild(mpCharacter, 0);
    addChild(mpBubble, 1);

    const float height = mpCharacter->getContentSize().height;
    const float radians = mpCharacter->getRotation() * kDegreesToRadians;
    // A node turned clockwise by r has its top pointing along (sin r, cos r), so the offset
    // follows the courier's own height. At 90 degrees and a height of 100 it is (120, 0).
    mSlideOffset = engine::Vec2(std::sin(radians), std::cos(radians)) * (1.2f * height);
    // Taken before the bubble shrinks to a tenth below, and with its signs, so that the slide-in
    // can grow it back to its mirrored shape.
    mBubbleScale = engine::Vec2(mpBubble->getScaleX(), mpBubble->getScaleY());
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 slot =
        director->getVisibleOrigin() + engine::Vec2(position.x * visible.width, position.y * visible.height);
    setPosition(PlaceSpeaker(mpCharacter, slot, mSlideOffset));
    mpBubble->setVisible(false);
    mpBubble->setScale(mBubbleScale.x * 0.1f, mBubbleScale.y * 0.1f);
    return true;
}

// Each pass takes 10 points off and counts a line when the label grew taller. The loop ends at the
// limit or at the second growth, and the last step is then given back: if 420 causes that growth,
// the label ends at 430. A label that already fits keeps its dimensions.
void SocialNotification::FitLabelWidth(engine::Label* label, float limit)
{
    float width = label->getContentSize().width;
    if (width <= limit)
        return;
    int lines = 1;
    do
    {
        const float height = label->getContentSize().height;
        width -= 10.0f;
        label->setDimensions(static_cast<unsigned int>(width), static_cast<unsigned int>(label->getDimensions().height));
        if (label->getContentSize().height > height)
            ++lines;
    } while (width > limit && lines < 3);
    label->setDimensions(static_cast<unsigned int>(width + 10.0f), static_cast<unsigned int>(label->getDimensions().height));
}

engine::Node* SocialNotification::CreateMessage(const std::string& textKey)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    if (miKind == 0)
    {
        engine::Label* label = createLabel(strings == nullptr ? textKey : strings->GetString(textKey), 2);
        if (label == nullptr)
            return engine::Node::create();
        label->setMaxLineWidth(270);
        label->setColor(kPresentText);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        return label;
    }

    engine::Node* container = engine::Node::create();
    SocialNotificationHooks::QuestOwner owner;
    // A quest message needs its owner and crest; without them the bubble holds an empty container.
    if (mpQuest == nullptr || strings == nullptr || !hooks().describeQuestOwner ||
        !hooks().describeQuestOwner(mpQuest, owner) || owner.crest == nullptr)
        return container;

    owner.crest->setScale(0.8f);
    container->addChild(owner.crest);
    const float crestW = owner.crestSize.width * 0.8f;
    const float crestH = owner.crestSize.height * 0.8f;
    engine::Label* name = createLabel(owner.name, 5);
    engine::Label* text = createLabel(owner.isMale ? strings->GetStringMale(textKey) : strings->GetStringFemale(textKey), 2);
    KVButton* button = KVButton::create(2, "", strings->GetString("sq_help_button"), nullptr, 0.0f);
    // A missing piece drops the whole message, crest included, instead of showing it with gaps.
    if (name == nullptr || text == nullptr || button == nullptr)
        return engine::Node::create();
    name->setColor(kQuestText);
    name->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    text->setColor(kQuestText);
    text->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    FitLabelWidth(text, 372.0f - crestW - 14.0f);
    container->addChild(name);
    container->addChild(text);
    container->addChild(button);

    const float buttonH = button->getContentSize().height;
    const engine::Size textSize = text->getContentSize();
    const float nameH = name->getContentSize().height;
    // Laid out upwards from the button, and centred on a container 30 points shorter than the
    // total, so the ends overhang it. With a button of 40, a text of 50 and a name of 20, total is
    // 122 and height 92: the button's centre is at 5, the text starts at 30 and the name at 85.
    const float total = buttonH + textSize.height + nameH + 12.0f;
    const float width = std::max(textSize.width + crestW + 14.0f, 372.0f);
    const float height = total - 30.0f;
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(width / 2.0f, height / 2.0f - total / 2.0f + buttonH / 2.0f);
    text->setPosition(crestW + 14.0f, button->getPositionY() + buttonH / 2.0f + 5.0f);
    name->setPosition(text->getPositionX(), text->getPositionY() + textSize.height + 5.0f);
    owner.crest->setPosition(crestW / 2.0f, name->getPositionY() + nameH - crestH / 2.0f + 2.0f);
    container->setContentSize(engine::Size(width, height));
    container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return container;
}

void SocialNotification::Show(KVScene* scene)
{
    // State 0 means the banner is already up; showing it again would restart the slide and the
    // sound.
    if (miState == 0)
        return;
    Notification::Show(scene);
    SetTouchEnabled(true);
    SoundPlayHook::PlaySound(kShowSound, false, 0.0f, 1.0f);
    RunBubbleSlideIn(mpBubble, mSlideOffset, mBubbleScale);
}

void SocialNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    miState = 0;
}

void SocialNotification::Hide()
{
    // Covers a banner that has not finished sliding in as well as one already gone. The state
    // stays 0 during the slide-out, until OnHideFinished().
    if (miState == 1)
        return;
    Notification::Hide();
    RunBubbleSlideOut(mpBubble, mSlideOffset, mBubbleScale);
}

void SocialNotification::OnHideFinished()
{
    // Presents count as seen once the banner has gone, whether or not the player tapped it.
    if (miKind == 0 && hooks().markPresentSeen)
    {
        for (const std::string& sender : mvSenderIds)
            hooks().markPresentSeen(sender);
    }
    // Set first: the base may free the banner.
    miState = 1;
    Notification::OnHideFinished();
}

bool SocialNotification::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Taps during the slides are swallowed without effect.
    if (miState != 0 || mbBusy)
        return true;
    // The bubble is a child of the banner, so its bounding box is in the banner's space and the
    // touch has to be converted to match.
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (mpBubble->getBoundingBox().containsPoint(point))
    {
        if (miKind >= 1 && miKind <= 3)
        {
            const std::string questId = hooks().getQuestId ? hooks().getQuestId(mpQuest) : std::string();
            sendEvent(new MRWEvent("MRWEventOpenRoyalQuests", kMRWEventOpenRoyalQuests,
                                   new MRWEventData<std::pair<std::string, std::int32_t>>({questId, 1})));
        }
        else if (miKind == 0)
        {
            auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
            // Opens nothing when a leaderboard popup is already open or queued, so one tap can't
            // stack a second.
            if (scene != nullptr && scene->GetSceneType() == 2 &&
                scene->GetPopupOfType(KVPopupTypeLeaderboard) == nullptr &&
                !scene->IsPopupQueued(KVPopupTypeLeaderboard) && hooks().openLeaderboardPopup)
                hooks().openLeaderboardPopup(scene);
        }
    }
    Hide();
    return true;
}
