// The crest queries and offers, and the one-time repairs of profiles from before 1.4.0 and 1.5.0.
#include "Progress/Profile.h"

#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The recorder is optional; while none is set, the step is skipped silently.
void recordStep(const char* name)
{
    if (Profile::StepRecorder())
        Profile::StepRecorder()(name);
}

// Kind of the crests offered once every village is completed.
constexpr int kOfferedCrestKind = 1;
constexpr std::size_t kCrestOfferCount = 3;

} // namespace

std::vector<const CrestDefinition*> Profile::GetUnlockedCrestDefinitions() const
{
    std::vector<const CrestDefinition*> crests;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return crests;
    // Ids without a definition in the config are left out, so the result can be shorter than
    // UnlockedCrests.
    for (int id : UnlockedCrests)
        if (const CrestDefinition* crest = config->GetCrestDefinition(id))
            crests.push_back(crest);
    return crests;
}

// Statuses 3 and 4 pass, while a single 2 fails the check. With no villages at all the answer is
// true.
bool Profile::AreAllVillagesAtLeastStatus3() const
{
    return std::all_of(Villages.begin(), Villages.end(), [](const auto& village) { return village.second >= 3; });
}

// Shuffles the crests of the offered kind that are still locked, then keeps the first three. With
// five candidates three are returned, with two both are; without a config or with an unfinished
// village the list is empty.
std::vector<const CrestDefinition*> Profile::GetCrestOffers() const
{
    std::vector<const CrestDefinition*> offers;
    const Config* config = Config::GetInstance();
    if (config == nullptr || !AreAllVillagesAtLeastStatus3())
        return offers;
    for (const auto& crest : config->GetCrestDefinitions())
        if (crest.second.miUnlockKind == kOfferedCrestKind && !IsCrestUnlocked(crest.first))
            offers.push_back(&crest.second);
    // Drawn from rand() so that a seeded run offers the same crests.
    for (std::size_t i = 1; i < offers.size(); ++i)
        std::swap(offers[i], offers[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    if (offers.size() > kCrestOfferCount)
        offers.resize(kCrestOfferCount);
    return offers;
}

// Adds crests of every kind, not just the offered one. Ids already held are unaffected.
void Profile::UnlockAllCrests()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    for (const auto& crest : config->GetCrestDefinitions())
        UnlockedCrests.insert(crest.first);
}

void Profile::ApplyFixFor1_4_0()
{
    recordStep("ApplyFixFor1_4_0");
    const Config* config = Config::GetInstance();
    VillageDefinition* village = config != nullptr ? config->GetVillageDefinition(LastActiveVillageID) : nullptr;
    if (village == nullptr)
        return;
    // Must precede the checks below, which read the state and start level of the village.
    if (!village->mbSaved)
        village->Load();
    if (village->meVillageState != 3 && village->meVillageState != 4)
        return;
    // Takes the start level out of the stored increase: 12 with a start level of 10 becomes 2. The
    // thresholds are updated before ExpCurrent is copied.
    ActiveVillageLevelIncrease -= village->GetStartLevel();
    UpdateLevelThresholds();
    ExpCurrent = miCurrentLevelExperience;
    HasAppliedFixVersion1_4_0 = true;
}

void Profile::ApplyFixFor1_5_0()
{
    recordStep("ApplyFixFor1_5_0");
    // The flag is set at the end, so later calls do nothing.
    if (HasAppliedFixVersion1_5_0)
        return;
    UpdateNextKingdomBuilding();
    ApplyKingdomBuildingsToVillage(CurrentVillage);
    const std::vector<const CrestDefinition*> crests = GetUnlockedCrestDefinitions();
    // An empty list would make the modulo below divide by zero.
    if (!crests.empty())
    {
        // A crest whose image matches CoatIconName replaces even an existing CurrentCrest. Without
        // a match the current crest stays, and a random unlocked one is picked only when there is
        // none.
        const auto named = std::find_if(crests.begin(), crests.end(),
                                        [this](const CrestDefinition* crest) { return crest->msImageName == CoatIconName; });
        if (named != crests.end())
            CurrentCrest = *named;
        else if (CurrentCrest == nullptr)
            CurrentCrest = crests[static_cast<std::size_t>(std::rand()) % crests.size()];
    }
    // Carries a castle setting of 1 over to the village setting; other values leave the village
    // setting as it was.
    if (Settings* settings = Settings::GetInstance(); settings != nullptr && settings->meNotificationCastleBonusDrop == 1)
        settings->meNotificationVillageBonusDrop = 1;
    HasAppliedFixVersion1_5_0 = true;
}
