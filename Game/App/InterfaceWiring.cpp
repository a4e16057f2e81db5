/*
 * Supplies the scene, the bars, the banners and the reward buttons with callbacks that read the
 * config, the profile, the challenge manager and the village definitions. Connect calls one helper
 * per group; a helper fills a hooks struct and hands it to its class with SetHooks. Helpers that
 * start from GetHooks keep the members bound elsewhere. Values are worked out when the UI asks, so
 * nothing here caches game state. Closed bar buttons are the longest path: one hook composes the
 * reason text and another shows it as a tooltip at the tapped point.
 */
#include "App/InterfaceWiring.h"

#include "BoardScene/BoardScene.h"
#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Online/SocialManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TooltipsManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScene.h"
#include "UI/PopupData.h"
#include "UI/TopBar.h"

#include "scene/Node.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace {

// Entity 68 opens the market of the first village.
constexpr int kMarketEntity = 68;
// Its building opens the store and the sharing in the first village.
constexpr int kBarnEntity = 131;
// Reserved for the closed-button bubble. Showing it first removes whatever tooltip has this id, so
// another tooltip registered under 40 would be lost.
constexpr int kClosedBarButtonTooltip = 40;

// Null when the config or the profile is missing, so callers must check. The market hook reads
// that null as "open".
VillageDefinition* currentVillage()
{
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    return config != nullptr && profile != nullptr ? config->GetVillageDefinition(profile->CurrentVillage) : nullptr;
}

// A set iterates in ascending order without duplicates, so the bar receives its ids sorted: {9, 3,
// 9} arrives as 3, 9.
std::vector<int> asVector(const std::set<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

void connectScene()
{
    KVSceneHooks scene;
    // Every configured offer, by id as the table lists them; the scene picks by mode and order.
    scene.getSpecialOffers = [] {
        // The vector holds borrowed pointers; the config's table keeps ownership. Callers must not
        // delete them or keep them after the table lets its offers go. Empty table entries are
        // skipped, so no pointer in the list is null.
        std::vector<InAppDefinition*> offers;
        if (const Config* config = Config::GetInstance())
            for (const auto& [id, offer] : config->GetAllInAppDefinitions())
                if (offer != nullptr)
                    offers.push_back(offer.get());
        return offers;
    };
    scene.getOfferMode = [](const InAppDefinition* offer) { return offer != nullptr ? offer->GetMode() : 0; };
    scene.getOfferOrder = [](const InAppDefinition* offer) { return offer != nullptr ? offer->GetOrder() : 0; };
    KVScene::SetHooks(std::move(scene));
}

// The bar hands its extra node over at registration and shows it each time the tooltip opens,
// so the registration keeps the node alive until it is removed.
std::function<engine::Node*()> keptNode(engine::Node* node)
{
    // An empty function, not one that returns null, tells the tooltip that there is no extra node.
    if (node == nullptr)
        return nullptr;
    // One retain here is paired with one release in the deleter below. A std::function may be
    // copied, and its copies share the same shared_ptr, so the release runs once, when the last
    // copy goes. Without the retain, that release would give up a reference this code never took.
    node->retain();
    std::shared_ptr<engine::Node> kept(node, [](engine::Node* held) { held->release(); });
    return [kept] { return kept.get(); };
}

void connectTooltips(TopBarHooks& bar)
{
    // Asking or removing makes no manager: a bar destroyed at the end has nothing to take back.
    bar.isTooltipRegistered = [](int id) {
        // HasInstance is asked first because GetInstance would create the manager just to answer
        // no.
        return TooltipsManager::HasInstance() && TooltipsManager::GetInstance()->HasTooltip(id);
    };
    bar.registerTooltip = [](const TopBarTooltip& tooltip) {
        // Registering is the one step of the three that may create the manager. The extra node
        // goes through keptNode, so the tooltip shares ownership of it rather than relying on the
        // bar.
        TooltipsManager::GetInstance()->AddTooltip(
            tooltip.id, tooltip.header, tooltip.firstLine, tooltip.secondLine, keptNode(tooltip.extraNode),
            engine::Rect(tooltip.x, tooltip.y, tooltip.width, tooltip.height), tooltip.directions);
    };
    bar.unregisterTooltip = [](int id) {
        if (TooltipsManager::HasInstance())
            TooltipsManager::GetInstance()->RemoveTooltip(id);
    };
}

void connectTopBar()
{
    TopBarHooks bar = TopBar::GetHooks();
    connectTooltips(bar);
    // A village can lack a ruleset, so both the village and its rules are tested. Either one
    // missing means the top bar allows no experience; the workers hook works the same way.
    bar.allowsExperience = [](VillageDefinition* village) {
        const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
        return rules != nullptr && rules->IsExperienceEnabled();
    };
    bar.allowsWorkers = [](VillageDefinition* village) {
        const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
        return rules != nullptr && rules->IsWorkersEnabled();
    };
    bar.advanceExperience = [](float step) {
        Profile* profile = Profile::GetInstance();
        // The step is passed on to the profile's experience pool, so calling this moves the pool
        // and is more than a query. Without a profile the result is 0.
        return profile != nullptr ? profile->ProcessExperiencePool(step) : 0;
    };
    bar.getUnseenSpecialOffers = [] {
        Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->GetUnseenSpecialOffers() : std::vector<InAppDefinition*>{};
    };
    bar.isEarlyGame = [] {
        const Profile* profile = Profile::GetInstance();
        const Config* config = Config::GetInstance();
        const VillageDefinition* first = config != nullptr ? config->GetVillageDefinition(1) : nullptr;
        // Early means exactly one started village and a first village in state 1 or 2. With one
        // village started and state 3 the answer is false, and so it is with two started and state
        // 1. The village currently being played makes no difference.
        return profile != nullptr && first != nullptr && profile->CountStartedVillages() == 1 &&
               (first->meVillageState == 1 || first->meVillageState == 2);
    };
    bar.isPortalBuiltInAnyVillage = [] {
        const Profile* profile = Profile::GetInstance();
        // The profile field is compared with exactly 1, so any other value counts as not built.
        return profile != nullptr && profile->IsPortalBuiltInAnyVillage == 1;
    };
    bar.isSettlementBuiltInSecondVillage = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->IsSettlementBuiltInSecondVillage == 1;
    };
    bar.isSocialServiceAvailable = [] { return SocialManager::IsGameCenterSupported(); };
    TopBar::SetHooks(std::move(bar));
}

