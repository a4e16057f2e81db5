#include "Progress/RoyalQuestsManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "platform/MessageBox.h"

#include <string>

void RoyalQuestsManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    mHanded.Add(challenge);
    const Config* config = Config::GetInstance();
    RoyalQuestDefinition* quest = config == nullptr ? nullptr : config->GetRoyalQuestDefinitionOfSet(challenge->miTier);
    if (quest == nullptr)
    {
        const std::string message = "Challenge " + std::to_string(challenge->miId) +
                                    " is declared as Royal but no appropriate RoyalQuestDefinition exists";
        engine::showMessageBox(message.c_str(), "Config error");
        return;
    }
    const bool taken = quest->mpChallenge != nullptr;
    if (taken)
    {
        const std::string message = "Challenge tier for Royal Challenge Definition " + std::to_string(challenge->miId) +
                                    " is not unique! (design error)";
        engine::showMessageBox(message.c_str(), "Config error");
    }
    quest->mpChallenge = challenge;
    if (!taken)
        mvRoyalChallenges.push_back(challenge);
}

ChallengeDefinition* RoyalQuestsManager::GetChallengeById(int id) const
{
    for (ChallengeDefinition* challenge : mvRoyalChallenges)
        if (challenge->miId == id)
            return challenge;
    return nullptr;
}

ChallengeDefinition* RoyalQuestsManager::GetChallenge(int index, int /*category*/, int /*village*/) const
{
    if (index < 0 || index >= static_cast<int>(mvRoyalChallenges.size()))
        return nullptr;
    return mvRoyalChallenges[static_cast<std::size_t>(index)];
}

int RoyalQuestsManager::GetMaxQuestsJoinedDaily() const
{
    const Config* config = Config::GetInstance();
    return config == nullptr ? 0 : config->GetRoyalQuestValue1();
}

int RoyalQuestsManager::GetBuyMoreQuestsCost() const
{
    const Config* config = Config::GetInstance();
    return config == nullptr ? 0 : config->GetRoyalQuestValue2();
}

void RoyalQuestsManager::RegisterManagerEvents()
{
    for (int type : {kMRWEventChangeChallangeTier, kMRWEventPuzzlesCollected, kMRWEventPuzzleBoardExited,
                     kMRWEventUserRoyalQuestRefreshed, kMRWEventFriendsRoyalQuestsRefreshed,
                     kMRWEventEnableRoyalQuestsByLevel, kMRWEventServerTimeRefreshed})
        registerForEvent(this, type);
}
