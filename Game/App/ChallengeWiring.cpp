/*
 * Gives the village records, the banner queue and the challenge banners their access to the
 * challenge manager, and the royal quests their server. Village records exchange their challenges
 * with the manager as JSON text, while the banners look challenges up, claim them and save the
 * result. The hooks fetch the manager on each call and, where an answer is due without one, give a
 * neutral value such as 0, null or an empty object. The three helpers fill separate tables, and
 * none needs another to have run first.
 */
#include "App/ChallengeWiring.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Online/ServerQuestCalls.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/EndlessChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Progress/VillageChallengeManager.h"
#include "UI/ChallengeNotification.h"
#include "UI/PNManager.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>

namespace {

ChallengeManager* manager()
{
    return ChallengeManager::GetInstance();
}

// -1 stands both for no manager and for a manager with no village set. The village manager is
// taken to exist whenever the challenge manager does.
int currentVillageId()
{
    const ChallengeManager* challenges = manager();
    const VillageDefinition* village =
        challenges != nullptr ? challenges->GetVillageManager()->GetVillage() : nullptr;
    return village != nullptr ? village->GetId() : -1;
}

void connectVillageDefinitions()
{
    // This table is shared with ConfigWiring, which fills other fields of it, so assign single
    // fields and do not replace it whole.
    VillageServices& services = VillageDefinition::sServices;
    services.setChallengeVillage = [](VillageDefinition* village) {
        if (ChallengeManager* challenges = manager())
            challenges->SetCurrentVillage(village);
    };
    services.writeChallenges = []() -> std::string {
        ChallengeManager* challenges = manager();
        // An empty object keeps the text readable for readChallenges, which accepts nothing but an
        // object.
        if (challenges == nullptr)
            return "{}";
        rapidjson::Document document(rapidjson::kObjectType);
        // The values are allocated from the document's own allocator, as rapidjson needs their
        // memory to last as long as the document. The text is copied into the returned string
        // before the document and the buffer go.
        challenges->SerializeVillageChallenges(document, document.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return buffer.GetString();
    };
    services.readChallenges = [](const std::string& objectText) {
        ChallengeManager* challenges = manager();
        if (challenges == nullptr)
            return;
        rapidjson::Document document;
        ParseJsonText(document, objectText);
        // Text that does not parse, or that parses to an array or a number, is dropped before the
        // manager is asked to read anything, so its present challenges are not touched.
        if (!document.HasParseError() && document.IsObject())
            challenges->DeserializeVillageChallenges(document);
    };
    // The caller names only the type; the village is the one the manager holds at that moment, or
    // -1 when there is none.
    services.completedChallengeCount = [](int type) {
        const ChallengeManager* challenges = manager();
        return challenges != nullptr ? challenges->GetCompletedChallengeCount(type, currentVillageId()) : 0;
    };
    // The profile keeps no list of unlocked presets: every preset of the village may be picked.
    services.endlessPresetsOf = [](int villageId) {
        const Config* config = Config::GetInstance();
        return config != nullptr ? config->GetEndlessPresetsOfVillage(villageId) : std::vector<EndlessPresetDefinition*>{};
    };
    services.requestChallengeList = [](int type) {
        if (const ChallengeManager* challenges = manager())
            challenges->GetChallengeList(type, currentVillageId());
    };
}

void connectBannerQueue()
{
    PNManagerHooks queue = PNManager::GetHooks();
    queue.findChallenge = [](std::int32_t id) -> ChallengeDefinition* {
        const ChallengeManager* challenges = manager();
        return challenges != nullptr ? challenges->FindChallengeById(id) : nullptr;
    };
    // Endless challenges are looked up in a manager of their own, so an id must be sent to the
    // hook of its kind.
    queue.findEndlessChallenge = [](std::int32_t id) -> ChallengeDefinition* {
        const ChallengeManager* challenges = manager();
        return challenges != nullptr ? challenges->GetEndlessManager()->GetChallengeById(id) : nullptr;
    };
    // Only the generic and story categories count as village challenges; any other category, and
    // null, answers false.
    queue.isVillageChallenge = [](const ChallengeDefinition* challenge) {
        return challenge != nullptr && (challenge->miManagerType == kChallengeCategoryGeneric ||
                                        challenge->miManagerType == kChallengeCategoryStory);
    };
    queue.getChallengeState = [](const ChallengeDefinition* challenge) {
        return challenge != nullptr ? challenge->miState : 0;
    };
    // The -1 goes to the manager as it stands, whereas the banners' count below first swaps a -1
    // for the profile's current village.
    queue.getCompletedVillageChallengeCount = [] {
        const ChallengeManager* challenges = manager();
        return challenges != nullptr ? challenges->GetCompletedChallengeCount(kChallengeCategoryAllVillage, -1) : 0;
    };
    PNManager::SetHooks(std::move(queue));
}

void connectBanners()
{
    ChallengeNotificationHooks banner = ChallengeNotification::GetHooks();
    banner.getChallengeProgress = [](const ChallengeDefinition* challenge) {
        const ChallengeManager* challenges = manager();
        // Null is tested before the id is read. For a challenge with id 12 and a stored progress
        // of 3, the manager is asked about 12; without a manager the answer is 3, and for a null
        // challenge it is -1.
        if (challenge == nullptr)
            return -1;
        return challenges != nullptr ? challenges->GetChallengeProgress(challenge->miId) : challenge->miProgress;
    };
    banner.claimChallenge = [](ChallengeDefinition* challenge) {
        if (ChallengeManager* challenges = manager())
            challenges->ClaimChallenge(challenge);
    };
    banner.getCompletedChallengeCount = [](std::int32_t kind, std::int32_t village) {
        const ChallengeManager* challenges = manager();
        if (challenges == nullptr)
            return 0;
        // A village of -1 asks for the current one: with the profile in village 4 the count is for
        // 4, while a village of 7 passed in stays 7. Without a profile the -1 goes on to the
        // manager.
        if (village == -1)
        {
            const Profile* profile = Profile::GetInstance();
            village = profile != nullptr ? profile->CurrentVillage : -1;
        }
        return challenges->GetCompletedChallengeCount(kind, village);
    };
    banner.saveProgress = [] {
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        // The profile and the village are saved between start and finish so that both fall into
        // one save transaction. Keep early returns out of this stretch, or the transaction stays
        // open.
        saves->startSaveTransaction();
        if (Profile* profile = Profile::GetInstance())
            profile->Save();
        const ChallengeManager* challenges = manager();
        // With no manager or no current village only the profile is saved, and the transaction is
        // still finished.
        if (VillageDefinition* village = challenges != nullptr ? challenges->GetVillageManager()->GetVillage() : nullptr)
            village->Save();
        saves->finishSaveTransaction();
    };
    ChallengeNotification::SetHooks(std::move(banner));
}

} // namespace

void ChallengeWiring::Connect()
{
    // Lives as long as the program: answers in flight hold on to it.
    static ServerQuestCalls questCalls;
    // The quests get a pointer to the static object, so a second Connect would hand over the same
    // one.
    RoyalQuestsManager::SetServer(&questCalls);
    connectVillageDefinitions();
    connectBannerQueue();
    connectBanners();
}
