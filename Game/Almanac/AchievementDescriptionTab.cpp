/*
 * Builds one list record for an achievement or badge and runs the collection of its reward.
 * create() either makes the parts at once or leaves them to Build(), which the page or the getters
 * call later. A press of the button goes through OnRewardCollected() to the static
 * CollectReward(), which marks, saves and announces the reward; a refresh event then asks the book
 * to relist. Records hold no pointers to each other: they find their siblings through the parent
 * node's children, and mbCollecting tells them that one of them is waiting for its reward.
 */
#include "Almanac/AchievementDescriptionTab.h"

#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScale9Node.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <string>

namespace {

const engine::Color3B kNameColour(97, 62, 34);
const engine::Color3B kTextColour(87, 58, 36);
constexpr float kTrophySize = 56.0f;
constexpr float kButtonWidth = 96.0f;

} // namespace

AchievementDescriptionTab* AchievementDescriptionTab::create(AchievementDefinition* achievement, float width,
                                                             bool deferred)
{
    if (achievement == nullptr)
        return nullptr;
    auto* tab = new AchievementDescriptionTab();
    if (!tab->init(achievement, width) || (!deferred && !tab->Build()))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool AchievementDescriptionTab::CollectReward(AchievementDefinition* achievement,
                                              const std::function<void()>& saveProfile)
{
    if (achievement == nullptr)
    {
        engine::log("AchievementDescriptionTab::CollectReward: no achievement");
        return false;
    }
    // A repeated press ends here, so one reward is saved and announced once.
    if (!achievement->IsDone() || achievement->IsRewardTaken())
        return false;
    // Set before the save and the events, so that the saved profile and the listeners both see the
    // reward as taken.
    achievement->mbRewardTaken = true;
    if (saveProfile)
        saveProfile();
    if (achievement->IsBadge())
        postEvent("MRWEventBadgeRewardCollected", kMRWEventBadgerRewardCollected,
                  new MRWEventData<AchievementDefinition*>(achievement));
    else
        postEvent("MRWEventAchievementRewardCollected", kMRWEventAchievementRewardTaken);
    return true;
}

void AchievementDescriptionTab::SaveProfile()
{
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
}

bool AchievementDescriptionTab::init(AchievementDefinition* achievement, float width)
{
    if (!engine::Node::init())
        return false;
    mpAchievement = achievement;
    mfWidth = width;
    setContentSize(engine::Size(width, kHeight));
    return true;
}

bool AchievementDescriptionTab::Build()
{
    if (mbBuilt)
        return false;
    // Raised before the parts are made, so that a call back into Build() from one of the steps
    // below ends at the guard above.
    mbBuilt = true;
    const float width = mfWidth;
    AchievementDefinition* achievement = mpAchievement;
    if (KVScale9Node* card = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png",
                                                  engine::Size(width, kHeight)))
    {
        card->setAnchorPoint(engine::Vec2::ZERO);
        addChild(card);
    }
    // A tier off the table has no trophy (and the definition's own name for it would stop the game).
    const bool knownTier = achievement->miTrophyTier >= 1 && achievement->miTrophyTier <= 6;
    if (engine::Sprite* trophy = knownTier ? engine::Sprite::createWithSpriteFrameName(achievement->GetFilename()) : nullptr)
    {
        const float side = std::max(trophy->getContentSize().width, trophy->getContentSize().height);
        // The longer side is fitted to 56 and small art is never enlarged: a side of 112 gives a
        // scale of 0.5, a side of 40 stays at 1. A side of 0 is skipped, since it would divide by
        // zero.
        if (side > 0)
            trophy->setScale(std::min(1.0f, kTrophySize / side));
        trophy->setPosition(engine::Vec2(12 + kTrophySize / 2, kHeight / 2));
        if (!achievement->IsDone())
            trophy->setOpacity(110);
        addChild(trophy, 1);
    }
    mpMenu = engine::Menu::create();
    mpMenu->setPosition(engine::Vec2::ZERO);
    addChild(mpMenu, 3);
    AddRewardOrState(width);
    AddTexts(width);
    // OnRewardCollected() can disable only the buttons that exist at that moment; a deferred
    // record built after the press catches up here.
    if (IsSiblingCollecting())
        DisableReward();
    return true;
}

