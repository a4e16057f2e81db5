/*
 * Builds a button whose face shows rewards as amounts and pictures, and hands those rewards out
 * when it is pressed. The create functions turn their different sources into one list of
 * RewardInfo, which the button owns and lays out twice, once for the normal look and once for the
 * pressed one. Laying out the normal row also records which rewards got a picture, and a press
 * works from that record alone. Each recorded reward then either leaves as a flying drop or is
 * granted on the spot, before the caller's own callback runs. Hooks supply the drops and floating
 * amounts and can replace the granting.
 */
#include "UI/KVRewardButton.h"

#include "Config/AchievementDefinition.h"
#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/EntityDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kRowHeight = 46.0f;
constexpr float kRowCentreY = 23.0f;
constexpr float kMaxIconHeight = 95.0f;
constexpr int kToolEntityType = 3;

// The value is built on first use, so hooks can be set or read at any time, even while other
// statics are still being initialised.
KVRewardButtonHooks& hooks()
{
    static KVRewardButtonHooks value;
    return value;
}

engine::Label* createLabel(const std::string& text, int style)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings == nullptr ? nullptr : strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
}

// Only ever shrinks. An icon 190 high at scale 1 ends at scale 0.5 and so 95 high; one already
// within the limit keeps its scale.
void scaleDownToMaxHeight(Node* icon)
{
    const float height = icon->getContentSize().height * icon->getScaleY();
    if (height > kMaxIconHeight)
        icon->setScale(icon->getScale() * kMaxIconHeight / height);
}

Node* createCaravanRow()
{
    Node* row = Node::create();
    engine::Sprite* caravan = engine::Sprite::createWithSpriteFrameName("travel_caravan.png");
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("travel_caravan_arrow.png");
    if (caravan == nullptr || arrow == nullptr)
        return row;
    const engine::Size a = caravan->getContentSize();
    const engine::Size b = arrow->getContentSize();
    // The arrow overlaps the caravan by 5. With a caravan 100 wide and an arrow 40 wide the row is
    // 135, the arrow is centred at 115 and its left edge lies at 95.
    const float width = a.width + b.width - 5.0f;
    const float height = std::max(a.height, b.height);
    caravan->setPosition(a.width / 2.0f, height / 2.0f);
    arrow->setPosition(width - b.width / 2.0f, height / 2.0f);
    row->addChild(caravan);
    row->addChild(arrow);
    row->setContentSize(engine::Size(width, height));
    return row;
}

// The achievement's reward as its table holds it: kind, then currency or crest, then amount.
std::array<std::int32_t, 3> achievementReward(const AchievementDefinition* achievement)
{
    if (hooks().getAchievementReward)
        return hooks().getAchievementReward(achievement);
    return {achievement->maiTriple[0], achievement->maiTriple[1], achievement->maiTriple[2]};
}

// Table amounts times bonuses can pass what an int holds; a converted double beyond it is undefined.
std::int32_t toIntRange(double value)
{
    // NaN compares false with both limits, so clamp would pass it through to the cast.
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

} // namespace

void KVRewardButton::SetHooks(KVRewardButtonHooks value)
{
    hooks() = std::move(value);
}

const KVRewardButtonHooks& KVRewardButton::GetHooks()
{
    return hooks();
}

// An unknown currency gives the count, one past the last real type. CreateRewardIcon has no
// picture for it, so such a reward is logged and left out rather than shown as something else.
std::int32_t KVRewardButton::GetRewardTypeForCurrency(std::int32_t currency)
{
    switch (currency)
    {
    case 1: return kButtonRewardCoins;
    case 2: return kButtonRewardRunes;
    case 3: return kButtonRewardInfluence;
    default: return kButtonRewardTypeCount;
    }
}

// Fractions round up in the player's favour: 5 at a multiplier of 1.5 is 7.5 and becomes 8. A
// multiplier of exactly 1 returns the amount untouched.
std::int32_t KVRewardButton::ScaledAmount(std::int32_t amount, float multiplier)
{
    if (multiplier == 1.0f)
        return amount;
    return toIntRange(std::ceil(static_cast<double>(amount) * multiplier));
}

