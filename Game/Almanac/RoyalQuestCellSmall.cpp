/*
 * Draws a quest that can be started and carries out the start. init creates the parts and measures
 * them for the smallest width that holds them, and LayOut places them for the current width, again
 * after each SetCellWidth. StartQuest checks the daily limit and the price, lets the queued server
 * steps go first, and then sends the request. The bookkeeping of an accepted start is left to
 * RoyalQuestsTab::HandleStartAnswer; the price, the closing of the popup and the event follow
 * here.
 */
#include "Almanac/RoyalQuestCellSmall.h"

#include "Almanac/RoyalQuestsTab.h"
#include "Config/ChallengeDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kPadding = 14.0f;
constexpr float kIconSide = 64.0f;

const char* boardIcon(int boardMode)
{
    switch (boardMode)
    {
    case 2: return "icon_mine.png";
    case 3: return "icon_sea.png";
    default: return "icon_farm.png";
    }
}

} // namespace

std::string RoyalQuestCellSmall::QuestName(const RoyalQuestDefinition* quest)
{
    // A null quest counts as mode 1, so the name is never empty for want of a definition. Modes
    // other than 2 and 3 share the first name, matching the default icon in boardIcon.
    const int mode = quest != nullptr ? quest->miBoardMode : 1;
    return LocalisationManager::Localised(mode == 2 ? "sq_quest_name_2" : mode == 3 ? "sq_quest_name_3" : "sq_quest_name_1");
}

std::string RoyalQuestCellSmall::QuestGoal(const RoyalQuestDefinition* quest, int progress)
{
    const ChallengeDefinition* challenge = quest != nullptr ? quest->mpChallenge : nullptr;
    if (challenge == nullptr)
        return std::string();
    std::string goal = LocalisationManager::Localised(challenge->msText) + " ";
    // Progress is capped at the target for display. With a target of 50, a progress of 20 reads
    // 20/50, one of 70 reads 50/50, and the default of -1 gives just 50.
    if (progress >= 0)
        goal += std::to_string(std::min(progress, challenge->miTargetAmount)) + "/";
    return goal + std::to_string(challenge->miTargetAmount);
}

RoyalQuestCellSmall* RoyalQuestCellSmall::create(RoyalQuestDefinition* quest)
{
    if (quest == nullptr)
        return nullptr;
    auto* cell = new RoyalQuestCellSmall();
    if (!cell->init(quest))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool RoyalQuestCellSmall::init(RoyalQuestDefinition* quest)
{
    if (!engine::Node::init())
        return false;
    mpQuest = quest;
    // The minimum width is provisional, as the texts are not measured yet; LayOut resizes the
    // panel at the end of init.
    mpPanel = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png",
                                   engine::Size(kMinWidth, kHeight));
    if (mpPanel != nullptr)
    {
        mpPanel->setAnchorPoint(engine::Vec2::ZERO);
        addChild(mpPanel);
    }
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(boardIcon(quest->miBoardMode)))
    {
        const float side = std::max(icon->getContentSize().width, icon->getContentSize().height);
        if (side > 0)
            icon->setScale(kIconSide / side);
        mpIcon = icon;
        addChild(icon, 1);
    }
    mpTitle = LocalisationManager::MakeLabel(QuestName(quest), 3, engine::TextHAlignment::LEFT, 0);
    mpTitle->setColor(engine::Color3B(97, 62, 34));
    addChild(mpTitle, 1);
    mpGoal = LocalisationManager::MakeLabel(QuestGoal(quest), 0, engine::TextHAlignment::LEFT, 0);
    mpGoal->setColor(engine::Color3B(99, 63, 39));
    addChild(mpGoal, 1);
    // A free quest has no price node, so mpPrice stays null and LayOut has to test for it.
    if (quest->miPrice > 0)
        if ((mpPrice = CreateSmallAmountWithCurrencyIcon(quest->miPrice, quest->miPriceCurrency)) != nullptr)
        {
            // The price's white reads on buttons; on the light card it takes the text colour.
            for (engine::Node* part : mpPrice->getChildren())
                if (auto* amount = dynamic_cast<engine::Label*>(part))
                    amount->setColor(engine::Color3B(99, 63, 39));
            addChild(mpPrice, 1);
        }
    mpMenu = engine::Menu::create();
    mpMenu->setPosition(engine::Vec2::ZERO);
    addChild(mpMenu, 2);
    mpStartButton = KVButton::create(2, "", LocalisationManager::Localised("sq_start_quest"),
                                     [this](engine::Ref*) { StartQuest(); }, 0);
    if (mpStartButton != nullptr)
        mpMenu->addChild(mpStartButton);
    const float buttonWidth = mpStartButton != nullptr ? mpStartButton->getContentSize().width : 0.0f;
    const float textWidth = std::max(mpTitle->getContentSize().width, mpGoal->getContentSize().width);
    // The fixed part is 3 * 14 + 64 + 14 = 120. A text of 180 and a button of 100 need 400, while
    // a text of 100 and a button of 80 need 300 and get the minimum of 360.
    mfWidth = std::max(kMinWidth, 3 * kPadding + kIconSide + textWidth + buttonWidth + kPadding);
    LayOut();
    return true;
}

