/*
 * Shows the day's quest allowance and the visible royal quests, and handles starting, joining,
 * collecting, abandoning and playing them. init draws the offer row first, because the choice it
 * stores in meOffer also decides whether the quest rows may offer a join. What to offer is decided
 * by static functions that work from their arguments, and the actions call them again before they
 * change anything. The bookkeeping goes through a Calls table, which Default connects to the live
 * managers. Starts and joins wait for the server, so their handlers are static and do not depend
 * on the tab still existing.
 */
#include "Almanac/RoyalQuestsTab.h"

#include "Almanac/RoyalQuestCellSmall.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/LocalisationManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestData.h"
#include "Online/ServerQuestParticipantData.h"
#include "Online/ServerResponseData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestProgress.h"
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
// A quest's row holds its name over its goal, progress and players.
constexpr float kQuestRowHeight = 84.0f;
constexpr int kRunesRefresh = 32;
// Lets SetStartPointer find the finger it added earlier without keeping a pointer to it.
constexpr int kStartPointerTag = 156;
const engine::Color3B kTextColour(87, 58, 36);

engine::Label* pageLabel(const std::string& text, float width)
{
    engine::Label* label = LocalisationManager::MakeLabel(text, 2, engine::TextHAlignment::LEFT,
                                                          static_cast<unsigned int>(width));
    label->setColor(kTextColour);
    return label;
}

// A row's text from its left edge to `right`, where its buttons begin: it wraps in that room, and
// shrinks when the lines are taller than the row.
engine::Label* rowText(const std::string& text, float right, float height = kRowHeight)
{
    // The room stays at least 40 however much width the buttons take, so the label always gets a
    // positive wrapping width.
    const float room = std::max(right - 8, 40.0f);
    engine::Label* label = pageLabel(text, room);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(8, height / 2));
    const engine::Size size = label->getContentSize();
    // The tighter of the two fits wins, and text that fits keeps scale 1. In a row 84 high, a
    // label of 300 by 100 in a room of 300 gets 80 / 100 = 0.8. The anchor at the left middle
    // keeps the shrunken text at the left edge and vertically centred.
    const float fit = std::min(size.width > room ? room / size.width : 1.0f,
                               size.height > height - 4 ? (height - 4) / size.height : 1.0f);
    label->setScale(fit);
    return label;
}

// The name the owner's kingdom record gives; a server id means nothing to the player.
std::string ownerName(const ServerQuestData& quest)
{
    // The first participant marked as owner decides, with KingdomName standing in for an empty
    // Name. If the result is empty, questText leaves out the brackets.
    for (const ServerQuestParticipantData& participant : quest.Participants)
        if (participant.IsOwner)
            return !participant.KingdomData.Name.empty() ? participant.KingdomData.Name
                                                         : participant.KingdomData.KingdomName;
    return std::string();
}

void ShowWarning(const char* textKey)
{
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr)
        return;
    scene->TryToAddPopup(KVPopupTypeConfirmation,
                         new ConfirmationPopupData(LocalisationManager::Localised("sq_warning"),
                                                   LocalisationManager::Localised(textKey), {}, {},
                                                   LocalisationManager::Localised("ok_button"), true, ""),
                         true);
}

// Name and owner over the goal with its progress, the players, and whether the player's turn is
// played.
std::string questText(const ServerQuestData& quest, const std::string& userId)
{
    const Config* config = Config::GetInstance();
    // May be null for a quest the configuration does not know. QuestName then gives the name for
    // mode 1 and QuestGoal gives an empty text, which is replaced below by the bare progress.
    const RoyalQuestDefinition* definition =
        config != nullptr ? config->GetRoyalQuestDefinition(quest.QuestDefinitionID) : nullptr;
    std::string text = RoyalQuestCellSmall::QuestName(definition);
    const std::string owner = ownerName(quest);
    if (!owner.empty())
        text += " (" + owner + ")";
    std::string goal = RoyalQuestCellSmall::QuestGoal(definition, quest.GetTotalProgress());
    if (goal.empty())
        goal = std::to_string(quest.GetTotalProgress());
    text += "\n" + goal + "  " + LocalisationManager::Localised("sq_players") + " " +
            std::to_string(quest.Participants.size()) + "/" + std::to_string(ServerQuestData::kMaxParticipants);
    const ServerQuestParticipantData* player = quest.FindParticipant(userId);
    // Shown while the quest still runs but the player's own turn has been reported, which is also
    // when OffersPlay stops giving a play button.
    if (player != nullptr && player->ProgressUpdated && !quest.IsOver())
        text += "\n" + LocalisationManager::Localised("sq_played_waiting");
    return text;
}

