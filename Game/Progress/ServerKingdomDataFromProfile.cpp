// The player's own kingdom record, filled from the local game state.
#include "Online/ServerKingdomData.h"

#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"

#include <algorithm>
#include <array>

namespace {

// Shown for a player who has no display name yet.
const char* const kDefaultPlayerName = "Wanderer";

// Packs the three components into one number with the first in the lowest byte, then writes it in
// decimal: {255, 128, 0} gives 255 + 256 * 128 + 0 = 33023, so "33023".
std::string colourNumber(const std::array<int, 3>& rgb)
{
    // The masks keep each component inside its own byte, so an out-of-range value wraps instead of
    // spilling into its neighbour: 256 counts as 0 and -1 as 255.
    const long value = (rgb[0] & 0xFF) + 256L * (rgb[1] & 0xFF) + 65536L * (rgb[2] & 0xFF);
    return std::to_string(value);
}

// Reports unlocked puzzles that are hidden until unlocked, in the profile's order. A researchable
// one also needs research state 2, and ids the config doesn't know are dropped.
std::vector<std::int32_t> listedPuzzles(const Profile& profile)
{
    std::vector<std::int32_t> puzzles;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return puzzles;
    for (int id : profile.UnlockedPuzzles)
    {
        const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(id);
        if (puzzle == nullptr || !puzzle->mbHiddenUntilUnlocked)
            continue;
        if (!puzzle->IsResearchable() || profile.GetPuzzleResearched(id) == 2)
            puzzles.push_back(id);
    }
    return puzzles;
}

// Walks categories 1 to 6 in order, skipping a category without a list. Badges are left out here
// even when done.
std::vector<std::int32_t> doneAchievements(const AchievementManager& achievements)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t category = 1; category <= 6; ++category)
        if (const auto* list = achievements.GetAchievementsOfCategory(category))
            for (const AchievementDefinition* achievement : *list)
                if (achievement->IsDone() && !achievement->IsBadge())
                    ids.push_back(achievement->miId);
    return ids;
}

// One entry per group whose best score is above 0, under the id of the group's lowest tier.
std::vector<ServerKingdomBadgeData> badges(const AchievementManager& achievements)
{
    // A local copy, so the sort leaves the manager's own order alone.
    std::vector<AchievementDefinition*> all = achievements.GetAllAchievements();
    std::stable_sort(all.begin(), all.end(), [](const AchievementDefinition* a, const AchievementDefinition* b) {
        // Ordering by group, then tier, puts a group's members side by side with the lowest tier
        // first. The skip in the loop below depends on both.
        return a->miGroup != b->miGroup ? a->miGroup < b->miGroup : a->miTrophyTier < b->miTrophyTier;
    });
    std::vector<ServerKingdomBadgeData> entries;
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        if (i > 0 && all[i]->miGroup == all[i - 1]->miGroup)
            continue;
        // The best total may come from a higher tier than the one whose id is reported: totals 0,
        // 12 and 7 give Progress 12 under the first tier's id.
        std::int32_t best = 0;
        for (const AchievementDefinition* tier : achievements.GetAchievementsOfGroup(all[i]->miGroup))
            best = std::max(best, tier->miRunningTotal);
        if (best > 0)
        {
            ServerKingdomBadgeData badge;
            badge.BadgeID = all[i]->miId;
            badge.Progress = best;
            entries.push_back(badge);
        }
    }
    return entries;
}

} // namespace

// Builds a fresh record that the caller owns, or returns null when the profile or the achievement
// manager doesn't exist yet.
std::unique_ptr<ServerKingdomData> ServerKingdomData::CreateFromProfile(const std::string& userId,
                                                                        const std::string& name)
{
    const Profile* profile = Profile::GetInstance();
    const AchievementManager* achievements = AchievementManager::GetInstance();
    if (profile == nullptr || achievements == nullptr)
        return nullptr;

    auto record = std::make_unique<ServerKingdomData>();
    record->UserID = userId;
    record->Name = name.empty() ? kDefaultPlayerName : name;
    record->IsMale = profile->PlayerSex;
    // Currency 3 serves as the score; GetProfileScore reads the same one, so the two must change
    // together.
    record->Score = profile->GetCurrencyAmount(3);
    record->Level = profile->Level;
    record->KingdomLevel = profile->KingdomLevel;
    // The profile lists every village of the map, unstarted ones at status 0: the player has
    // only those begun.
    record->VillagesCount = profile->CountActiveVillages();
    record->BuildingsCount = profile->ConstructionsInAllVillagesCount;
    // The idle workers the top bar counts are the player's too, not only the hired kinds.
    record->WorkersCount = profile->GetTotalWorkerCount() + profile->GetFreeWorkers();
    record->GoldCount = profile->GetCurrencyAmount(1);
    record->RunesCount = profile->GetCurrencyAmount(2);
    record->ResourcesCount = profile->ResourcesCountInCurrentVillage;
    record->ToolsCount = profile->GetTotalToolCount();
    record->PlayerNicknameID = -1;
    record->KingdomName = profile->GetKingdomName();
    // The order is fixed: left colour, image name, right colour. Without a crest the middle entry
    // is an empty string, which keeps the right colour in third place.
    record->CrestDescription = {colourNumber(profile->CoatLeftColor),
                                profile->CurrentCrest != nullptr ? profile->CurrentCrest->msImageName : std::string(),
                                colourNumber(profile->CoatRightColor)};
    record->Puzzles = listedPuzzles(*profile);
    record->Achievements = doneAchievements(*achievements);
    // Items gets one number per flag, found or not, so positions still identify the item: true,
    // false, true becomes 1, 0, 1.
    for (const auto& [collectionId, found] : profile->FoundCollectionItems)
    {
        ServerKingdomCollectionData collection;
        collection.CollectionID = collectionId;
        for (bool item : found)
            collection.Items.push_back(item ? 1 : 0);
        record->Collections.push_back(collection);
    }
    record->Badges = badges(*achievements);
    return record;
}

// Reads the live profile without building a record; with no profile the score is 0.
std::int32_t ServerKingdomData::GetProfileScore()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetCurrencyAmount(3) : 0;
}
