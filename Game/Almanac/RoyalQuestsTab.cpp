#include "Almanac/RoyalQuestsTab.h"

#include "Config/Config.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestData.h"
#include "Online/ServerQuestParticipantData.h"
#include "Online/ServerResponseData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "text/Label.h"

namespace {

constexpr float kRowHeight = 64.0f;
constexpr int kNewRoyalQuestPopup = 33;
constexpr int kConfirmationPopup = 20;
constexpr int kRunesRefresh = 32;
constexpr int kStartPointerTag = 156;
const engine::Color3B kTextColour(87, 58, 36);

engine::Label* pageLabel(const std::string& text, float width)
{
    engine::Label* label = LocalisationManager::MakeLabel(text, 2, engine::TextHAlignment::LEFT,
                                                          static_cast<unsigned int>(width));
    label->setColor(kTextColour);
    return label;
}

engine::Node* buttonRow(float width, engine::Menu** menu)
{
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(width, kRowHeight));
    *menu = engine::Menu::create();
    (*menu)->setPosition(engine::Vec2::ZERO);
    row->addChild(*menu);
    return row;
}

} // namespace

RoyalQuestsTab::Calls RoyalQuestsTab::Calls::Default()
{
    Calls calls;
    calls.addQuestJoinedToday = [] {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->AddQuestJoinedToday();
    };
    calls.saveRoyalQuests = [] {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->SaveRoyalQuests();
    };
    calls.onQuestStarted = [](const std::string& userId, const ServerQuestData* quest) {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->OnQuestStarted(userId, quest);
    };
    calls.onQuestJoined = [](const std::string& userId, const ServerQuestData* quest) {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->OnQuestJoined(userId, quest);
    };
    calls.rerollQuestsToBeStarted = [](int count) {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->RerollQuestsToBeStarted(count);
    };
    calls.pruneSeenQuests = [] {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->PruneSeenQuests();
    };
    // Answers come late: the scene running then shows it.
    calls.showNotAvailable = [] {
        auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
        if (scene == nullptr)
            return;
        scene->TryToAddPopup(kConfirmationPopup,
                             new ConfirmationPopupData(LocalisationManager::Localised("sq_warning"),
                                                       LocalisationManager::Localised("sq_quest_not_available"), {}, {},
                                                       LocalisationManager::Localised("ok_button"), true, ""),
                             true);
    };
    return calls;
}

RoyalQuestsTab::Offer RoyalQuestsTab::ChooseOffer(int joinedToday, int perDay, bool boughtToday, int runes,
                                                  int buyMorePrice)
{
    if (joinedToday < perDay)
        return Offer::kStart;
    if (boughtToday)
        return Offer::kNothing;
    return runes >= buyMorePrice ? Offer::kBuyMore : Offer::kMoreRunes;
}

bool RoyalQuestsTab::HandleStartAnswer(const ServerResponseData* answer, const std::string& userId,
                                       std::int32_t definitionId, const Calls& calls)
{
    if (answer == nullptr || answer->code != 200 || answer->QuestID.empty())
    {
        engine::log("RoyalQuestsTab::HandleStartAnswer: quest %d not started (code %d)", definitionId,
                    answer != nullptr ? answer->code : -1);
        if (calls.showNotAvailable)
            calls.showNotAvailable();
        return false;
    }
    ServerQuestData quest;
    quest.QuestID = answer->QuestID;
    quest.QuestDefinitionID = definitionId;
    quest.QuestState = 1;
    quest.Participants.emplace_back(userId, true, 0, false, false);
    calls.addQuestJoinedToday();
    calls.saveRoyalQuests();
    calls.onQuestStarted(userId, &quest);
    calls.rerollQuestsToBeStarted(3);
    calls.pruneSeenQuests();
    return true;
}

bool RoyalQuestsTab::HandleJoinAnswer(const ServerResponseData* answer, const std::string& userId,
                                      const ServerQuestData& quest, const Calls& calls)
{
    if (answer == nullptr || answer->code != 200)
    {
        engine::log("RoyalQuestsTab::HandleJoinAnswer: quest %s not joined (code %d)", quest.QuestID.c_str(),
                    answer != nullptr ? answer->code : -1);
        if (calls.showNotAvailable)
            calls.showNotAvailable();
        return false;
    }
    ServerQuestData joined = quest;
    joined.AddParticipantIfMissing(ServerQuestParticipantData(userId, false, 0, false, false));
    calls.addQuestJoinedToday();
    calls.saveRoyalQuests();
    calls.onQuestJoined(userId, &joined);
    calls.pruneSeenQuests();
    return true;
}

bool RoyalQuestsTab::BuyMoreQuests()
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    Profile* profile = Profile::GetInstance();
    if (challenges == nullptr || profile == nullptr)
        return false;
    const Offer offer = ChooseOffer(challenges->GetQuestsJoinedDailyCount(), challenges->GetMaxQuestsJoinedDaily(),
                                    !challenges->CanBuyMoreQuestsPerDay(), profile->GetCurrencyAmount(kCurrencyRunes),
                                    challenges->GetBuyMoreQuestsCost());
    if (offer != Offer::kBuyMore || !profile->SpendCurrency(kCurrencyRunes, challenges->GetBuyMoreQuestsCost()))
        return false;
    challenges->BuyMoreQuestsPerDay();
    challenges->SaveRoyalQuests();
    return true;
}