// Before the parts exist the answer comes from the definition, with the same sibling test that
// Build() applies, so asking does not defeat the deferral.
bool AchievementDescriptionTab::IsRewardWaiting() const
{
    if (mbBuilt)
        return mpRewardButton != nullptr && mpRewardButton->isEnabled();
    return mpAchievement->IsDone() && !mpAchievement->IsRewardTaken() && !IsSiblingCollecting();
}

KVButton* AchievementDescriptionTab::GetRewardButton() const
{
    // Building changes the record, so const is cast away: the first call may add children.
    const_cast<AchievementDescriptionTab*>(this)->Build();
    return mpRewardButton;
}

engine::Menu* AchievementDescriptionTab::GetMenu() const
{
    const_cast<AchievementDescriptionTab*>(this)->Build();
    return mpMenu;
}

// Nothing lowers mbCollecting once a press has raised it, so the hold lasts until the list is made
// anew with fresh records.
bool AchievementDescriptionTab::IsSiblingCollecting() const
{
    if (getParent() == nullptr)
        return false;
    for (engine::Node* sibling : getParent()->getChildren())
        if (auto* record = dynamic_cast<AchievementDescriptionTab*>(sibling))
            if (record != this && record->mbCollecting)
                return true;
    return false;
}

void AchievementDescriptionTab::AddTexts(float width)
{
    // For a width of 350 the texts start at 80 and get 258 while the achievement is open (350 - 80
    // - 12), or 158 once it is done (350 - 80 - 112). The button, centred at 292, then starts at
    // 244, just past the texts' end at 238.
    const float left = 24 + kTrophySize;
    // The texts keep clear of the reward button or the check mark.
    const float textWidth = width - left - (mpAchievement->IsDone() ? kButtonWidth + 16 : 12);
    // The name keeps one line, shrunk to fit: a second line pushed the description out of the cell.
    engine::Label* name = LocalisationManager::MakeLabel(LocalisationManager::Localised(mpAchievement->msNameKey), 3,
                                                         engine::TextHAlignment::LEFT, 0);
    // A name 316 wide in a space of 158 is scaled to 0.5. The test for a positive space keeps a
    // very narrow record from a zero or negative scale.
    if (name->getContentSize().width > textWidth && textWidth > 0)
        name->setScale(textWidth / name->getContentSize().width);
    name->setColor(kNameColour);
    name->setAnchorPoint(engine::Vec2(0, 1));
    name->setPosition(engine::Vec2(left, kHeight - 12));
    addChild(name, 1);

    std::string text = LocalisationManager::Localised(mpAchievement->msDescriptionKey);
    // Progress is shown only for an open achievement with a target, and is capped at it: 3 of 10
    // reads (3/10), and a value of 12 would read (10/10).
    if (!mpAchievement->IsDone() && mpAchievement->miTargetValue > 0)
        text += " (" + std::to_string(std::min(mpAchievement->miValue, mpAchievement->miTargetValue)) + "/" +
                std::to_string(mpAchievement->miTargetValue) + ")";
    engine::Label* description = LocalisationManager::MakeLabel(text, 0, engine::TextHAlignment::LEFT,
                                                                static_cast<unsigned int>(textWidth));
    description->setColor(kTextColour);
    description->setAnchorPoint(engine::Vec2(0, 1));
    // Starts below the name as drawn, not as measured: a name 30 high at scale 0.5 takes 15, so
    // the top is at 100 - 14 - 15 = 71.
    description->setPosition(engine::Vec2(left, kHeight - 14 - name->getContentSize().height * name->getScaleY()));
    addChild(description, 1);
}