// Takes over the RewardInfo objects. They belong to the button as soon as initWithRewards starts,
// so the delete on failure frees them too, and the caller must not.
KVRewardButton* KVRewardButton::create(int style, std::vector<RewardInfo*> rewards, const Callback& callback,
                                       bool darkText, bool showZeroAmounts, float width, float multiplier)
{
    auto* button = new KVRewardButton();
    if (!button->initWithRewards(style, std::move(rewards), callback, darkText, showZeroAmounts, width, multiplier))
    {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

KVRewardButton* KVRewardButton::createWithAchievement(int style, const AchievementDefinition* achievement,
                                                      const Callback& callback, bool darkText, float width,
                                                      float multiplier)
{
    std::vector<RewardInfo*> rewards;
    if (achievement != nullptr)
    {
        // Kind 1 is a currency and kind 5 a crest: {1, 2, 50} becomes 50 runes, {5, 7, 0} becomes
        // crest 7. A crest carries its id in the amount field, where CreateRewardIcon looks for
        // it. Any other kind, like a null achievement, leaves the list empty and the button shows
        // the caravan.
        const std::array<std::int32_t, 3> reward = achievementReward(achievement);
        if (reward[0] == 5)
            rewards.push_back(new RewardInfo{kButtonRewardCrest, -1, reward[1], 0});
        else if (reward[0] == 1)
            rewards.push_back(new RewardInfo{GetRewardTypeForCurrency(reward[1]), -1, reward[2], 0});
    }
    return create(style, std::move(rewards), callback, darkText, false, width, multiplier);
}

KVRewardButton* KVRewardButton::createWithRewardList(int style,
                                                     const std::vector<std::pair<std::int32_t, std::int32_t>>& list,
                                                     const Callback& callback, bool darkText, float width,
                                                     float multiplier)
{
    const Profile* profile = Profile::GetInstance();
    std::vector<RewardInfo*> rewards;
    for (const auto& [type, amount] : list)
    {
        std::int32_t value = amount;
        // The profile's bonus goes into the stored amount, with its fraction rounded up: 10 with a
        // bonus of 0.25 is 10 + 3 = 13. The button's multiplier is applied later on top of that,
        // so a multiplier of 2 gives 26.
        if (type == kButtonRewardExperience && profile != nullptr)
            value = toIntRange(amount + std::ceil(static_cast<double>(amount) * profile->GetExperienceBonus(true)));
        rewards.push_back(new RewardInfo{type, -1, value, 0});
    }
    return create(style, std::move(rewards), callback, darkText, false, width, multiplier);
}

KVRewardButton* KVRewardButton::createWithEntityDefinition(int style, const EntityDefinition* entity,
                                                           const Callback& callback, bool unlimited, float width)
{
    auto* button = new KVRewardButton();
    if (!button->InitializeWithEntityDefinition(style, entity, callback, unlimited, width))
    {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

// The entity must not be null, as its id is read here. The reward is always a single tool, with
// the id kept so that CreateRewardIcon can look the entity up again.
bool KVRewardButton::InitializeWithEntityDefinition(int style, const EntityDefinition* entity, const Callback& callback,
                                                    bool unlimited, float width)
{
    ENGINE_ASSERT(entity != nullptr && static_cast<int>(entity->GetEntityType()) == kToolEntityType &&
                  "Currently only fully supported for tools");
    return initWithRewards(style, {new RewardInfo{kButtonRewardTool, entity->GetId(), 1, unlimited ? 1 : 0}}, callback,
                           false, false, width, 1.0f);
}

// mvShown and the icons' user data only borrow these pointers, so neither may be followed once the
// button is gone.
KVRewardButton::~KVRewardButton()
{
    for (RewardInfo* reward : mvRewards)
        delete reward;
}

bool KVRewardButton::initWithRewards(int style, std::vector<RewardInfo*> rewards, const Callback& callback,
                                     bool darkText, bool showZeroAmounts, float width, float multiplier)
{
    // The list has to be in place first, because CreateRewardsNode reads it. Two rows are needed
    // since a node can have only one parent. Only the normal row records its icons; if both did,
    // every reward would stand in mvShown twice and be granted twice per press.
    mvRewards = std::move(rewards);
    Node* normal = CreateRewardsNode(darkText, showZeroAmounts, multiplier, true);
    Node* pressed = CreateRewardsNode(darkText, showZeroAmounts, multiplier, false);
    return initWithContent(style, normal, pressed, CallbackWrapper(callback), width);
}

// Returns null when the type is unknown or its tool or crest definition cannot be found, and the
// caller then drops the reward. Tools are looked up by id, crests by amount.
Node* KVRewardButton::CreateRewardIcon(const RewardInfo& reward)
{
    std::string frame;
    switch (reward.type)
    {
    case kButtonRewardExperience:
    {
        const Profile* profile = Profile::GetInstance();
        frame = profile != nullptr && profile->IsXPBonusActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png";
        break;
    }
    case kButtonRewardCoins: frame = "gui_coins_02.png"; break;
    case kButtonRewardRunes: frame = "gui_rune_02.png"; break;
    case kButtonRewardPackage: frame = "gui_package_01.png"; break;
    case kButtonRewardInfluence: frame = "gui_influence_02.png"; break;
    case kButtonRewardTool:
    {
        const Config* config = Config::GetInstance();
        const EntityDefinition* entity = config == nullptr ? nullptr : config->GetEntityDefinition(reward.id);
        return entity == nullptr ? nullptr : config->CreateEntityGraphicalRepresentation(entity, true);
    }
    case kButtonRewardCrest:
    {
        const Config* config = Config::GetInstance();
        const CrestDefinition* crest = config == nullptr ? nullptr : config->GetCrestDefinition(reward.amount);
        if (crest == nullptr)
            return nullptr;
        frame = crest->msImageName;
        break;
    }
    default: return nullptr;
    }
    return engine::Sprite::createWithSpriteFrameName(frame);
}

Node* KVRewardButton::CreateRewardsNode(bool darkText, bool showZeroAmounts, float multiplier, bool record)
{
    // The warning is tied to record so that it appears once and not again for the pressed row. It
    // does not stop the layout: the rewards beyond the second are still placed.
    if (mvRewards.size() >= 3 && record)
        engine::showMessageBox("Reward button can support up to 2 rewards! That's what design said!", "Elo elo");
    // Kept for SpawnRewards, which must scale with the same factor as the labels built here.
    mfMultiplier = multiplier;
    if (mvRewards.empty())
        return createCaravanRow();

    Node* row = Node::create();
    float x = 0.0f;
    for (RewardInfo* reward : mvRewards)
    {
        // A reward skipped here never reaches mvShown, so a press does not grant it either.
        if (!showZeroAmounts && reward->amount < 1)
            continue;
        Node* icon = CreateRewardIcon(*reward);
        if (icon == nullptr)
        {
            // Without its picture the reward cannot be placed; it is neither shown nor granted.
            engine::log("KVRewardButton::CreateRewardsNode no picture for reward type %i id %i amount %i", reward->type,
                        reward->id, reward->amount);
            continue;
        }
        icon->setUserData(reward);
        scaleDownToMaxHeight(icon);
        if (reward->type == kButtonRewardTool)
        {
            icon->setAnchorPoint(Vec2(0.5f, 0.5f));
            icon->setPosition(80.0f, kRowCentreY);
            if (engine::Label* plus = createLabel("+1", 7))
            {
                plus->setColor(engine::Color3B::WHITE);
                plus->setAnchorPoint(Vec2(0.5f, 0.5f));
                plus->setPosition(30.0f, kRowCentreY);
                row->addChild(plus);
            }
            row->addChild(icon);
            // For tools the last icon wins, while the other types below keep their first one.
            // GetIcon returns accordingly.
            if (record)
                mapIcons[kButtonRewardTool] = icon;
            x += 110.0f;
        }
        else
        {
            // A package always reads +1, whatever its amount.
            const std::int32_t shown = reward->type == kButtonRewardPackage ? 1 : ScaledAmount(reward->amount, multiplier);
            if (engine::Label* label = createLabel("+" + std::to_string(shown), 5))
            {
                label->setAnchorPoint(Vec2(0.0f, 0.5f));
                label->setPosition(x, kRowCentreY);
                if (darkText)
                {
                    label->setColor(engine::Color3B(97, 62, 34));
                    label->disableEffect();
                }
                else
                {
                    label->setColor(engine::Color3B::WHITE);
                    label->enableShadow(engine::Color4B(131, 145, 9, 255), engine::Size(2, -2), 0);
                }
                row->addChild(label);
                // x is the left edge of the next item, with a gap of 4 after each. A label 40 wide
                // puts the icon at 44; an icon 30 wide moves x on to 78, and the row ends up 74
                // wide once the last gap is taken off.
                x += label->getContentSize().width + 4.0f;
            }
            icon->setAnchorPoint(Vec2(0.0f, 0.5f));
            icon->setPosition(x, kRowCentreY);
            row->addChild(icon);
            // The range check protects the array, since the type comes from the caller's data.
            if (record && reward->type >= 0 && reward->type < kButtonRewardTypeCount && mapIcons[reward->type] == nullptr)
                mapIcons[reward->type] = icon;
            // The scale counts because scaleDownToMaxHeight may have shrunk the icon, and the
            // content size does not change with it.
            x += icon->getContentSize().width * icon->getScaleX() + 4.0f;
        }
        if (record)
            mvShown.push_back({icon, reward});
    }
    row->setContentSize(engine::Size(x - 4.0f, kRowHeight));
    row->setAnchorPoint(Vec2(0.5f, 0.5f));
    return row;
}

// Gives the icon in the normal row, not its twin in the pressed one, and null for a type out of
// range.
Node* KVRewardButton::GetIcon(std::int32_t type) const
{
    return type >= 0 && type < kButtonRewardTypeCount ? mapIcons[type] : nullptr;
}

// A disabled button loses both backgrounds and leaves just its content standing. Either background
// may be missing.
void KVRewardButton::SetButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    for (KVScaleBar* background : {GetNormalBackground(), GetPressedBackground()})
    {
        if (background != nullptr)
            background->setVisible(enabled);
    }
}

// Rewards go out before the caller's callback, because SpawnRewards needs the icons still in their
// tree to find where they are, and the callback may take the button down. An empty callback is
// fine; the rewards are still given. The callback is copied, but the lambda holds a bare this and
// must not outlive the button.
KVButton::Callback KVRewardButton::CallbackWrapper(const Callback& callback)
{
    return [this, callback](engine::Ref* sender) {
        SpawnRewards();
        if (callback)
            callback(sender);
    };
}

void KVRewardButton::Grant(const RewardInfo& reward, std::int32_t amount)
{
    // Works on a copy so that the stored reward keeps its unscaled amount; writing the result back
    // would apply the multiplier again on the next press.
    RewardInfo granted = reward;
    granted.amount = amount;
    // The hook replaces the whole default path, so it also receives crests, which the code below
    // leaves alone.
    if (hooks().giveReward)
    {
        hooks().giveReward(granted);
        return;
    }
    Profile* profile = Profile::GetInstance();
    // A crest is granted by its own popup.
    if (profile == nullptr || reward.type == kButtonRewardCrest)
        return;
    const RewardRecord record{granted.type, granted.id, granted.amount, granted.unlimited};
    profile->GrantReward(&record);
}

// Sends out every shown reward, then reports delivery once. A reward takes one of two ways: a drop
// that flies off, or a direct Grant with an optional floating amount. Without a running KVScene
// everything is granted with nothing to see.
void KVRewardButton::SpawnRewards()
{
    engine::Director* director = engine::Director::getInstance();
    auto* scene = dynamic_cast<KVScene*>(director->getRunningScene());
    const TopBar* topBar = TopBar::GetCurrent();
    Node* lastDrop = nullptr;

    // Going through the types on the outside delivers rewards in order of type number, and those
    // of one type in the order of the row.
    for (std::int32_t type = 0; type < kButtonRewardTypeCount; ++type)
    {
        for (const ShownReward& shown : mvShown)
        {
            const RewardInfo& reward = *shown.reward;
            if (reward.type != type)
                continue;
            // A crest's amount is its id, so scaling it would name another crest.
            const std::int32_t amount =
                type == kButtonRewardCrest ? reward.amount : ScaledAmount(reward.amount, mfMultiplier);
            if (scene == nullptr)
            {
                Grant(reward, amount);
                continue;
            }

            bool flies = false;
            std::int32_t dropType = -1;
            // Used only to tell whether the top bar has a place for this reward; the drop is not
            // given it. It stays zero without a top bar or for a type that has no place there.
            Vec2 target;
            switch (type)
            {
            case kButtonRewardExperience:
                SoundPlayHook::PlaySound(kExperienceSound, false, 0.0f, 1.0f);
                if (topBar != nullptr)
                    target = topBar->GetExperienceBarWorldPosition();
                dropType = 4;
                break;
            case kButtonRewardCoins:
                if (topBar != nullptr)
                    target = topBar->GetCoinsIconWorldPosition();
                dropType = 2;
                break;
            case kButtonRewardRunes:
                if (topBar != nullptr)
                    target = topBar->GetRunesIconWorldPosition();
                dropType = 3;
                break;
            case kButtonRewardInfluence:
                if (topBar != nullptr)
                    target = topBar->GetInfluenceIconWorldPosition();
                dropType = 5;
                break;
            case kButtonRewardTool:
                // A tool depends on the bottom menu bar being present, so the top bar test further
                // down leaves it out.
                flies = BottomMenuBar::GetCurrent() != nullptr;
                dropType = 1;
                break;
            case kButtonRewardPackage:
                Grant(reward, amount);
                continue;
            default: break;
            }
            // A crest keeps drop type -1 and therefore never flies.
            if (type != kButtonRewardTool)
                flies = topBar != nullptr && dropType != -1 && !(target == Vec2::ZERO);

            Node* icon = shown.icon;
            // The icon's position is relative to its row. It goes through world space into the
            // scene's space, because drops and floating amounts are added to the scene and so stay
            // when the button is removed.
            const Vec2 scenePosition =
                scene->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
            if (flies && hooks().createBonusDrop)
            {
                BonusDropInfo info;
                info.miDropType = dropType;
                info.miCount = amount;
                info.miParameter = reward.id;
                info.mfX = icon->getPositionX();
                info.mfY = icon->getPositionY();
                Node* drop = hooks().createBonusDrop(info, reward.unlimited != 0);
                if (drop != nullptr)
                {
                    drop->setAnchorPoint(Vec2(0.5f, 0.0f));
                    drop->setPosition(scenePosition);
                    scene->addChild(drop, kDropZOrder);
                    if (hooks().collectBonusDrop)
                        hooks().collectBonusDrop(drop);
                    lastDrop = drop;
                    // Grant is skipped for a reward that left as a drop, which carries the scaled
                    // amount in miCount. When no drop could be made, control falls through to the
                    // direct grant below, so the reward is not lost.
                    continue;
                }
            }
            if (hooks().createFloatingAmount)
            {
                const std::int32_t kind = type == kButtonRewardExperience ? 1 : type == kButtonRewardInfluence ? 2 : 0;
                if (Node* floating = hooks().createFloatingAmount(amount, kind))
                {
                    floating->setPosition(scenePosition);
                    scene->addChild(floating, kDropZOrder);
                }
            }
            Grant(reward, amount);
            // Without a drop to land on it, the bar learns of the reward here.
            if (topBar != nullptr && BonusDrop::TopBarCounters(dropType) != 0)
                TopBar::RefreshCurrent(BonusDrop::TopBarCounters(dropType), true);
        }
    }
    if (!mRewardsDeliveredCallback)
        return;
    // With drops under way, the callback is handed to the one created last. If nothing flew, or
    // the hook is not set, it runs at once with null.
    if (lastDrop != nullptr && hooks().setBonusDropFinished)
        hooks().setBonusDropFinished(lastDrop, mRewardsDeliveredCallback);
    else
        mRewardsDeliveredCallback(nullptr);
}

// Activates an item from code as if it had been pressed. The extra reference matters when the tree
// is the item's only owner: without it the item, and the callback stored in it, could be destroyed
// while that callback is still running.
void activateMenuItem(engine::MenuItem* item)
{
    if (item == nullptr)
        return;
    // The callback may remove the item from its tree.
    item->retain();
    item->activate();
    item->release();
}