// The server's refusal says the quest is gone; no answer, or the refusal of a player the server
// never logged in, says nothing about the quest.
void ShowRefusal(const ServerResponseData* answer, const RoyalQuestsTab::Calls& calls)
{
    // An empty serverLoggedIn counts every answer as a refusal by the server. The show functions
    // may be empty too, unlike the bookkeeping ones, which the handlers call without a test.
    const bool reached = answer != nullptr && (!calls.serverLoggedIn || calls.serverLoggedIn());
    const std::function<void()>& show = reached ? calls.showNotAvailable : calls.showServerUnreachable;
    if (show)
        show();
}

} // namespace

RoyalQuestsTab::Calls RoyalQuestsTab::Calls::Default()
{
    // The functions capture nothing and look their manager up when they run. The table can
    // therefore be used by a late answer, and a manager that is gone by then turns the step into
    // nothing.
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
    calls.showNotAvailable = [] { ShowWarning("sq_quest_not_available"); };
    calls.serverLoggedIn = [] {
        const ServerManager* server = ServerManager::getInstance();
        // Without a server manager, or before the login, this is false, and a failed answer is
        // then shown as an unreachable server and not as a missing quest.
        return server != nullptr && server->mbAuthenticated;
    };
    calls.showServerUnreachable = [] { ShowWarning("sq_server_unreachable"); };
    calls.onQuestRewardCollected = [](const std::string& userId, const ServerQuestData* quest) {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->OnQuestRewardCollected(userId, quest);
    };
    calls.grantReward = [](const ServerQuestData* quest) {
        const Config* config = Config::GetInstance();
        const RoyalQuestDefinition* definition =
            config != nullptr ? config->GetRoyalQuestDefinition(quest->QuestDefinitionID) : nullptr;
        Profile* profile = Profile::GetInstance();
        if (profile == nullptr)
            return;
        // RewardsOf checks the state and the target itself, so an unknown definition or a missed
        // target grants nothing.
        for (const auto& [kind, amount] : RewardsOf(*quest, definition != nullptr ? definition->mpChallenge : nullptr))
        {
            const RewardRecord record{kind, -1, amount, 0};
            profile->GrantReward(&record);
        }
        TopBar::RefreshCurrent(kRunesRefresh, true);
    };
    calls.markQuestStillListed = [](const std::string& questId) {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->MarkQuestStillListed(questId);
    };
    calls.sendCollectQuestReward = [](const std::string& userId, const std::string& questId) {
        if (ServerDataManager::HasInstance())
            ServerDataManager::GetInstance()->collectQuestReward(userId, questId, {}, true);
    };
    calls.onQuestAbandoned = [](const std::string& userId, const ServerQuestData* quest) {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->OnQuestAbandoned(userId, quest);
    };
    calls.sendAbandonQuest = [](const std::string& userId, const std::string& questId) {
        if (ServerDataManager::HasInstance())
            ServerDataManager::GetInstance()->abandonQuest(userId, questId, {}, true);
    };
    calls.rewardAlreadyTaken = [](const std::string& userId, const ServerQuestData& quest) {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        // The record is looked up by the quest's owner, so it may belong to another quest of the
        // same owner; the id is compared before its flag is believed. Without a matching record
        // the answer is that nothing was taken yet.
        const RoyalQuestProgress* record =
            challenges != nullptr ? challenges->FindQuestProgress(quest.GetOwnerUserID()) : nullptr;
        if (record == nullptr || record->GetQuest().QuestID != quest.QuestID)
            return false;
        const ServerQuestParticipantData* player = record->GetQuest().FindParticipant(userId);
        return player != nullptr && player->RewardCollected;
    };
    return calls;
}

