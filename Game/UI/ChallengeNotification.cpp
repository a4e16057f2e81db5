/*
 * Builds and runs the challenge banner: a worker peeking up from below, with a cloud that holds
 * the goal text and its reward. init lays the pieces out and Show slides them in; a tap, a timer
 * or the reward button then leads to Hide, which ends in OnHideFinished. Kind 1 gets this
 * entrance, while other kinds pass through the finishing calls unseen. Claiming, progress and
 * saving go through one shared set of hooks. The reward button and its menu live inside the cloud,
 * so the three pointers are cleared together.
 */
#include "UI/ChallengeNotification.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBackOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kHeaderRoom = 48.0f; // both sides of the heading: the rim and a margin inside it
constexpr std::int32_t kHeraldSound = 44;
constexpr std::int32_t kCaravanManager = 3;
constexpr std::int32_t kRoyalQuestManager = 4;
constexpr std::int32_t kStoryManager = 1;
constexpr std::int32_t kUnlockPuzzleGoal = 4;
// A deep green: the light green of the other screens reads at under 3 : 1 on the cloud.
const engine::Color3B kGreen(105, 120, 12);
const engine::Color3B kInfoText(97, 62, 34);

// Shared by the banners and kept between them, so banners shown one after another play different
// sounds until ResetSoundIndex starts the round again.
std::int32_t siNextChallengeSoundIndex = 0;

ChallengeNotificationHooks& hooks()
{
    // A local static is built on first use, so the order of static initialisation does not matter.
    // Calling an empty std::function throws, which is why the code below tests a hook before using
    // it.
    static ChallengeNotificationHooks value;
    return value;
}

engine::Label* createLabel(const std::string& text, int style, unsigned int maxLineWidth = 0)
{
    // The result is null without a LocalisationManager, so callers test the label before touching
    // it.
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings == nullptr ? nullptr : strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, maxLineWidth);
}