void connectBottomBarVillage(BottomMenuBarHooks& bar)
{
    bar.entityCount = [](VillageDefinition* village, int type) -> int {
        if (village == nullptr)
            return 0;
        // Types 1, 2 and 3 count buildings, workers and tools; other types give 0. Tools alone
        // need the ruleset check here, so a village without rules reports 0 tools but can still
        // report buildings and workers.
        switch (type)
        {
        case 1: return static_cast<int>(village->GetBuildingsOffered().size());
        case 2: return static_cast<int>(village->GetWorkersOffered().size());
        case 3: return village->GetGameRuleset() != nullptr ? static_cast<int>(village->GetAvailableTools().size()) : 0;
        default: return 0;
        }
    };
    bar.hasNewEntityOfType = [](VillageDefinition* village, int type) {
        return village != nullptr && village->HasNewEntityOfType(type);
    };
    bar.buildableEntities = [](VillageDefinition* village, int type) {
        // The ids come back through the set passed by address, and the call's own return value is
        // ignored. Without a village or a ruleset the set stays empty, and so does the list.
        std::set<int> ids;
        if (village != nullptr && village->GetGameRuleset() != nullptr)
            village->CountBuildableEntities(type, &ids, true);
        return asVector(ids);
    };
    bar.researchablePuzzles = [](VillageDefinition* village) {
        std::set<int> ids;
        if (village != nullptr)
            village->CountResearchablePuzzles(&ids);
        return asVector(ids);
    };
    bar.villageState = [](VillageDefinition* village) { return village != nullptr ? village->meVillageState : 0; };
}