RoyalQuestsTab::Offer RoyalQuestsTab::ChooseOffer(int joinedToday, int perDay, bool boughtToday, int runes,
                                                  int buyMorePrice)
{
    // The order of the tests matters: a start still left today wins over any purchase. With 3 a
    // day and 2 joined the result is kStart. With 3 joined, nothing bought and a price of 10, 10
    // runes give kBuyMore and 9 give kMoreRunes. Once more were bought and used up, kNothing is
    // left.
    if (joinedToday < perDay)
        return Offer::kStart;
    if (boughtToday)
        return Offer::kNothing;
    return runes >= buyMorePrice ? Offer::kBuyMore : Offer::kMoreRunes;
}

bool RoyalQuestsTab::HandleStartAnswer(const ServerResponseData* answer, const std::string& userId,
                                       std::int32_t definitionId, const Calls& calls)
{
    // A start also needs the id the server gave the quest, because the local record is made from
    // it. A missing answer is logged as code -1.
    if (answer == nullptr || answer->code != 200 || answer->QuestID.empty())
    {
        engine::log("RoyalQuestsTab::HandleStartAnswer: quest %d not started (code %d)", definitionId,
                    answer != nullptr ? answer->code : -1);
        ShowRefusal(answer, calls);
        return false;
    }
    // The answer supplies only the id, so the rest of the record is filled in here: the definition
    // that was asked for, state 1, in which OffersPlay lets a board be played, and the player as
    // the sole participant with no progress.
    ServerQuestData quest;
    quest.QuestID = answer->QuestID;
    quest.QuestDefinitionID = definitionId;
    quest.QuestState = 1;
    quest.Participants.emplace_back(userId, true, 0, false, false);
    // The five functions from here on are called without a test, so a Calls given to this handler
    // must set them; calling an empty std::function throws.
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
        ShowRefusal(answer, calls);
        return false;
    }
    // The caller's quest stays as it was and the player is added to this copy. The event below
    // carries the address of this local, which is valid only until the function returns, so a
    // listener that wants to keep the quest has to copy it.
    ServerQuestData joined = quest;
    joined.AddParticipantIfMissing(ServerQuestParticipantData(userId, false, 0, false, false));
    calls.addQuestJoinedToday();
    calls.saveRoyalQuests();
    calls.onQuestJoined(userId, &joined);
    calls.pruneSeenQuests();
    // The open book lists the quest as joined.
    postEvent("MRWEventJoinRoyalQuest", kMRWEventJoinRoyalQuest, new MRWEventData<const ServerQuestData*>(&joined));
    return true;
}

RoyalQuestsTab::QuestAction RoyalQuestsTab::ChooseQuestAction(const ServerQuestData& quest, const std::string& userId,
                                                              bool canStart)
{
    // A quest without an id cannot be named to the server, so no action is possible on it.
    if (quest.QuestID.empty())
        return QuestAction::kNone;
    const ServerQuestParticipantData* player = quest.FindParticipant(userId);
    // An outsider can at most join, and only while the quest is open, has a place for the player
    // and a start is left today.
    if (player == nullptr)
        return !quest.IsOver() && canStart && quest.CanJoin(userId) ? QuestAction::kJoin : QuestAction::kNone;
    // Asked before IsOver, because a quest in state 2 still owes a participant the reward until it
    // is collected. canStart plays no part for a participant, which is why the callers that act on
    // the player's own quests pass false.
    if (quest.QuestState == 2)
        return player->RewardCollected ? QuestAction::kNone : QuestAction::kCollect;
    return quest.IsOver() ? QuestAction::kNone : QuestAction::kAbandon;
}

