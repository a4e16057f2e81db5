/*
 * Lists the caravan's challenges and sells an immediate finish for runes. FinishPrice decides both
 * whether a row gets a button and what a press costs, and a negative price means there is nothing
 * to sell. A press goes through FinishChallenge, which takes the payment and posts the event, and
 * then refreshes the top bar and calls mOnChanged.
 */
#include "Almanac/CaravanChallengesInstructionsTab.h"

#include "Almanac/GenericChallengesTab.h"
#include "Almanac/StoryChallengeCell.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "scene/Menu.h"

#include <algorithm>

namespace {

constexpr int kRunesRefresh = 32;

} // namespace

CaravanChallengesInstructionsTab* CaravanChallengesInstructionsTab::create(const engine::Size& size, KVScene* scene)
{
    auto* tab = new CaravanChallengesInstructionsTab();
    if (!tab->init(size, scene))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

int CaravanChallengesInstructionsTab::FinishPrice(const ChallengeDefinition* challenge)
{
    const Config* config = Config::GetInstance();
    if (challenge == nullptr || challenge->mbCompleted || config == nullptr)
        return -1;
    // At least one unit is charged while the challenge is not marked completed: target 10 with
    // progress 7 prices 3 units, and progress 12 still prices 1.
    const int remaining = std::max(1, challenge->miTargetAmount - challenge->miProgress);
    return GenericChallengesTab::RunePrice(remaining, config->mfRuneExchangeRate);
}

bool CaravanChallengesInstructionsTab::FinishChallenge(Profile* profile, ChallengeDefinition* challenge)
{
    // Worked out again at the press, so the charge follows current progress even if the button was
    // drawn with an earlier price.
    const int price = FinishPrice(challenge);
    // SpendCurrency stands last in the chain, so no runes are taken when the profile or the price
    // is missing.
    if (profile == nullptr || price < 0 || !profile->SpendCurrency(kCurrencyRunes, price))
        return false;
    // The challenge is not marked completed here; the event carries it to the listeners.
    postEvent("force caravan challenge finish", kMRWEventForceCaravanChallengeFinish,
              new MRWEventData<ChallengeDefinition*>(challenge));
    return true;
}

bool CaravanChallengesInstructionsTab::init(const engine::Size& size, KVScene* scene)
{
    if (!initChallengesPage(size, "alm_story_challenges_h", scene))
        return false;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const CaravanChallengeManager* caravan = challenges != nullptr ? challenges->GetCaravanManager() : nullptr;
    const CaravanChallengeManager::List* list = caravan != nullptr ? caravan->GetChallengeList(0, -1) : nullptr;
    // A missing manager, caravan or list becomes an empty list, so the page is still built.
    AddChallengeRows(list != nullptr ? *list : CaravanChallengeManager::List(),
                     [this](StoryChallengeCell* cell, ChallengeDefinition* challenge) { AddFinishButton(cell, challenge); },
                     "alm_no_caravan");
    return true;
}

void CaravanChallengesInstructionsTab::AddFinishButton(StoryChallengeCell* cell, ChallengeDefinition* challenge)
{
    const int price = FinishPrice(challenge);
    if (cell == nullptr || price < 0)
        return;
    // The price content is made twice because a node can have only one parent. The callback keeps
    // a raw pointer, so the challenge must live as long as the button can be pressed.
    KVButton* button = KVButton::createWithContent(
        2, CreateSmallAmountWithCurrencyIcon(price, kCurrencyRunes), CreateSmallAmountWithCurrencyIcon(price, kCurrencyRunes),
        [this, challenge](engine::Ref*) { OnFinishPressed(challenge); }, 0);
    if (button == nullptr)
        return;
    const engine::Size size = cell->getContentSize();
    // Places the button's centre 14 in from the right and lower edges: a 100 by 40 button in a
    // cell 400 wide goes to (336, 34).
    button->setPosition(engine::Vec2(size.width - 14 - button->getContentSize().width / 2,
                                     14 + button->getContentSize().height / 2));
    cell->GetMenu()->addChild(button);
}

void CaravanChallengesInstructionsTab::OnFinishPressed(ChallengeDefinition* challenge)
{
    if (FinishChallenge(Profile::GetInstance(), challenge))
    {
        TopBar::RefreshCurrent(kRunesRefresh, true);
        // Called last, with no member read afterwards, since the handler may rebuild the page.
        if (mOnChanged)
            mOnChanged();
        return;
    }
    // A failed finish that still has a price leads to the offer of more runes; a challenge
    // completed in the meantime prices at -1 and opens nothing.
    if (mpScene != nullptr && FinishPrice(challenge) >= 0)
        mpScene->ShowPopupForMoreCurrency(kCurrencyRunes);
}
