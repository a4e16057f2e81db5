#include "App/SocialWiring.h"

#include <algorithm>

#include "Config/Config.h"
#include "Config/KingdomLevelDefinition.h"
#include "Foundation/ColorText.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/SocialManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerQuestData.h"
#include "Progress/AchievementManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "UI/PNManager.h"
#include "UI/CoatOfArms.h"
#include "UI/SocialNotification.h"

#include <cstdlib>

namespace {

// A kingdom record writes a crest colour as one number, R + 256 G + 65536 B; "r,g,b" is read too.
engine::Color3B recordColour(const std::string& text)
{
    if (text.find(',') != std::string::npos)
        return ParseColor3B(text);
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    return engine::Color3B(static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                           static_cast<std::uint8_t>((value >> 16) & 0xFF));
}

// The quest's owner as their kingdom record shows them: name, sex and crest at their level.
bool describeQuestOwner(ServerQuestData* quest, SocialNotificationHooks::QuestOwner& owner)
{
    bool hasOwner = false;
    const std::string ownerId = quest != nullptr ? quest->GetOwnerUserID(&hasOwner) : std::string();
    const ServerQuestParticipantData* participant = hasOwner ? quest->FindParticipant(ownerId) : nullptr;
    const Config* config = Config::GetInstance();
    if (participant == nullptr || config == nullptr)
        return false;
    const ServerKingdomData record = participant->KingdomData;
    const KingdomLevelDefinition* level = config->GetKingdomLevelDefinition(record.KingdomLevel);
    if (level == nullptr || record.CrestDescription.size() < 3)
        return false;
    CoatOfArms* crest = CoatOfArms::create();
    if (crest == nullptr)
        return false;
    crest->Build(level->mvCrestLayers, record.CrestDescription[1], recordColour(record.CrestDescription[0]),
                 recordColour(record.CrestDescription[2]), CoatOfArms::kStyleCompact);
    owner.name = record.Name;
    owner.isMale = record.IsMale;
    owner.crest = crest;
    owner.crestSize = crest->getContentSize();
    return true;
}

} // namespace

void SocialWiring::Connect()
{
    using marrowick::korvalle::social::GameCenterHooks;
    using marrowick::korvalle::social::GameCenterManager;

    // Signing in reports the scores the player already has, once the profile is there.
    GameCenterHooks hooks;
    hooks.reportProfileScores = [] {
        if (Profile* profile = Profile::GetInstance())
        {
            profile->ReportExperienceToLeaderboards();
            profile->ReportDistanceToLeaderboards();
        }
    };
    GameCenterManager::getInstance()->getImplementation()->setHooks(std::move(hooks));

    AchievementServices achievements;
    achievements.isSocialServiceAvailable = [] { return SocialManager::isAnySocialServiceAvailable(); };
    achievements.reportProgress = [](const std::string& serviceId, float ratio) {
        GameCenterManager::getInstance()->reportAchievementProgress(serviceId, ratio);
    };
    AchievementManager::SetServices(std::move(achievements));

    // The presents' side of the server: who the player is there, the presents it holds for the
    // player, and the friends it knows. The notifications' part was bound by their own wiring.
    GiftMessengerServices gifts = GiftMessengerManager::GetServices();
    gifts.userId = [] {
        return ServerDataManager::HasInstance() ? ServerDataManager::GetInstance()->getUserID() : std::string();
    };
    gifts.cachedPresents = [] {
        return ServerDataManager::HasInstance() ? ServerDataManager::GetInstance()->getUserPresents()
                                                : std::vector<ServerPresentData>{};
    };
    gifts.refreshPresents = [](std::function<void(bool)> done) {
        // Without a cache there is nothing to refresh from: the caller hears of the failure.
        if (!ServerDataManager::HasInstance())
            return done(false);
        ServerDataManager::GetInstance()->refreshDataUserPresents(true, std::move(done));
    };
    gifts.isServerFriend = [](const std::string& userId) {
        if (!ServerDataManager::HasInstance())
            return false;
        const std::vector<std::string>& friends = ServerDataManager::GetInstance()->getFriendIDs();
        return std::find(friends.begin(), friends.end(), userId) != friends.end();
    };
    gifts.isSocialServiceAvailable = [] { return SocialManager::isAnySocialServiceAvailable(); };
    GiftMessengerManager::SetServices(std::move(gifts));

    // The banners of presents and of friends' royal quests wait for the social icon and follow
    // the game's switches.
    PNManagerHooks queue = PNManager::GetHooks();
    queue.canShowLeaderboardsIcon = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->CanShowLeaderboardsIcon();
    };
    queue.presentsEnabled = [] {
        const Config* config = Config::GetInstance();
        return config != nullptr && config->mbPresentsEnabled;
    };
    queue.royalQuestsEnabled = [] {
        const Config* config = Config::GetInstance();
        return config != nullptr && config->mbRoyalQuestsEnabled;
    };
    queue.serverEnabled = [] {
        const Config* config = Config::GetInstance();
        return config != nullptr && config->mbServerEnabled;
    };
    PNManager::SetHooks(std::move(queue));

    // A seen present banner marks its senders; a tapped quest banner opens that quest (the
    // village's wiring opens the social book for a tapped present banner).
    SocialNotificationHooks banner = SocialNotification::GetHooks();
    banner.describeQuestOwner = describeQuestOwner;
    banner.getQuestId = [](ServerQuestData* quest) { return quest != nullptr ? quest->QuestID : std::string(); };
    banner.markPresentSeen = [](const std::string& senderId) {
        if (GiftMessengerManager* presents = GiftMessengerManager::GetInstance())
            presents->MarkPresentSeen(senderId);
    };
    SocialNotification::SetHooks(std::move(banner));
}