std::string number(std::int32_t value)
{
    // The longest 32-bit value, -2147483648, takes eleven characters and the end mark, so sixteen
    // are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

engine::Sprite* frameSprite(const std::string& name)
{
    // An empty sprite stands in for a missing frame, because CreateCloud measures and places the
    // result without a null test.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

} // namespace

void ChallengeNotification::SetHooks(ChallengeNotificationHooks value)
{
    hooks() = std::move(value);
}

const ChallengeNotificationHooks& ChallengeNotification::GetHooks()
{
    return hooks();
}

void ChallengeNotification::ResetSoundIndex()
{
    siNextChallengeSoundIndex = 0;
}

ChallengeNotification::ChallengeNotification(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode)
    : Notification(kind == 1 ? 1003 : kind == 2 ? 1004 : -1), miKind(kind), mpChallenge(challenge), miMode(mode)
{
}

// Returns null when init fails, which includes a null challenge. The banner is autoreleased, so
// something such as a parent node must retain it if it is to outlive the current pool.
ChallengeNotification* ChallengeNotification::create(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode)
{
    auto* banner = new ChallengeNotification(kind, challenge, mode);
    if (!banner->init())
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

std::int32_t ChallengeNotification::GetChallengeId() const
{
    return mpChallenge == nullptr ? -1 : mpChallenge->GetId();
}

bool ChallengeNotification::init()
{
    if (!Notification::init() || mpChallenge == nullptr)
        return false;
    // Kind 2 stops here with no sounds, children or content size, since Show gives it no entrance.
    // It still needs a challenge, because that test comes first.
    if (miKind == 2)
        return true;
    mvSoundIds = {96, 97, 98};

    // An unset hook and a hook that answers -1 both end at the fallback giver.
    std::int32_t giver = hooks().getGiverWorkerId ? hooks().getGiverWorkerId(mpChallenge) : -1;
    if (giver == -1)
        giver = kFallbackGiver;
    const Config* config = Config::GetInstance();
    const EntityDefinition* worker = config == nullptr ? nullptr : config->GetWorkerDefinition(giver);
    const std::string picture = worker == nullptr ? std::string() : worker->GetGraphicName() + ".png";
    Node* character = CreatePeekingCharacter(picture, 4);
    character->setAnchorPoint(Vec2(0.5f, 0.0f));
    character->setPosition(0.0f, 0.0f);
    addChild(character);
    // The full node height serves when the picture has no frame in the cache.
    float visibleHeight = character->getContentSize().height;
    float bottomMargin = 0.0f;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
    {
        // Measures the drawn part without its clear border. If the original is 200 high and the
        // drawn part starts 20 from the top and is 150 tall, the margin beneath it is 200 - (20 +
        // 150) = 30.
        const engine::Rect& visible = frame->getSourceColorRect();
        visibleHeight = visible.size.height;
        bottomMargin = frame->getOriginalSize().height - (visible.origin.y + visible.size.height);
    }

    // The row comes first because its width sets the least width of the info panel, and the cloud
    // is then sized from both.
    Node* reward = CreateReward();
    const float rowWidth = reward->getContentSize().width;
    Node* info = CreateChallengeInfo(rowWidth);
    // A goal only just offered is not done yet: it gets no heading that says it is.
    engine::Label* header = miKind == 1 && mpChallenge->mbCompleted
                                ? createLabel(LocalisationManager::Localised("ch_popup_completed"), 7)
                                : nullptr;
    // The heading's last letter would otherwise touch the bubble's rim.
    const float headerWidth = header != nullptr ? header->getContentSize().width + kHeaderRoom : 0.0f;
    // The widest part decides. A row of 300 beside an info panel of 324 asks for 364, which
    // CreateCloud raises to its own minimum of 365.
    mpCloud = CreateCloud(std::max({rowWidth + 40.0f, info->getContentSize().width + 40.0f, headerWidth}));
    const engine::Size cloud = mpCloud->getContentSize();
    mpCloud->setAnchorPoint(Vec2(0.5f, 0.0f));
    mpCloud->setPosition(cloud.width * 0.5f, visibleHeight);
    // Lowers the character by the clear margin, so its drawn part starts at y 0 and reaches up to
    // the cloud.
    character->setPosition(mpCloud->getPositionX(), -bottomMargin);

    float infoTop = cloud.height - 15.0f;
    if (header != nullptr)
    {
        header->setColor(kGreen);
        header->setAnchorPoint(Vec2(0.5f, 1.0f));
        header->setPosition(cloud.width * 0.5f, cloud.height - 5.0f);
        mpCloud->addChild(header);
        // The heading pushes the goal text down: in a cloud 222 high, a heading of 30 puts the top
        // of the text at 182 instead of 207.
        infoTop = cloud.height - 5.0f - header->getContentSize().height - 5.0f;
    }
    info->setAnchorPoint(Vec2(0.5f, 1.0f));
    info->setPosition(cloud.width * 0.5f, infoTop);
    mpCloud->addChild(info, 5);
    reward->setPosition((cloud.width - rowWidth) * 0.5f, reward->getContentSize().height + 8.0f);
    mpCloud->addChild(reward, 4);
    addChild(mpCloud);

    // Show and Hide take their slide distances from this height, so changing it also changes where
    // the banner comes to rest.
    setContentSize(engine::Size(cloud.width, cloud.height + visibleHeight));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Lays out the label and the button in one row centred on y 0, and sets mpRewardMenu and
// mpRewardButton. The node's width is the row width that init uses for the info panel and the
// cloud.
Node* ChallengeNotification::CreateReward()
{
    Node* node = Node::create();
    mpRewardMenu = engine::Menu::create();
    mpRewardMenu->setAnchorPoint(Vec2(0.0f, 0.0f));
    mpRewardMenu->setPosition(0.0f, 0.0f);
    // The button's white amounts need its background, which a reward still waiting goes without.
    const bool collectable = miKind == 1 && mpChallenge->mbCompleted;
    mpRewardButton = KVRewardButton::createWithRewardList(
        2, mpChallenge->mvRewards, [this](engine::Ref* sender) { OnRewardCollected(sender); }, !collectable, 0.0f, 1.0f);
    if (mpRewardButton == nullptr)
        return node;
    // The drops may land after the banner has gone.
    mpRewardButton->mRewardsDeliveredCallback = [](engine::Ref*) {
        // A hook that is set replaces the whole built-in save below.
        if (hooks().saveProgress)
        {
            hooks().saveProgress();
            return;
        }
        // The transaction encloses the profile save. Without a CloudSaveManager the profile is
        // still saved, just outside a transaction.
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        if (saves != nullptr)
            saves->startSaveTransaction();
        if (Profile* profile = Profile::GetInstance())
            profile->Save();
        if (saves != nullptr)
            saves->finishSaveTransaction();
    };
    // A goal only just offered shows its reward, which waits for the goal to be done.
    mpRewardButton->SetButtonEnabled(miKind != 1 || collectable);
    mpRewardButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    const engine::Size button = mpRewardButton->getContentSize();
    float labelWidth = 0.0f;
    if (engine::Label* label = createLabel(LocalisationManager::Localised("ch_reward"), 5))
    {
        label->setAnchorPoint(Vec2(0.0f, 0.5f));
        label->setColor(kGreen);
        label->setPosition(0.0f, 0.0f);
        node->addChild(label);
        labelWidth = label->getContentSize().width;
    }
    // The button is placed by its centre. A label of 80 and a button of 200 make a row of 288 with
    // the button's centre at 188, so its left edge is at 88, 8 past the label.
    const float rowWidth = labelWidth + 8.0f + button.width;
    mpRewardButton->setPosition(rowWidth - button.width * 0.5f, 0.0f);
    mpRewardMenu->addChild(mpRewardButton);
    node->addChild(mpRewardMenu);
    node->setContentSize(engine::Size(rowWidth, button.height));
    // Runs while the banner is being built, so it does not wait for the banner to be shown or the
    // reward to be taken.
    if (hooks().removeNewlyUnlocked)
        hooks().removeNewlyUnlocked(2, mpChallenge->GetId(), 1, -1);
    return node;
}

// Makes the goal line in up to three parts: the text, the target and what is left. With a target
// of 10 and a progress of 7 it gives the text, 10, and then 3 between the two "left" strings.
// Goals 4, 10, 11 and 18 stop after the text, 1 and 16 after the target, and a goal outside 0 to
// 25 gives an empty string.
std::string ChallengeNotification::GetInfoText(const ChallengeDefinition* challenge)
{
    const std::int32_t goal = challenge->miType;
    if (goal < 0 || goal > 25)
        return std::string();
    std::string text = LocalisationManager::Localised(challenge->msText);
    if (goal == 4 || goal == 10 || goal == 11 || goal == 18)
        return text;
    text += " " + number(challenge->miTargetAmount) + " ";
    if (goal == 1 || goal == 16)
        return text;
    // For the royal quest manager the hook's count takes the place of the stored progress; without
    // the hook the stored value is used.
    const std::int32_t progress = challenge->miManagerType == kRoyalQuestManager && hooks().getChallengeProgress
                                      ? hooks().getChallengeProgress(challenge)
                                      : challenge->miProgress;
    const std::int32_t left = challenge->miTargetAmount - progress;
    // Overshooting counts as done too: a target of 10 with a progress of 12 leaves -2.
    if (left < 1)
        return text + LocalisationManager::Localised("ch_done");
    return text + LocalisationManager::Localised("ch_left_1") + number(left) + LocalisationManager::Localised("ch_left_2");
}

// Returns a panel at least 324 wide with the icon at the left and the goal line beside it. A goal
// outside 0 to 25 gets the bare panel, matching the empty text from GetInfoText.
Node* ChallengeNotification::CreateChallengeInfo(float width)
{
    Node* node = Node::create();
    KVScale9Node* panel = KVScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png",
                                               engine::Size(std::max(width, 324.0f), 68.0f));
    if (panel == nullptr)
        return node;
    panel->setAnchorPoint(Vec2(0.0f, 0.0f));
    node->addChild(panel);
    const engine::Size size = panel->getContentSize();
    node->setContentSize(size);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (mpChallenge->miType < 0 || mpChallenge->miType > 25)
        return node;

    float iconWidth = 0.0f;
    float iconX = size.width * 0.05f;
    if (Node* icon = mpChallenge->CreateIcon())
    {
        const float height = icon->getContentSize().height;
        // Shrinks tall icons and leaves small ones alone: a height of 128 gives 0.5, a height of
        // 40 stays at 1. The height test avoids dividing by zero.
        icon->setScale(height > 0.0f ? std::min(64.0f / height, 1.0f) : 1.0f);
        icon->setAnchorPoint(Vec2(0.0f, 0.5f));
        icon->setPosition(iconX, size.height * 0.5f);
        panel->addChild(icon);
        iconWidth = static_cast<float>(static_cast<int>(icon->getScaledContentSize().width));
    }
    // The text gets what the icon leaves of nine tenths of the panel: 324 wide with an icon of 64
    // gives 291.6 - 64 = 227.6, cut to 227. The clamp is needed because converting a negative
    // float to unsigned is undefined.
    const float lineWidth = size.width * 0.9f - iconWidth;
    engine::Label* label = createLabel(GetInfoText(mpChallenge), 0, static_cast<unsigned int>(std::max(lineWidth, 0.0f)));
    if (label != nullptr)
    {
        label->setColor(kInfoText);
        label->setAnchorPoint(Vec2(0.0f, 1.0f));
        label->setPosition(iconX + iconWidth + 4.0f, size.height * 0.8f);
        panel->addChild(label, 1);
    }
    return node;
}

// Puts a stretchable bubble together from a tail, one corner, one edge and a middle picture.
// Corners keep their size and are turned into place, while edges and middle are scaled to fill the
// gaps.
Node* ChallengeNotification::CreateCloud(float width)
{
    const bool big = miKind == 1;
    const std::string prefix = big ? "challanges_cloud_0" : "tutorial_cloud_0";
    const float W = std::max(width, 365.0f);
    const float H = big ? 222.0f : 185.0f;
    Node* node = Node::create();
    engine::Sprite* tail = frameSprite(prefix + "5.png");
    // Makes a new sprite per call, because a node can have just one parent. The ones made for
    // measuring are not added and go with the autorelease pool.
    const auto corner = [&] { return frameSprite(prefix + "1.png"); };
    const auto edge = [&] { return frameSprite(prefix + "2.png"); };
    const engine::Size cornerSize = corner()->getContentSize();
    const float cw = cornerSize.width;
    const float ch = cornerSize.height;
    // The lower limit of 1 keeps the divisions below from failing when the edge frame is missing
    // and its width is 0.
    const float ew = std::max(edge()->getContentSize().width, 1.0f);
    // The body starts at y0, so the tail overlaps it: a tail 40 high gives 14, leaving the upper
    // 26 over the body.
    const float y0 = tail->getContentSize().height * 0.5f - 6.0f;
    const float sx = (W - 2.0f * cw) / ew;
    // Side edges are the same picture turned a quarter, so their length is also scaled along x and
    // divided by ew. With H 222, y0 14, ch 40 and ew 10, sy is (222 - 14 - 80) / 10 = 12.8.
    const float sy = (H - y0 - 2.0f * ch) / ew;

    // Turning happens about the anchor, so anchor, position and angle belong together: changing
    // one alone swings the piece out of the outline. Pieces with zSet false keep the node's
    // default order.
    const auto place = [node](engine::Sprite* sprite, Vec2 anchor, Vec2 position, float rotation, int z, bool zSet) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        sprite->setRotation(rotation);
        if (zSet)
            node->addChild(sprite, z);
        else
            node->addChild(sprite);
    };
    place(tail, Vec2(0.5f, 0.0f), Vec2(W * 0.5f, 0.0f), 0.0f, 2, true);
    place(corner(), Vec2(0.0f, 1.0f), Vec2(0.0f, y0), 270.0f, 2, true);
    engine::Sprite* bottom = edge();
    bottom->setScaleX(sx);
    place(bottom, Vec2(1.0f, 1.0f), Vec2(cw, y0), 180.0f, 0, false);
    place(corner(), Vec2(0.0f, 1.0f), Vec2(W, y0), 180.0f, 0, false);
    engine::Sprite* left = edge();
    left->setScaleX(sy);
    place(left, Vec2(0.0f, 1.0f), Vec2(0.0f, y0 + ch), -90.0f, 0, false);
    place(corner(), Vec2(0.0f, 1.0f), Vec2(0.0f, H), 0.0f, 0, false);
    place(corner(), Vec2(0.0f, 1.0f), Vec2(W, H), 90.0f, 5, true);
    engine::Sprite* top = edge();
    top->setScaleX(sx);
    place(top, Vec2(0.0f, 1.0f), Vec2(cw, H), 0.0f, 0, false);
    engine::Sprite* right = edge();
    right->setScaleX(sy);
    place(right, Vec2(1.0f, 1.0f), Vec2(W, y0 + ch), 90.0f, 0, false);
    engine::Sprite* inside = frameSprite(prefix + "3.png");
    // Both scales were worked out from the edge's width, so the middle fills the gap exactly when
    // its picture is ew wide and ew high.
    inside->setScale(sx, sy);
    place(inside, Vec2(0.0f, 0.0f), Vec2(cw, y0 + ch), 0.0f, 0, false);

    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setContentSize(engine::Size(W, H));
    return node;
}

void ChallengeNotification::PlayEntranceSound()
{
    if (mvSoundIds.empty())
        return;
    // The modulo comes before the lookup, so the shared index stays in range for this banner's
    // list. From index 2 the third sound plays and the next index is 0.
    const std::size_t index = static_cast<std::size_t>(siNextChallengeSoundIndex) % mvSoundIds.size();
    SoundPlayHook::PlaySound(mvSoundIds[index], false, 0.0f, 1.0f);
    siNextChallengeSoundIndex = static_cast<std::int32_t>((index + 1) % mvSoundIds.size());
}

// Brings the banner in and, in modes 1 and 2, starts the timer that closes it. Other modes wait
// for a touch.
void ChallengeNotification::Show(KVScene* scene)
{
    if (miKind != 1)
    {
        // The zero delays let Show return before OnShowFinish and Hide run from the action, in the
        // same order as for a visible banner.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.0f), engine::CallFunc::create([this] { OnShowFinish(); }),
                                           engine::DelayTime::create(0.0f), engine::CallFunc::create([this] { Hide(); })));
        return;
    }
    PlayEntranceSound();
    Notification::Show(scene);
    SoundPlayHook::PlaySound(kHeraldSound, false, 0.0f, 1.0f);
    if (mpCloud != nullptr)
    {
        mpCloud->setScale(0.0f);
        // The cloud waits for the first slide of 0.3 seconds, so it opens once the character is
        // up.
        mpCloud->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                    engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f))));
    }
    SetTouchEnabled(true);
    // The shadow goes one layer below the banner. Hide finds it again by the same local z-order,
    // so that must not change in between.
    if (scene != nullptr)
        scene->AddShadowLayer(48, getLocalZOrder() - 1, 0.225f);

    // Rises slightly too far and settles back: a height of 400 goes to 380 and then to 360.
    const float x = getPositionX();
    const float height = getContentSize().height;
    runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(0.3f, Vec2(x, 0.95f * height))),
        engine::EaseSineInOut::create(engine::MoveTo::create(0.15f, Vec2(x, 0.9f * height))),
        engine::CallFunc::create([this] {
            OnShowFinish();
            // Counted from the end of the entrance: earlier, the banner would still be busy.
            if (miMode == 1 || miMode == 2)
            {
                engine::Action* timer = engine::Sequence::create(
                    engine::DelayTime::create(miMode == 1 ? 0.45f : 1.6f), engine::CallFunc::create([this] { HideIfNotBusy(); }));
                // The tag lets OnRewardCollected stop the timer when the player takes the reward
                // first.
                timer->setTag(kAutoCollectActionTag);
                runAction(timer);
            }
        })));
}