void AchievementDescriptionTab::AddRewardOrState(float width)
{
    if (!mpAchievement->IsDone())
        return;
    if (mpAchievement->IsRewardTaken())
    {
        if (engine::Sprite* check = engine::Sprite::createWithSpriteFrameName("gui_almanac_check_sign.png"))
        {
            check->setPosition(engine::Vec2(width - kButtonWidth / 2 - 10, kHeight / 2));
            addChild(check, 1);
        }
        return;
    }
    const KVButton::Callback collect = [this](engine::Ref*) { OnRewardCollected(); };
    // A reward of nothing (the pack's rows name tool 0, amount 0) is still collected, by a plain claim.
    if (mpAchievement->maiTriple[2] > 0)
    {
        // Light figures: dark ones are lost on the blue button.
        auto* rewards = KVRewardButton::createWithAchievement(2, mpAchievement, collect, false, kButtonWidth, 1.0f);
        // The reward lands after the record is saved as taken: what it paid is saved once it is
        // in, and the open book relists its records then, this one taken.
        if (rewards != nullptr)
            rewards->SetRewardsDeliveredCallback([save = mSaveProfile](engine::Ref*) {
                // This uses a copy of the save and not the record, so it also works if the record
                // is gone when the reward lands. A replacement for mSaveProfile must be set before
                // Build() to take effect here.
                if (save)
                    save();
                postEvent("RefreshAchievements", kMRWEventRefreshAchievements);
            });
        mpRewardButton = rewards;
    }
    else
        mpRewardButton = KVButton::createWithContent(
            2, LocalisationManager::MakeLabel(LocalisationManager::Localised("dailyreward_claim"), 3,
                                              engine::TextHAlignment::CENTER, 0),
            LocalisationManager::MakeLabel(LocalisationManager::Localised("dailyreward_claim"), 3,
                                           engine::TextHAlignment::CENTER, 0),
            collect, kButtonWidth);
    if (mpRewardButton == nullptr)
        return;
    mpRewardButton->setPosition(engine::Vec2(width - kButtonWidth / 2 - 10, kHeight / 2));
    mpMenu->addChild(mpRewardButton);
}

void AchievementDescriptionTab::OnRewardCollected()
{
    // This is the gate: when the reward is refused, no button is disabled and no refresh is
    // posted.
    if (!CollectReward(mpAchievement, mSaveProfile))
        return;
    mbCollecting = true;
    // A KVRewardButton posts the refresh through its delivered callback, so only the plain claim
    // posts it below; posting for both would relist before the reward is in.
    const bool flies = dynamic_cast<KVRewardButton*>(mpRewardButton) != nullptr;
    // The records are relisted once this reward is in: until then the others wait, so that a tap
    // does not land on a record about to move.
    if (getParent() != nullptr)
        for (engine::Node* sibling : getParent()->getChildren())
            if (auto* record = dynamic_cast<AchievementDescriptionTab*>(sibling))
                if (record != this && record->mpRewardButton != nullptr)
                    record->mpRewardButton->setEnabled(false);
    DisableReward();
    // A claim of nothing has nothing in flight: the book relists at once.
    if (!flies)
        postEvent("RefreshAchievements", kMRWEventRefreshAchievements);
}

void AchievementDescriptionTab::DisableReward()
{
    if (auto* rewards = dynamic_cast<KVRewardButton*>(mpRewardButton))
        rewards->SetButtonEnabled(false);
    else if (mpRewardButton != nullptr)
        mpRewardButton->setEnabled(false);
}

void AchievementDescriptionTab::SetHighlighted(bool highlighted)
{
    // Without this, a repeated call would add a second tile, and clearing a page's highlights
    // would build every deferred record on it.
    if (highlighted == mbHighlighted)
        return;
    mbHighlighted = highlighted;
    // Over the card, which must be there first.
    Build();
    if (!highlighted)
    {
        if (mpHighlight != nullptr)
            mpHighlight->removeFromParentAndCleanup(true);
        mpHighlight = nullptr;
        return;
    }
    mpHighlight = KVScale9Node::create("tile_border_19.png", "tile_border_20.png", "tile_border_21.png",
                                       getContentSize());
    if (mpHighlight != nullptr)
    {
        mpHighlight->setAnchorPoint(engine::Vec2::ZERO);
        // Over the card, under the trophy and the texts, which the tile would cover.
        addChild(mpHighlight, 0);
    }
}