bool RoyalQuestsTab::CollectReward(const std::string& userId, const ServerQuestData& quest, const Calls& calls)
{
    // Checked again because the button holds a copy from when the row was drawn, which can be
    // older than the records. The second test asks the local record whether the reward was taken
    // since.
    if (ChooseQuestAction(quest, userId, false) != QuestAction::kCollect ||
        (calls.rewardAlreadyTaken && calls.rewardAlreadyTaken(userId, quest)))
    {
        engine::log("RoyalQuestsTab::CollectReward: quest %s has no reward to take", quest.QuestID.c_str());
        return false;
    }
    ServerQuestData collected = quest;
    // Only the copy is marked as collected, and that copy is what the manager receives. The
    // caller's quest still reads as uncollected, so a repeated call relies on rewardAlreadyTaken
    // to be stopped.
    collected.SetParticipantRewardCollected(userId, true);
    calls.onQuestRewardCollected(userId, &collected);
    // Granted here, once: the manager only notes the reward as taken.
    calls.grantReward(&collected);
    calls.markQuestStillListed(quest.QuestID);
    // Sent after the local steps, and no answer is awaited: the reward has been granted by the
    // time the request is handed over.
    calls.sendCollectQuestReward(userId, quest.QuestID);
    calls.saveRoyalQuests();
    return true;
}

bool RoyalQuestsTab::Abandon(const std::string& userId, const ServerQuestData& quest, const Calls& calls)
{
    if (ChooseQuestAction(quest, userId, false) != QuestAction::kAbandon)
    {
        engine::log("RoyalQuestsTab::Abandon: quest %s cannot be left", quest.QuestID.c_str());
        return false;
    }
    ServerQuestData abandoned = quest;
    // State 3 is set on a copy for the manager's record; the server gets just the ids.
    abandoned.QuestState = 3;
    calls.sendAbandonQuest(userId, quest.QuestID);
    calls.onQuestAbandoned(userId, &abandoned);
    calls.saveRoyalQuests();
    return true;
}

std::vector<std::pair<std::int32_t, std::int32_t>> RoyalQuestsTab::RewardsOf(const ServerQuestData& quest,
                                                                             const ChallengeDefinition* challenge)
{
    // State 2 alone is not enough. With a target of 50, a finished quest with a total of 40 yields
    // an empty list, and one with 50 yields all the rewards of the challenge as pairs of kind and
    // amount.
    if (challenge == nullptr || quest.QuestState != 2 || quest.GetTotalProgress() < challenge->miTargetAmount)
        return {};
    return challenge->mvRewards;
}

bool RoyalQuestsTab::OffersPlay(const ServerQuestData& quest, const std::string& userId)
{
    // Each player plays a quest's board once: leaving it reports the turn.
    const ServerQuestParticipantData* player = quest.FindParticipant(userId);
    // kAbandon already means that the player takes part and the quest is not over. What is added
    // is that it is in state 1 and the player's turn has not been reported.
    return quest.QuestState == 1 && ChooseQuestAction(quest, userId, false) == QuestAction::kAbandon &&
           player != nullptr && !player->ProgressUpdated;
}

bool RoyalQuestsTab::Play(const std::string& userId, const ServerQuestData& quest, const std::function<void()>& closeBook)
{
    if (!OffersPlay(quest, userId))
    {
        engine::log("RoyalQuestsTab::Play: quest %s has no board to play", quest.QuestID.c_str());
        return false;
    }
    // Copies: closing the book may take the tab, and the quest row, with it.
    const std::string questId = quest.QuestID;
    const std::int32_t definitionId = quest.QuestDefinitionID;
    // The book closes before the event is posted, so the board is not entered with the book still
    // open. From here on only the copies are used, not the parameters.
    if (closeBook)
        closeBook();
    postEvent("MRWEventEnterRoyalQuestBoard", kMRWEventEnterRoyalQuestBoard,
              new ActionIntStringData(definitionId, questId));
    return true;
}

void RoyalQuestsTab::SynchroniseQueuedSteps(std::function<void()> then)
{
    // With no data manager there is no queue to empty, so the step runs at once, before this
    // function returns. Callers must be ready for both an immediate and a later call.
    if (!ServerDataManager::HasInstance())
    {
        then();
        return;
    }
    // The step runs only if the queue was sent. Otherwise it is dropped, not kept for later, and
    // the player is told that steps are still waiting and has to press again.
    ServerDataManager::GetInstance()->forceSynchronizeQueriesCache([then](bool synchronised) {
        if (synchronised)
        {
            then();
            return;
        }
        engine::log("RoyalQuestsTab: quest steps still wait for the server");
        if (auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene()))
            scene->TryToAddPopup(KVPopupTypeConfirmation,
                                 new ConfirmationPopupData(LocalisationManager::Localised("sq_warning"),
                                                           LocalisationManager::Localised("sq_waiting_for_server"), {},
                                                           {}, LocalisationManager::Localised("ok_button"), true, ""),
                                 true);
    });
}