// Closes the banner without losing a finished reward: a completed goal goes through its button, as
// if tapped, and OnRewardCollected then hides the banner. Otherwise it hides straight away.
void ChallengeNotification::HideIfNotBusy()
{
    if (mbBusy || mbRewardCollected)
        return;
    if (miKind == 1 && mpRewardButton != nullptr && mpChallenge->mbCompleted)
        activateMenuItem(mpRewardButton);
    else
        Hide();
}

bool ChallengeNotification::onTouchBegan(engine::Touch*, engine::Event*)
{
    // Once the reward is taken, touches pass on to others while the banner leaves. Before that
    // they are claimed, though in mode 1 a tap does nothing more and the timer decides.
    if (mbRewardCollected)
        return false;
    if (!mbBusy && miMode != 1)
        HideIfNotBusy();
    return true;
}

void ChallengeNotification::OnRewardCollected(engine::Ref*)
{
    if (mbRewardCollected)
        return;
    // The timer and the flag are dealt with before anything else, so neither a second tap nor a
    // late timer can collect again.
    stopActionByTag(kAutoCollectActionTag);
    mbRewardCollected = true;

    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (MRWParticle* burst = CreateCachedParticle(GetParticleTemplateCache(), "Particles/challenge_big_particle.plist"))
    {
        if (scene != nullptr)
        {
            burst->setAutoRemoveOnFinish(true);
            burst->setAnchorPoint(Vec2(0.5f, 0.5f));
            // The burst belongs to the scene, so it outlasts the cloud. Its place is taken in
            // world space now, while the cloud is still there to measure from.
            const Vec2 world = mpCloud != nullptr ? convertToWorldSpace(mpCloud->getPosition()) : convertToWorldSpace(Vec2::ZERO);
            burst->setPosition(world);
            scene->addChild(burst, kParticleZOrder);
        }
    }
    // Claiming precedes the refresh events and the count below, so both come after the claim hook
    // has run.
    if (hooks().claimChallenge)
        hooks().claimChallenge(mpChallenge);
    Profile* profile = Profile::GetInstance();
    if (mpChallenge->miType == kUnlockPuzzleGoal && hooks().completeUnlockPuzzleChallenge)
        hooks().completeUnlockPuzzleChallenge(mpChallenge->miTargetAmount);
    if (mpChallenge->miManagerType == kStoryManager)
        sendEvent(new MRWEvent("MRWeventRefreshStoryChallenges ", kMRWEventRefreshStoryChallenges, nullptr));
    else
        sendEvent(new MRWEvent("MRWeventRefreshGenericChallenges", kMRWEventRefreshGenericChallenges, nullptr));

    if (profile != nullptr && profile->CurrentVillage != -1)
    {
        const int status = profile->GetVillageStatus(profile->CurrentVillage);
        // Village status 0 to 2 asks for the count of kind 5, status 3 or 4 for kind 2. Other
        // statuses, like an unset hook, count as 0 and so change the almanac tab state.
        const std::int32_t kind = status >= 0 && status <= 2 ? 5 : status == 3 || status == 4 ? 2 : -1;
        const std::int32_t left =
            kind != -1 && hooks().getCompletedChallengeCount ? hooks().getCompletedChallengeCount(kind, -1) : 0;
        if (left == 0)
            profile->SetAlmanacTabState(2, 2, false, true);
    }

    if (mpCloud != nullptr)
    {
        // The reward button in the cloud is still running this callback.
        mpCloud->retain();
        // Removal drops the parent's hold, and autorelease then balances the retain, so the cloud
        // survives until the pool is drained. With mpCloud null, Hide skips its own removal.
        mpCloud->removeFromParent();
        mpCloud->autorelease();
        mpCloud = nullptr;
        mpRewardButton = nullptr;
        mpRewardMenu = nullptr;
    }
    Hide();
}

