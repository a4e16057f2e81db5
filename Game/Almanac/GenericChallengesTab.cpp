/*
 * Shows the village's generic challenges below a row that offers to reroll them for a price. A
 * press goes through Reroll, which takes the payment and posts an event; the tab itself does not
 * change the challenges. On success the top bar is refreshed and the owner's callback runs, and
 * otherwise the scene is asked to offer more currency. The list is read once in init, so showing
 * new challenges takes a new page.
 */
#include "Almanac/GenericChallengesTab.h"

#include "Config/Config.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/VillageChallengeManager.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "text/Label.h"

#include <cmath>

namespace {

constexpr float kButtonRowHeight = 60.0f;

} // namespace

GenericChallengesTab* GenericChallengesTab::create(const engine::Size& size, KVScene* scene)
{
    auto* tab = new GenericChallengesTab();
    if (!tab->init(size, scene))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// Payment comes before the event, so a player who cannot pay triggers no reroll. A price of zero
// or less is free and skips the spending. False means that nothing was spent or posted.
bool GenericChallengesTab::Reroll(Profile* profile, const Config* config)
{
    if (profile == nullptr || config == nullptr)
        return false;
    const int price = config->miChallengeRerollPrice;
    const int currency = config->miChallengeRerollCurrency;
    if (price > 0 && !profile->SpendCurrency(currency, price))
        return false;
    postEvent("MRWEventRerollAllGenericChallenges", kMRWEventRerollAllGenericChallenges);
    return true;
}

// Rounds up, so a fraction costs a whole unit: amount 10 at rate 3 gives 3.33 and costs 4. A
// result of -1 means there is no usable rate; the negated comparison also catches NaN, which a
// test for rate <= 0 would let through.
int GenericChallengesTab::RunePrice(int amount, float rate)
{
    if (!(rate > 0.0f))
        return -1;
    return static_cast<int>(std::ceil(static_cast<double>(amount) / static_cast<double>(rate)));
}

bool GenericChallengesTab::init(const engine::Size& size, KVScene* scene)
{
    if (!initChallengesPage(size, "alm_generic_challenges_h", scene))
        return false;
    // Added before the challenges so that its row comes first.
    AddRerollButton();
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const VillageChallengeManager* village = challenges != nullptr ? challenges->GetVillageManager() : nullptr;
    // Without a manager an empty list is passed, which brings up the empty text. The empty braces
    // mean that the cells get no decoration.
    AddChallengeRows(village != nullptr ? village->GetGenericShown() : VillageChallengeManager::List(), {},
                     "alm_none_yet");
    return true;
}

void GenericChallengesTab::AddRerollButton()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    engine::Menu* menu = nullptr;
    engine::Node* row = CreateButtonRow(kButtonRowHeight, &menu);
    engine::Node* price = CreateAmountWithCurrencyIcon(config->miChallengeRerollPrice, config->miChallengeRerollCurrency);
    // The price is built twice because a node can have only one parent, and the button takes two
    // contents.
    if (price != nullptr)
        mpRerollButton = KVButton::createWithContent(2, price, CreateAmountWithCurrencyIcon(
                                                                   config->miChallengeRerollPrice,
                                                                   config->miChallengeRerollCurrency),
                                                     [this](engine::Ref*) { OnRerollPressed(); }, 0);
    if (mpRerollButton == nullptr)
        return;
    engine::Label* label = LocalisationManager::MakeLabel(LocalisationManager::Localised("alm_reroll"), 3,
                                                          engine::TextHAlignment::RIGHT, 0);
    label->setColor(engine::Color3B(87, 58, 36));
    const float buttonWidth = mpRerollButton->getContentSize().width;
    const float total = label->getContentSize().width + 12 + buttonWidth;
    // Centres label, gap and button as one group. In a row 400 wide, a label of 80 and a button of
    // 100 make 192, so the label starts at 104 and the button's centre is at 104 + 192 - 50 = 246.
    const float left = (GetRowWidth() - total) / 2;
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(left, kButtonRowHeight / 2));
    row->addChild(label);
    mpRerollButton->setPosition(engine::Vec2(left + total - buttonWidth / 2, kButtonRowHeight / 2));
    menu->addChild(mpRerollButton);
    // The row joins the page only once the button exists, so a missing button leaves no empty row.
    AddRow(row);
}

void GenericChallengesTab::OnRerollPressed()
{
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (Reroll(profile, config))
    {
        TopBar::RefreshCurrent(0xFF, true);
        // The callback comes last, after the payment and the refreshed top bar, and no member is
        // used after it.
        if (mOnRerolled)
            mOnRerolled();
        return;
    }
    if (mpScene != nullptr && config != nullptr)
        mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(config->miChallengeRerollCurrency));
}