bool RoyalQuestsTab::BuyMoreQuests()
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    Profile* profile = Profile::GetInstance();
    if (challenges == nullptr || profile == nullptr)
        return false;
    // The offer is worked out again from the current values, as runes or the daily count may have
    // changed since the row was drawn.
    const Offer offer = ChooseOffer(challenges->GetQuestsJoinedDailyCount(), challenges->GetMaxQuestsJoinedDaily(),
                                    !challenges->CanBuyMoreQuestsPerDay(), profile->GetCurrencyAmount(kCurrencyRunes),
                                    challenges->GetBuyMoreQuestsCost());
    // The runes are spent only if the first test passes, and the extra quests are recorded only if
    // the spending succeeds, so a failure leaves both as they were.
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
    // Must come before the quest rows, which read meOffer to decide whether joining is possible.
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
    engine::Node* row = CreateButtonRow(kRowHeight, &menu);
    KVButton* button = nullptr;
    const KVButton::Callback pressed = [this](engine::Ref*) { OnOfferPressed(); };
    switch (meOffer)
    {
    case Offer::kStart:
        button = KVButton::create(2, "", LocalisationManager::Localised("sq_start_quest"), pressed, 0);
        break;
    case Offer::kBuyMore:
        // The same amount is built twice, once for each state of the button, because a node can
        // have only one parent.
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
        // The button ends 8 short of the row's edge. In a row 400 wide, a button of 100 is centred
        // at 342 and begins at 292, and the text is given 284 as its limit, 8 before it.
        button->setPosition(engine::Vec2(GetRowWidth() - 8 - button->getContentSize().width / 2, kRowHeight / 2));
        menu->addChild(button);
        mpOfferButton = button;
    }
    const float right = button != nullptr ? GetRowWidth() - 16 - button->getContentSize().width : GetRowWidth() - 8;
    // The count is held at 0 in case more quests were joined than the present limit allows.
    row->addChild(rowText(LocalisationManager::Localised("sq_quests_left") + " " +
                              std::to_string(std::max(0, perDay - joined)),
                          right));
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
        engine::Node* row = CreateButtonRow(kQuestRowHeight, &menu);
        // Joining uses up the same daily allowance as starting, so it is offered only while the
        // offer row shows a start.
        const QuestAction action = ChooseQuestAction(quest, userId, meOffer == Offer::kStart);
        const char* key = action == QuestAction::kJoin      ? "sq_join_quest"
                          : action == QuestAction::kCollect ? "sq_collect_reward"
                          : action == QuestAction::kAbandon ? "sq_abandon_quest"
                                                            : nullptr;
        // Marks the free edge, which moves left with each button. In a row 400 wide it starts at
        // 392; an action button of 100 brings it to 284, and a play button of 80, centred at 244,
        // to 196. The text gets what remains.
        float right = GetRowWidth() - 8;
        if (key != nullptr)
        {
            // The button keeps its own copy, because the manager's list can change while the page
            // is open and a reference into it would then dangle.
            const ServerQuestData copy = quest;
            if (KVButton* button = KVButton::create(
                    2, "", LocalisationManager::Localised(key),
                    [this, action, copy](engine::Ref* sender) { OnQuestPressed(sender, action, copy); }, 0))
            {
                button->setPosition(engine::Vec2(right - button->getContentSize().width / 2, kQuestRowHeight / 2));
                menu->addChild(button);
                mActionButtons[quest.QuestID] = button;
                right -= button->getContentSize().width + 8;
            }
        }
        // Separate from the action above: a quest the player can abandon shows both buttons until
        // the turn is played.
        if (OffersPlay(quest, userId))
        {
            const ServerQuestData copy = quest;
            if (KVButton* button = KVButton::create(
                    2, "", LocalisationManager::Localised("sq_play_quest"),
                    [this, userId, copy](engine::Ref*) {
                        // The book's closing may free the tab, and this function with it.
                        const std::function<void()> closeBook = mCloseBook;
                        Play(userId, copy, closeBook);
                    },
                    0))
            {
                button->setPosition(engine::Vec2(right - button->getContentSize().width / 2, kQuestRowHeight / 2));
                menu->addChild(button);
                mPlayButtons[quest.QuestID] = button;
                right -= button->getContentSize().width + 8;
            }
        }
        row->addChild(rowText(questText(quest, userId), right, kQuestRowHeight));
        AddRow(row);
    }
}