// Takes the shadow and the cloud away at once and slides the character down. Kinds other than 1
// have nothing to slide, so they finish immediately.
void ChallengeNotification::Hide()
{
    Notification::Hide();
    if (miKind != 1)
    {
        OnHideFinished();
        return;
    }
    // The running scene may be missing or of another class; the cast then gives null and the
    // shadow step is left out.
    if (auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene()))
        scene->RemoveShadowLayer(getLocalZOrder() - 1, 0.225f);
    if (mpCloud != nullptr)
    {
        // Hide can be reached from inside the cloud's own button, so the cloud is kept until the
        // pool is drained.
        mpCloud->retain();
        mpCloud->removeFromParent();
        mpCloud->autorelease();
        mpCloud = nullptr;
        mpRewardButton = nullptr;
        mpRewardMenu = nullptr;
    }
    // Mirrors the entrance: a height of 400 rises from 360 to 380, then drops to 0. The height
    // still includes the cloud, because the content size was not reduced.
    const float x = getPositionX();
    const float height = getContentSize().height;
    runAction(engine::Sequence::create(
        engine::EaseSineInOut::create(engine::MoveTo::create(0.15f, Vec2(x, 0.95f * height))),
        engine::EaseSineOut::create(engine::MoveTo::create(0.3f, Vec2(x, 0.0f))),
        engine::CallFunc::create([this] { OnHideFinished(); })));
}

// For the caravan manager the claim is made as the banner leaves, whether or not the reward button
// was used.
void ChallengeNotification::OnHideFinished()
{
    if (miKind == 1 && mpChallenge->miManagerType == kCaravanManager && hooks().claimChallenge)
    {
        auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
        // An unset hook reads as false, so the claim then goes ahead.
        const bool boardWithoutVillage = hooks().isBoardSceneWithoutVillage && hooks().isBoardSceneWithoutVillage(scene);
        if (!boardWithoutVillage)
            hooks().claimChallenge(mpChallenge);
    }
    Notification::OnHideFinished();
}