RoyalQuestsTab* RoyalQuestsTab::create(const engine::Size& size, KVScene* scene)
{
    auto* tab = new RoyalQuestsTab();
    if (!tab->init(size, scene))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool RoyalQuestsTab::init(const engine::Size& size, KVScene* scene)
{
    if (!initPage(size, LocalisationManager::Localised("sq_royal_quests_h")))
        return false;
    mpScene = scene;
    AddOfferRow();
    AddQuestRows();
    return true;
}

void RoyalQuestsTab::AddOfferRow()
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const Profile* profile = Profile::GetInstance();
    if (challenges == nullptr || profile == nullptr)
        return;
    const int perDay = challenges->GetMaxQuestsJoinedDaily();
    const int joined = challenges->GetQuestsJoinedDailyCount();
    meOffer = ChooseOffer(joined, perDay, !challenges->CanBuyMoreQuestsPerDay(),
                          profile->GetCurrencyAmount(kCurrencyRunes), challenges->GetBuyMoreQuestsCost());
    engine::Menu* menu = nullptr;
    engine::Node* row = buttonRow(GetRowWidth(), &menu);
    engine::Label* left = pageLabel(LocalisationManager::Localised("sq_quests_left") + " " +
                                        std::to_string(std::max(0, perDay - joined)),
                                    GetRowWidth() / 2);
    left->setAnchorPoint(engine::Vec2(0, 0.5f));
    left->setPosition(engine::Vec2(8, kRowHeight / 2));
    row->addChild(left);
    KVButton* button = nullptr;
    const KVButton::Callback pressed = [this](engine::Ref*) { OnOfferPressed(); };
    switch (meOffer)
    {
    case Offer::kStart:
        button = KVButton::create(2, "", LocalisationManager::Localised("sq_start_quest"), pressed, 0);
        break;
    case Offer::kBuyMore:
        button = KVButton::createWithContent(2, CreateSmallAmountWithCurrencyIcon(challenges->GetBuyMoreQuestsCost(), 2),
                                             CreateSmallAmountWithCurrencyIcon(challenges->GetBuyMoreQuestsCost(), 2),
                                             pressed, 0);
        break;
    case Offer::kMoreRunes:
        button = KVButton::create(2, "", LocalisationManager::Localised("sq_more_runes"), pressed, 0);
        break;
    case Offer::kNothing:
        break;
    }
    if (button != nullptr)
    {
        button->setPosition(engine::Vec2(GetRowWidth() - 8 - button->getContentSize().width / 2, kRowHeight / 2));
        menu->addChild(button);
        mpOfferButton = button;
    }
    AddRow(row);
}

void RoyalQuestsTab::AddQuestRows()
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const std::vector<ServerQuestData>* quests = challenges != nullptr ? challenges->GetVisibleQuests() : nullptr;
    const std::string userId = challenges != nullptr ? challenges->GetRoyalQuestsUserID() : std::string();
    if (quests == nullptr || quests->empty())
    {
        AddEmptyText(LocalisationManager::Localised("alm_none_yet"));
        return;
    }
    for (const ServerQuestData& quest : *quests)
    {
        if (quest.QuestID.empty())
            continue;
        engine::Menu* menu = nullptr;
        engine::Node* row = buttonRow(GetRowWidth(), &menu);
        const std::string progress = std::to_string(quest.GetTotalProgress());
        engine::Label* label = pageLabel(quest.GetOwnerUserID() + " " + progress, GetRowWidth() * 0.6f);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(engine::Vec2(8, kRowHeight / 2));
        row->addChild(label);
        if (quest.CanJoin(userId) && meOffer == Offer::kStart)
        {
            const ServerQuestData copy = quest;
            if (KVButton* join = KVButton::create(2, "", LocalisationManager::Localised("sq_join_quest"),
                                                  [this, copy](engine::Ref*) { Join(copy); }, 0))
            {
                join->setPosition(engine::Vec2(GetRowWidth() - 8 - join->getContentSize().width / 2, kRowHeight / 2));
                menu->addChild(join);
            }
        }
        AddRow(row);
    }
}

void RoyalQuestsTab::OnOfferPressed()
{
    switch (meOffer)
    {
    case Offer::kStart:
        if (mpScene != nullptr)
            mpScene->TryToAddPopup(kNewRoyalQuestPopup, nullptr, false);
        return;
    case Offer::kBuyMore:
        if (BuyMoreQuests())
        {
            TopBar::RefreshCurrent(kRunesRefresh, true);
            if (mOnChanged)
                mOnChanged();
        }
        return;
    case Offer::kMoreRunes:
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(kCurrencyRunes);
        return;
    case Offer::kNothing:
        return;
    }
}

void RoyalQuestsTab::Join(const ServerQuestData& quest)
{
    ServerManager* server = ServerManager::getInstance();
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (server == nullptr || challenges == nullptr)
        return;
    const std::string userId = challenges->GetRoyalQuestsUserID();
    // The tab may be gone when the answer comes: the callback holds only copies.
    server->queryJoinQuest(userId, quest.QuestID, [userId, quest](const ServerResponseData* answer) {
        HandleJoinAnswer(answer, userId, quest, Calls::Default());
    });
}

void RoyalQuestsTab::SetStartPointer(bool shown)
{
    if (mpOfferButton == nullptr)
        return;
    if (engine::Node* pointer = mpOfferButton->getChildByTag(kStartPointerTag))
        pointer->removeFromParentAndCleanup(true);
    if (!shown)
        return;
    if (FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0.0f))
    {
        pointer->setPosition(engine::Vec2(mpOfferButton->getContentSize().width / 2,
                                          mpOfferButton->getContentSize().height / 2));
        mpOfferButton->addChild(pointer, 20, kStartPointerTag);
    }
}