// Puts the entity's localised name in place of the first "%s" of the localised text. A text "Needs
// %s" and a name "Barn" give "Needs Barn"; a text without the mark returns unchanged. The entity
// must not be null, as it is read without a check.
std::string withName(const char* key, const EntityDefinition* entity)
{
    std::string text = LocalisationManager::Localised(key);
    const std::string name = LocalisationManager::Localised(entity->GetNameKey());
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The first building of the village, by unlock level, whose unlock list holds a worker kind
// the village lets the player hire.
const EntityDefinition* workerOpener(const VillageDefinition* village)
{
    // The caller must pass a village that is not null: the loop reads it unchecked. A null result
    // means that no config is loaded or that no building qualifies.
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return nullptr;
    const EntityDefinition* best = nullptr;
    for (const auto& [id, entity] : config->GetEntityDefinitions())
    {
        // Buildings this village never offers are passed over, so the hint can't name one the
        // player is unable to build here.
        if (entity->GetEntityType() != EntityType::ENTITY_BUILDING || village->GetEntityAvailabilityCount(id) == 0)
            continue;
        const bool opens = std::any_of(
            entity->mvUnlockedEntities.begin(), entity->mvUnlockedEntities.end(), [&](std::int32_t unlocked) {
                // An unlock list mixes kinds and may name an id the table lacks, hence the null
                // test before the type. The worker must also be available in this village.
                const EntityDefinition* worker = config->GetEntityDefinition(unlocked);
                return worker != nullptr && worker->GetEntityType() == EntityType::ENTITY_WORKER &&
                       village->GetEntityAvailabilityCount(unlocked) != 0;
            });
        // The lowest unlock level wins, and equal levels go to the smaller id. Of building 12 at
        // level 3, building 9 at level 3 and building 4 at level 5, the result is 9, whatever
        // order the table lists them in.
        if (opens && (best == nullptr || entity->miUnlockLevel < best->miUnlockLevel ||
                      (entity->miUnlockLevel == best->miUnlockLevel && id < best->miId)))
            best = entity.get();
    }
    return best;
}

void connectClosedBarButtons(BottomMenuBarHooks& bar)
{
    // An empty string means there is no reason to give. That happens for an unknown button, and
    // for buttons 2, 4, 6 and 7 when the building to name can't be found.
    bar.closedButtonReason = [](VillageDefinition* village, int button) -> std::string {
        const Config* config = Config::GetInstance();
        const auto building = [config](int id) { return config != nullptr ? config->GetEntityDefinition(id) : nullptr; };
        const bool firstVillage = village != nullptr && village->GetId() == 1;
        switch (button)
        {
        case 1: return LocalisationManager::Localised("bar_closed_buildings");
        case 2:
            if (const EntityDefinition* opener = village != nullptr ? workerOpener(village) : nullptr)
                return withName("bar_closed_workers", opener);
            return {};
        case 3: return LocalisationManager::Localised("bar_closed_tools");
        case 4:
            // The market and the barn are named in village 1 alone. Elsewhere the pointer is null
            // by choice and the case returns an empty text.
            if (const EntityDefinition* market = firstVillage ? building(kMarketEntity) : nullptr)
                return withName("bar_closed_build", market);
            return {};
        case 5: return LocalisationManager::Localised("bar_closed_castle");
        case BottomMenuBar::kLessonWaitsForTheBook: return LocalisationManager::Localised("bar_closed_lesson");
        case 6:
        case 7:
            if (const EntityDefinition* barn = firstVillage ? building(kBarnEntity) : nullptr)
                return withName("bar_closed_build", barn);
            return {};
        default: return {};
        }
    };
    bar.showClosedButtonTip = [](const std::string& text, const engine::Vec2& point) {
        TooltipsManager* tooltips = TooltipsManager::GetInstance();
        // The old bubble goes first because its text was fixed when it was added; the same id then
        // takes the new reason. The lambda below copies the text, since the tooltip outlives this
        // call and the reference may not.
        tooltips->RemoveTooltip(kClosedBarButtonTooltip);
        // An area no touch reaches: the bubble opens from the bar's tap alone.
        tooltips->AddTooltip(
            kClosedBarButtonTooltip, [] { return std::string(); }, [text] { return text; },
            [] { return std::string(); }, engine::Rect(-1.0f, -1.0f, 0.0f, 0.0f), {kTooltipAbove, kTooltipLeft, kTooltipRight});
        // Opened by id at the tapped point, so the tooltip must have been added just before.
        tooltips->OpenTooltip(kClosedBarButtonTooltip, point);
    };
}

void connectBottomBar()
{
    BottomMenuBarHooks bar = BottomMenuBar::GetHooks();
    connectBottomBarVillage(bar);
    // Lists just the keys of the profile's unlocked tabs; the slots kept under each are not looked
    // at. Without a profile the list is empty.
    bar.almanacTabs = [] {
        std::vector<int> tabs;
        if (const Profile* profile = Profile::GetInstance())
            for (const auto& [tab, slots] : profile->UnlockedAlmanacTabs)
                tabs.push_back(tab);
        return tabs;
    };
    bar.hasAlmanacTab = [](int tab) {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->UnlockedAlmanacTabs.count(tab) != 0;
    };
    // Closed only in the first village until its market building stands.
    bar.isMarketAvailable = [] {
        const VillageDefinition* village = currentVillage();
        // Only village 1 is ever closed. There a count of 0 for entity 68 closes the market and a
        // count of 1 opens it; village 2 is open whatever it has built. No current village also
        // means open.
        return village == nullptr || village->GetId() != 1 || village->GetEntityCount(kMarketEntity) > 0;
    };
    bar.hasUnseenSpecialOffer = [] {
        Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->HasSpecialOfferToShow();
    };
    bar.completedChallengeCount = [](int kind, int villageId) {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        return challenges != nullptr ? challenges->GetCompletedChallengeCount(kind, villageId) : 0;
    };
    bar.entityType = [](int entityId) {
        const Config* config = Config::GetInstance();
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
        return entity != nullptr ? static_cast<int>(entity->GetEntityType()) : 0;
    };
    // Shown when the shop or the underage confirmation in front of it opened.
    bar.showConfirmationPopupForShop = [](KVScene* scene, int type, PopupData* payload) {
        if (scene == nullptr)
        {
            // The caller gives up the payload either way: it is deleted here when there is no
            // scene to take it, and handed to the scene otherwise. The caller must not use it
            // after this call.
            delete payload;
            return false;
        }
        scene->ShowConfirmationPopupForShop(type, payload);
        // Success is read from the popups present afterwards. The second test matters because the
        // in-app confirmation may stand there in place of the requested type.
        return scene->GetPopupOfType(type) != nullptr || scene->GetPopupOfType(KVPopupTypeInAppConfirmation) != nullptr;
    };
    connectClosedBarButtons(bar);
    BottomMenuBar::SetHooks(std::move(bar));
}

void connectBanners()
{
    // Taken from GetHooks because GameServicesWiring binds the village name on the same struct;
    // starting empty would leave that member out of the copy.
    HeroldNotificationHooks herold = HeroldNotification::GetHooks();
    herold.setRememberedAlmanacTab = [](std::int32_t tab) {
        if (Profile* profile = Profile::GetInstance())
            profile->miAlmanacMode = tab;
    };
    herold.getCurrentVillage = [] { return currentVillage(); };
    herold.markRoyalQuestSeen = [](const std::string& questId) {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        // The quests manager is reached through the challenge manager, and either may be missing.
        // Marking and saving are separate hooks, and this one calls no save itself.
        if (RoyalQuestsManager* quests = challenges != nullptr ? challenges->GetRoyalQuestsManager() : nullptr)
            quests->MarkQuestSeen(questId);
    };
    herold.saveRoyalQuests = [] {
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->SaveRoyalQuests();
    };
    HeroldNotification::SetHooks(std::move(herold));

    DialogNotificationHooks dialog = DialogNotification::GetHooks();
    dialog.findSpeakerGraphic = [](std::int32_t workerId, std::string& graphicName) {
        const Config* config = Config::GetInstance();
        const EntityDefinition* worker = config != nullptr ? config->GetWorkerDefinition(workerId) : nullptr;
        // On failure the caller's graphicName is left as it was, so the returned bool has to be
        // checked before the name is used.
        if (worker == nullptr)
            return false;
        graphicName = worker->GetGraphicName();
        return true;
    };
    dialog.getSpeakerVoices = [] {
        const Config* config = Config::GetInstance();
        return config != nullptr ? config->mvNotificationSounds : std::vector<std::int32_t>();
    };
    DialogNotification::SetHooks(std::move(dialog));

    ChallengeNotificationHooks challenge = ChallengeNotification::GetHooks();
    // A caravan challenge waits for its village to be claimed.
    challenge.isBoardSceneWithoutVillage = [](KVScene* scene) {
        auto* board = dynamic_cast<BoardScene*>(scene);
        // True only for a board scene whose village is null. Other scenes, and a null scene, fail
        // the cast and answer false.
        return board != nullptr && board->GetVillageDefinition() == nullptr;
    };
    challenge.getGiverWorkerId = [](const ChallengeDefinition* definition) {
        // A missing definition gives -1 as the worker id.
        return definition != nullptr ? definition->miGiverWorkerId : -1;
    };
    ChallengeNotification::SetHooks(std::move(challenge));
}

void connectRewardButtons()
{
    KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    rewards.giveReward = [](const RewardInfo& reward) {
        Profile* profile = Profile::GetInstance();
        // A crest is granted by its own popup.
        if (profile == nullptr || reward.type == kButtonRewardCrest)
            return;
        // The record lives on this call's stack, and GrantReward receives its address. The pointer
        // is valid only until the lambda returns.
        const RewardRecord record{reward.type, reward.id, reward.amount, reward.unlimited};
        profile->GrantReward(&record);
    };
    rewards.getAchievementReward = [](const AchievementDefinition* achievement) {
        // Without an achievement the caller gets three zeros, so it can read the array with no
        // null check.
        return achievement != nullptr ? achievement->maiTriple : std::array<std::int32_t, 3>{{0, 0, 0}};
    };
    KVRewardButton::SetHooks(std::move(rewards));
}

} // namespace

void InterfaceWiring::Connect()
{
    // The helpers bind different classes, so none of them reads hooks that another one here has
    // set.
    connectScene();
    connectTopBar();
    connectBottomBar();
    connectBanners();
    connectRewardButtons();
}
