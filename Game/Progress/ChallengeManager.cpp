#include "Progress/ChallengeManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"
#include "platform/MessageBox.h"

#include <string>

namespace {
// Column 1 holds the challenge category; royal-quest challenges are category 4.
constexpr std::int32_t kRoyalQuestCategory = 4;
constexpr std::int32_t kRefusedType = 21;
} // namespace

ChallengeManager* ChallengeManager::spInstance = nullptr;

void ChallengeManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new ChallengeManager();
    LifecycleLog::Record("ChallengeManager::Create");
}

void ChallengeManager::Destroy()
{
    LifecycleLog::Record("ChallengeManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void ChallengeManager::LoadEndlessChallenges()
{
    LifecycleLog::Record("ChallengeManager::LoadEndlessChallenges");
}

void ChallengeManager::LoadCaravanChallenges()
{
    LifecycleLog::Record("ChallengeManager::LoadCaravanChallenges");
}

void ChallengeManager::LoadRoyalQuests()
{
    LifecycleLog::Record("ChallengeManager::LoadRoyalQuests");
}

bool ChallengeManager::AddChallengeDefinition(ChallengeDefinition* definition)
{
    if (definition == nullptr || definition->miType == kRefusedType)
        return false;
    if (mmDefinitions.count(definition->miId) != 0)
    {
        const std::string message = "Challenge has non-unique ID: " + std::to_string(definition->miId) +
                                    "! Cannot add it to challenge manager";
        engine::showMessageBox(message.c_str(), "Error");
        return false;
    }
    mmDefinitions.emplace(definition->miId, std::unique_ptr<ChallengeDefinition>(definition));
    mmByManager[definition->miManagerType].push_back(definition);
    if (definition->miManagerType == kRoyalQuestCategory)
        AttachToRoyalQuest(definition);
    return true;
}

void ChallengeManager::AttachToRoyalQuest(ChallengeDefinition* definition)
{
    const Config* config = Config::GetInstance();
    RoyalQuestDefinition* quest = config == nullptr ? nullptr : config->GetRoyalQuestDefinitionOfSet(definition->miTier);
    if (quest == nullptr)
    {
        const std::string message = "Challenge " + std::to_string(definition->miId) +
                                    " is declared as Royal but no appropriate RoyalQuestDefinition exists";
        engine::showMessageBox(message.c_str(), "Config error");
        return;
    }
    if (quest->mpChallenge != nullptr)
    {
        const std::string message = "Challenge tier for Royal Challenge Definition " + std::to_string(definition->miId) +
                                    " is not unique! (design error)";
        engine::showMessageBox(message.c_str(), "Config error");
    }
    quest->mpChallenge = definition;
}

ChallengeDefinition* ChallengeManager::GetChallengeDefinition(std::int32_t id) const
{
    const auto found = mmDefinitions.find(id);
    return found == mmDefinitions.end() ? nullptr : found->second.get();
}

std::vector<ChallengeDefinition*> ChallengeManager::GetChallengesOfManager(std::int32_t managerType) const
{
    const auto found = mmByManager.find(managerType);
    return found == mmByManager.end() ? std::vector<ChallengeDefinition*>{} : found->second;
}

void ChallengeManager::SkipChallengesOfUnlockedPuzzles()
{
    ++miSkipUnlockedPuzzlesCount;
}
