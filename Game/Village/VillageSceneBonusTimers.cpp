/*
 * Runs the bonus timers of a village's buildings and answers other timed events that end while the
 * scene is up. Everything hangs on a 64-bit tag: its low half names the kind, its upper half
 * carries two 16-bit numbers. ScheduleBuildingBonusDrops adds or removes timers under such tags,
 * and onTimeEvent splits a finished tag again and picks the reaction, such as an indicator over a
 * building or an event handed to the scene's queue. Buildings of the same entity in one village
 * share a tag, and so one timer and one indicator.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/DisplayAdRewardDialogNotificationData.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

constexpr int kIndicatorTag = 160;
constexpr int kCurrencyKind = 1;
constexpr int kInfluence = 3;

// These values are compared with the low 32 bits of a tag, so a number has to match whatever built
// the tag; 1 is the kind VillageBonusTag writes.
enum TimeEventKind : std::uint32_t
{
    kVillageBonusDrop = 1,
    kAdReward = 2,
    kRescheduleBuildingBonusDrops = 5,
    kKingdomBonusDropHerald = 7,
    kExperienceBonus = 8,
    kCastleBonusDropHerald = 11,
};

// A tag for village 7 and entity 300 is 1 | 7 << 32 | 300 << 48; kindOf gives 1, lowParameter 7
// and highParameter 300.
std::uint32_t kindOf(std::uint64_t tag)
{
    return static_cast<std::uint32_t>(tag & 0xffffffffu);
}

// The mask keeps the upper parameter out; the result lies between 0 and 65535 and is never
// negative.
int lowParameter(std::uint64_t tag)
{
    return static_cast<int>((tag >> 32) & 0xffffu);
}

int highParameter(std::uint64_t tag)
{
    return static_cast<int>((tag >> 48) & 0xffffu);
}

// The reward dialog's payload lives as long as the event that carries it.
class AdRewardDialogPayload : public MRWEventData<const DisplayAdRewardDialogNotificationData*>
{
public:
    explicit AdRewardDialogPayload(const DisplayAdRewardDialogNotificationData* data)
        : MRWEventData<const DisplayAdRewardDialogNotificationData*>(data)
    {
    }
    ~AdRewardDialogPayload() override { delete GetValue(); }
};

// Both fields have to match in the same record, and one such record is enough. An entity without
// records answers false.
bool yieldsInfluence(const EntityDefinition* entity)
{
    return std::any_of(entity->mvTimedEntries.begin(), entity->mvTimedEntries.end(), [](const EntityTimedEntry& record) {
        return record.miThird == kCurrencyKind && record.miFirst == kInfluence;
    });
}

// Whole seconds, truncated toward zero: anything under a second is due at once.
std::int64_t wholeSeconds(float seconds)
{
    return static_cast<std::int64_t>(seconds);
}

} // namespace

const EntityDefinition* VillageScene::BuildingOnSlot(const MapSlotDefinition* slot) const
{
    const Config* config = Config::GetInstance();
    if (slot == nullptr || !slot->HasBuilding() || config == nullptr)
        return nullptr;
    return config->GetEntityDefinition(slot->GetLastBuildingId());
}

// Safe to repeat: a running timer is left as it is, so a second pass or a second spot with the
// same entity does not restart the wait.
void VillageScene::ScheduleBuildingBonusDrops()
{
    TimeManager* time = TimeManager::GetInstance();
    VillageDefinition* village = mpVillageDefinition;
    if (time == nullptr || village == nullptr)
        return;
    const Profile* profile = Profile::GetInstance();
    const int villageId = village->GetId();
    const bool lastActive = profile != nullptr && profile->LastActiveVillageID == villageId;
    // A village in state 3 or above still counts as open while it is the profile's last active
    // one.
    const bool open = lastActive || village->meVillageState < 3;
    for (const auto& entry : mmSlots)
    {
        const EntityDefinition* entity = BuildingOnSlot(entry.second);
        if (entity == nullptr)
            continue;
        const std::uint64_t tag = VillageBonusTag(villageId, entity->GetId());
        const float interval = GetBonusInterval(entity);
        // A closed village keeps timers just for buildings with an influence record; the usual
        // drop check applies to open ones.
        const bool keep = open ? CanEntityDropBonus(entity) : yieldsInfluence(entity);
        if (keep)
        {
            // An interval of zero or below starts no timer, while 0.4 passes the check and is
            // added with 0 seconds.
            if (!time->HasEvent(tag) && interval > 0.0f)
                time->AddEventIn(wholeSeconds(interval), tag, false);
        }
        else if ((!open || lastActive) && time->HasEvent(tag))
        {
            // An open village that is not the last active one never gets here: its timers stay
            // even for entities that fail the check.
            time->RemoveEvent(tag);
            RemoveBonusIndicator(entity->GetId());
        }
    }
}

void VillageScene::ShowBonusIndicator(int entityId)
{
    MapSlotDefinition* slot = FindSlotWithBuilding(entityId);
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr)
        return;
    // The ad marker or an earlier indicator already stands there.
    if (slot->mpBuildingGraphic->getChildByTag(kIndicatorTag) != nullptr)
        return;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/exclamation.sam");
    SamAnim::SamAnimNode* indicator = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path);
    if (indicator == nullptr)
    {
        engine::log("VillageScene: the bonus indicator animation is missing");
        return;
    }
    const engine::Size size = slot->mpBuildingGraphic->getContentSize();
    indicator->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // With the centred anchor, a graphic of 120 by 80 puts the middle of the indicator at (60,
    // 80), halfway along its top edge.
    indicator->setPosition(size.width / 2.0f, size.height);
    indicator->PlaySection("01", true);
    slot->mpBuildingGraphic->addChild(indicator, INT_MAX, kIndicatorTag);
    mvAnimatedNodes.push_back(indicator);
    // In build or swap mode the indicator is still created, only hidden, so the finished timer
    // leaves its mark on the building.
    if (meCurrentMode != kVillageModeNormal || mbIconsHidden)
        indicator->setVisible(false);
}

void VillageScene::SendOrQueueTimedEvent(const char* text, int type, IMRWEventData* data)
{
    // The event is handed over for good. A timer that ends during the enter transition therefore
    // waits in the queue instead of being lost.
    SendOrQueueEvent(new MRWEvent(text, type, data));
}

// True means the tag was dealt with here, even if nothing could be shown; false leaves it
// unclaimed.
bool VillageScene::onTimeEvent(std::uint64_t tag, bool /*finishedNow*/)
{
    TimeManager* time = TimeManager::GetInstance();
    const Config* config = Config::GetInstance();
    VillageDefinition* village = mpVillageDefinition;
    if (time == nullptr || village == nullptr)
        return false;
    switch (kindOf(tag))
    {
    case kVillageBonusDrop:
    {
        // The tag holds only 16 bits of the village id, so the scene's own id is cut the same way
        // before comparing.
        if (lowParameter(tag) != (village->GetId() & 0xffff))
            return false;
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(highParameter(tag)) : nullptr;
        if (entity == nullptr)
            return true;
        if (GetBonusInterval(entity) < 0.0f)
            engine::showMessageBox("BonusDrop time event finished for entityDefinition with bonusTime < 0", "Hola, hola");
        else if (CanEntityDropBonus(entity))
            ShowBonusIndicator(entity->GetId());
        return true;
    }
    case kAdReward:
    {
        const int currency = lowParameter(tag);
        const int amount = highParameter(tag);
        // The timer is removed inside the callback, not when the dialog is requested, so it stays
        // registered until the reward is handed out. The callback captures no scene pointer and
        // fetches the time manager again when it runs.
        auto* data = new DisplayAdRewardDialogNotificationData(currency, amount, 1, [village, tag, currency, amount] {
            postEvent("SpawnAdReward", kMRWEventSpawnAdReward, new ActionIntIntData(currency, amount));
            if (TimeManager* timers = TimeManager::GetInstance())
            {
                timers->RemoveEvent(tag);
                timers->Save(false);
            }
            // The dialog may outlive the scene; the village definition lives with the configuration.
            village->Save();
        });
        SendOrQueueTimedEvent("DisplayAdRewardDialog", kMRWEventDisplayAdRewardDialog, new AdRewardDialogPayload(data));
        return true;
    }
    case kRescheduleBuildingBonusDrops:
    {
        // This one goes before the loop because every run divides the remaining times again.
        time->RemoveEvent(tag);
        time->Save(false);
        const Profile* profile = Profile::GetInstance();
        // The lower bound of 1 prevents a division by zero. Only running timers need this step, as
        // GetBonusInterval already applies the divisor to new ones.
        const int divisor = profile != nullptr ? std::max(1, profile->miBonusDropSpeedFactor) : 1;
        // A timer shared by several spots is one timer: it is shortened once.
        std::set<std::uint64_t> rescheduled;
        for (const auto& entry : mmSlots)
        {
            const EntityDefinition* entity = BuildingOnSlot(entry.second);
            if (entity == nullptr || !CanEntityDropBonus(entity))
                continue;
            const std::uint64_t building = VillageBonusTag(village->GetId(), entity->GetId());
            if (!rescheduled.insert(building).second)
                continue;
            // With 90 seconds left and a divisor of 4 this gives 22.5, and the timer is set to 22
            // seconds. A timer with nothing left is skipped.
            const float remaining = time->GetTimeLeft(building) / static_cast<float>(divisor);
            if (remaining <= 0.0f)
                continue;
            if (time->HasEvent(building))
                time->RemoveEvent(building);
            time->AddEventIn(wholeSeconds(remaining), building, false);
        }
        return true;
    }
    case kKingdomBonusDropHerald:
    {
        // The tag names a land spot, but the event carries the id of the village on it. The timer
        // is removed even for an unknown spot, so it is not reported again.
        const LandSpotDefinition* spot = config != nullptr ? config->GetLandSpotDefinition(lowParameter(tag)) : nullptr;
        if (spot != nullptr)
            SendOrQueueTimedEvent("TaxesReady", kMRWEventTaxesReady, new MRWEventData<std::int32_t>(spot->miVillageId));
        else
            engine::log("VillageScene: a tax herald for unknown land spot %d is dropped", lowParameter(tag));
        time->RemoveEvent(tag);
        time->Save(false);
        return true;
    }
    case kExperienceBonus:
        time->RemoveEvent(tag);
        time->Save(false);
        HandleXPBonusFinished();
        return true;
    case kCastleBonusDropHerald:
        // Here the parameter goes out as it stands, without a lookup in the configuration.
        SendOrQueueTimedEvent("CastleTaxesReady", kMRWEventCastleTaxesReady,
                              new MRWEventData<std::int32_t>(lowParameter(tag)));
        time->RemoveEvent(tag);
        time->Save(false);
        return true;
    default:
        return false;
    }
}