void RoyalQuestCellSmall::SetCellWidth(float width)
{
    // The present width is the floor, so the cell can grow but not shrink: after 500, a call with
    // 400 leaves it at 500. As init starts mfWidth at the content's need, the texts and the button
    // keep their room.
    mfWidth = std::max(width, mfWidth);
    LayOut();
}

void RoyalQuestCellSmall::LayOut()
{
    setContentSize(engine::Size(mfWidth, kHeight));
    if (mpPanel != nullptr)
        mpPanel->SetSize(engine::Size(mfWidth, kHeight));
    if (mpIcon != nullptr)
        mpIcon->setPosition(engine::Vec2(kPadding + kIconSide / 2, kHeight / 2));
    const float textX = 2 * kPadding + kIconSide;
    // Name, goal and price from the top down.
    mpTitle->setAnchorPoint(engine::Vec2(0, 1));
    mpTitle->setPosition(engine::Vec2(textX, kHeight - 10));
    mpGoal->setAnchorPoint(engine::Vec2(0, 1));
    // Follows the title's real height. A title 24 high spans 90 down to 66, and the goal starts at
    // 64, leaving 2 between them.
    mpGoal->setPosition(engine::Vec2(textX, kHeight - 12 - mpTitle->getContentSize().height));
    if (mpPrice != nullptr)
    {
        mpPrice->setAnchorPoint(engine::Vec2(0, 0));
        mpPrice->setPosition(engine::Vec2(textX, 10));
    }
    if (mpStartButton != nullptr)
        mpStartButton->setPosition(
            engine::Vec2(mfWidth - kPadding - mpStartButton->getContentSize().width / 2, kHeight / 2));
}

void RoyalQuestCellSmall::SetMenuEnabled(bool enabled)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(enabled);
}

bool RoyalQuestCellSmall::CanPay(const RoyalQuestDefinition* quest)
{
    const Profile* profile = Profile::GetInstance();
    // A free quest can be started even without a profile; a price needs one that holds at least
    // that amount.
    return quest != nullptr && (quest->miPrice <= 0 ||
                                (profile != nullptr && profile->GetCurrencyAmount(quest->miPriceCurrency) >= quest->miPrice));
}

void RoyalQuestCellSmall::StartQuest()
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    // Tested before the price, so a player with no quest left today is not sent to get currency
    // that would not help.
    if (challenges == nullptr || !challenges->CanJoinMoreQuestsToday())
    {
        engine::log("RoyalQuestCellSmall::StartQuest: no royal quest left today");
        return;
    }
    if (!CanPay(mpQuest))
    {
        // mpQuest is not null here, because create refuses a null definition. CanPay can therefore
        // fail only over the price.
        if (auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene()))
            scene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(mpQuest->miPriceCurrency));
        return;
    }
    const std::string userId = challenges->GetRoyalQuestsUserID();
    const int definitionId = mpQuest->miId;
    const int price = mpQuest->miPrice;
    const int currency = mpQuest->miPriceCurrency;
    // Blocks a second press while the answer is awaited, which would otherwise send the same start
    // twice.
    SetMenuEnabled(false);
    // The cell may be gone by the answers: the callbacks hold only copies.
    RoyalQuestsTab::SynchroniseQueuedSteps([userId, definitionId, price, currency] {
        ServerManager::getInstance()->queryStartQuest(
            userId, definitionId, [userId, definitionId, price, currency](const ServerResponseData* answer) {
                // On a refusal this has already told the player, and returning here leaves the
                // price untaken.
                if (!RoyalQuestsTab::HandleStartAnswer(answer, userId, definitionId, RoyalQuestsTab::Calls::Default()))
                    return;
                Profile* profile = Profile::GetInstance();
                if (price > 0 && profile != nullptr && profile->SpendCurrency(currency, price))
                    TopBar::RefreshCurrent(0xFF, true);
                // The scene is looked up when the answer arrives, since another one may be running
                // by then.
                if (auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene()))
                    scene->ClosePopupOfType(KVPopupTypeChooseNewRoyalQuest);
                // The book under the popup lists the new quest.
                postEvent("MRWEventStartNewRoyalQuest", kMRWEventStartNewRoyalQuest, new MRWEventData<int>(definitionId));
            });
    });
}