engine::Node* RoyalQuestsTab::GetPlayButton(const std::string& questId) const
{
    // Null for a quest with no play button, which includes one whose turn has been played.
    const auto found = mPlayButtons.find(questId);
    return found != mPlayButtons.end() ? found->second : nullptr;
}

engine::Node* RoyalQuestsTab::GetActionButton(const std::string& questId) const
{
    const auto found = mActionButtons.find(questId);
    return found != mActionButtons.end() ? found->second : nullptr;
}

void RoyalQuestsTab::OnOfferPressed()
{
    switch (meOffer)
    {
    case Offer::kStart:
        if (mpScene != nullptr)
            mpScene->TryToAddPopup(KVPopupTypeChooseNewRoyalQuest, nullptr, false);
        return;
    case Offer::kBuyMore:
        // The page is rebuilt only after a purchase that went through. mOnChanged comes last, as
        // its owner may replace this tab and no member should be touched afterwards.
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

void RoyalQuestsTab::OnQuestPressed(engine::Ref* button, QuestAction action, const ServerQuestData& quest)
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges == nullptr)
        return;
    const std::string userId = challenges->GetRoyalQuestsUserID();
    bool changed = false;
    switch (action)
    {
    case QuestAction::kJoin:
        // Returns without a refresh, since nothing has changed yet. The result comes with the
        // server's answer, and HandleJoinAnswer then posts the event that updates the book.
        Join(quest);
        return;
    case QuestAction::kCollect:
        changed = CollectReward(userId, quest, Calls::Default());
        break;
    case QuestAction::kAbandon:
        changed = Abandon(userId, quest, Calls::Default());
        break;
    case QuestAction::kNone:
        return;
    }
    // A refused action leaves the page and its button as they are.
    if (!changed)
        return;
    // The rebuilt page lists the quests as the records now stand, not as this row drew them.
    if (ChallengeManager* manager = ChallengeManager::GetInstance())
        manager->RefreshRoyalQuests();
    // A second press before the page is rebuilt takes nothing twice.
    if (auto* pressed = dynamic_cast<KVButton*>(button))
        pressed->setEnabled(false);
    // Last for the same reason as after a purchase: the callback may replace the tab, and with it
    // the button whose press is being handled.
    if (mOnChanged)
        mOnChanged();
}

void RoyalQuestsTab::Join(const ServerQuestData& quest)
{
    ServerManager* server = ServerManager::getInstance();
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (server == nullptr || challenges == nullptr)
        return;
    const std::string userId = challenges->GetRoyalQuestsUserID();
    // The server first learns every step still queued, or the join could overtake them. The tab
    // may be gone by the answers: the callbacks hold only copies.
    SynchroniseQueuedSteps([server, userId, quest] {
        server->queryJoinQuest(userId, quest.QuestID, [userId, quest](const ServerResponseData* answer) {
            HandleJoinAnswer(answer, userId, quest, Calls::Default());
        });
    });
}

void RoyalQuestsTab::SetStartPointer(bool shown)
{
    // There is no button when nothing is offered or a manager was missing, and then there is
    // nothing to point at.
    if (mpOfferButton == nullptr)
        return;
    // Any earlier finger goes first, so showing it twice leaves a single one, and hiding it needs
    // no further step.
    if (engine::Node* pointer = mpOfferButton->getChildByTag(kStartPointerTag))
        pointer->removeFromParentAndCleanup(true);
    if (!shown)
        return;
    if (FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0.0f))
    {
        // The position is in the button's own coordinates, so the finger stays on its middle
        // wherever the row is scrolled.
        pointer->setPosition(engine::Vec2(mpOfferButton->getContentSize().width / 2,
                                          mpOfferButton->getContentSize().height / 2));
        mpOfferButton->addChild(pointer, 20, kStartPointerTag);
    }
}
