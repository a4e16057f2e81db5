// The village scene save entry: what stands on each spot, with its paint colours.
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <set>

namespace {

constexpr int kTradePortSpotType = 505;
constexpr int kPortalEntity = 17;
constexpr int kPortalRuinEntity = 182;

// Reads three numbers starting at first. Values outside a byte wrap around: 300 becomes 44 and -1
// becomes 255, the cast to unsigned keeping the remainder from going negative. GetInt needs real
// integers, so hasSixColorInts has to be asked beforehand.
engine::Color3B colorFrom(const rapidjson::Value& colors, rapidjson::SizeType first)
{
    const auto component = [&](rapidjson::SizeType index) {
        return static_cast<std::uint8_t>(static_cast<unsigned>(colors[index].GetInt()) % 256u);
    };
    return engine::Color3B(component(first), component(first + 1), component(first + 2));
}

// Expects an array, which LoadSlot has checked by then. Only the first six elements matter;
// further ones are ignored.
bool hasSixColorInts(const rapidjson::Value& colors)
{
    if (colors.Size() < 6)
        return false;
    for (rapidjson::SizeType i = 0; i < 6; ++i)
        if (!colors[i].IsInt())
            return false;
    return true;
}

} // namespace

// Village 3 gives VillageScenes/villageSceneSave3.mrw. Save and Load both build the name here, so
// they always mean the same entry.
std::string VillageScene::SaveEntryName(int villageId)
{
    return "VillageScenes/villageSceneSave" + std::to_string(villageId) + ".mrw";
}

// Writes the building history and both colours of every spot in mmSlots as one JSON entry, then
// saves the village definition. LoadSlot reads the same member names, so a change to one of them
// must be made on both sides.
SaveLoadOperationStatus VillageScene::Save()
{
    if (mpVillageDefinition == nullptr)
        return SaveLoadOperationStatus::Failure;
    // Without a layout mmSlots does not describe the village, and writing it out would replace the
    // stored spots. Only the definition is saved then.
    if (!mbLayoutRead)
    {
        engine::log("VillageScene: the layout of village %d was not read; its saved spots stay as they were",
                    mpVillageDefinition->GetId());
        return mpVillageDefinition->Save();
    }
    rapidjson::Document document;
    document.SetObject();
    // Every nested value takes its memory from this allocator, so the document must live until the
    // text has been written.
    auto& allocator = document.GetAllocator();
    rapidjson::Value info(rapidjson::kObjectType);
    info.AddMember("ID", mpVillageDefinition->GetId(), allocator);
    rapidjson::Value slots(rapidjson::kArrayType);
    for (const auto& entry : mmSlots)
    {
        const MapSlotDefinition* slot = entry.second;
        rapidjson::Value object(rapidjson::kObjectType);
        object.AddMember("SlotID", slot->miId, allocator);
        rapidjson::Value history(rapidjson::kArrayType);
        for (const int id : slot->mvBuildingHistory)
            history.PushBack(id, allocator);
        // AddMember and PushBack move their value and leave it null, which is why each array is
        // filled before it is attached.
        object.AddMember("BuildingHistory", history, allocator);
        rapidjson::Value colors(rapidjson::kArrayType);
        // The order is red, green, blue of the first colour and then of the second; LoadSlot reads
        // them back from positions 0 and 3.
        for (const std::uint8_t component : {slot->mFirstColor.r, slot->mFirstColor.g, slot->mFirstColor.b,
                                             slot->mSecondColor.r, slot->mSecondColor.g, slot->mSecondColor.b})
            colors.PushBack(static_cast<int>(component), allocator);
        object.AddMember("Colors", colors, allocator);
        slots.PushBack(object, allocator);
    }
    info.AddMember("Slots", slots, allocator);
    document.AddMember("VillageInfo", info, allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    // Before dumping is enabled an entry stays in memory only, which is no failure. The definition is
    // saved even when the spots' entry was refused, so that as much as can be kept is.
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // The write is tried first in either case; a refusal counts as a failure only while dumping is
    // enabled.
    const bool written =
        saves->writeSave(SaveEntryName(mpVillageDefinition->GetId()), buffer.GetString(), -1) || !saves->isSaveDumpingEnabled();
    const SaveLoadOperationStatus definition = mpVillageDefinition->Save();
    // A failed spots entry outweighs a definition that was saved well.
    return written ? definition : SaveLoadOperationStatus::Failure;
}

// Restores the village in a fixed order: the definition, the challenge event, the spots, the items
// hidden by buildings, the queued actions and last the menu bar. A blank entry returns
// FileNotFound without a message, while a damaged one brings up a message and returns Failure.
SaveLoadOperationStatus VillageScene::Load()
{
    VillageDefinition* village = mpVillageDefinition;
    if (village == nullptr)
        return SaveLoadOperationStatus::Failure;
    // The ruleset, the trade port and the queued actions used further on all come from the
    // definition, so it has to be loaded first.
    if (!village->IsSaveLoaded())
        village->Load();
    if (const GameRuleset* ruleset = village->GetGameRuleset())
    {
        // Ruleset kind 1 posts the value 0 and kind 2 posts 2; other kinds post nothing.
        if (ruleset->GetKind() == 1 || ruleset->GetKind() == 2)
            postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager,
                      new MRWEventData<int>(ruleset->GetKind() == 1 ? 0 : 2));
    }

    const std::string text = CloudSaveManager::GetInstance()->readSave(SaveEntryName(village->GetId()));
    // An entry of nothing but white space or null bytes counts as absent. The explicit length 5 is
    // needed because the string would otherwise end before the null character.
    if (text.find_first_not_of(std::string(" \t\r\n\0", 5)) == std::string::npos)
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text);
    // Stored data never stops the game: a damaged entry of any shape leaves the spots empty.
    const rapidjson::Value* slots = nullptr;
    // FindMember may only be called on an object, so each level's type is checked before the next
    // is looked up.
    if (!document.HasParseError() && document.IsObject())
    {
        const auto info = document.FindMember("VillageInfo");
        if (info != document.MemberEnd() && info->value.IsObject())
        {
            const auto found = info->value.FindMember("Slots");
            if (found != info->value.MemberEnd() && found->value.IsArray())
                slots = &found->value;
        }
    }
    if (slots == nullptr)
    {
        engine::log("VillageScene: the save entry %s cannot be read; the village starts empty",
                    SaveEntryName(village->GetId()).c_str());
        engine::showMessageBox("Error while loading save - JSON Parse Error\nCorrupted file?", "Oops!");
        return SaveLoadOperationStatus::Failure;
    }

    // A second listing of a spot would stand a second building over the first one's.
    std::set<int> listed;
    for (const rapidjson::Value& slotValue : slots->GetArray())
    {
        const rapidjson::Value* id = nullptr;
        if (slotValue.IsObject())
        {
            const auto found = slotValue.FindMember("SlotID");
            if (found != slotValue.MemberEnd() && found->value.IsInt())
                id = &found->value;
        }
        // insert reports false for an id already seen. A value without a usable id is not caught
        // here but goes on to LoadSlot, which logs and skips it.
        if (id != nullptr && !listed.insert(id->GetInt()).second)
        {
            engine::log("VillageScene: spot %d is listed twice in %s; the first listing stays", id->GetInt(),
                        SaveEntryName(village->GetId()).c_str());
            continue;
        }
        LoadSlot(&slotValue);
    }

    // This second pass starts only after all listed spots have their histories.
    for (const auto& entry : mmSlots)
        if (entry.second->HasBuilding())
            HideRemoveGroupItems(entry.second, false);

    // The queue is emptied before anything runs, so an action that queues another one adds to the
    // village's list and not to the one being walked.
    const std::vector<VillageAction> actions = std::move(village->mvQueuedActions);
    village->mvQueuedActions.clear();
    for (const VillageAction& action : actions)
        if (ActionConductor* conductor = ActionConductor::GetInstance())
            conductor->RunAction(action.miId, village, action.mfFirst, action.mfSecond);

    if (mpBottomMenuBar != nullptr)
        mpBottomMenuBar->UpdateButtonStates();
    return SaveLoadOperationStatus::Success;
}

// The pointer must be to a rapidjson::Value. Fills one spot from its entry: history first, then
// the building's picture, then the colours. A malformed entry or an unknown spot is reported and
// skipped, and the caller goes on with the rest.
void VillageScene::LoadSlot(const void* slotValue)
{
    const auto& oSlot = *static_cast<const rapidjson::Value*>(slotValue);
    const int villageId = mpVillageDefinition->GetId();
    // The object test has to come first, since the member lookups need an object. All three
    // members are required, so an entry without Colors loses its history as well.
    if (!oSlot.IsObject() || !oSlot.HasMember("SlotID") || !oSlot["SlotID"].IsInt() ||
        !oSlot.HasMember("BuildingHistory") || !oSlot["BuildingHistory"].IsArray() || !oSlot.HasMember("Colors") ||
        !oSlot["Colors"].IsArray())
    {
        engine::log("VillageScene: a slot of %s is not a slot object; skipped", SaveEntryName(villageId).c_str());
        return;
    }
    const int slotId = oSlot["SlotID"].GetInt();
    const auto found = mmSlots.find(slotId);
    if (found == mmSlots.end())
    {
        char message[64];
        std::snprintf(message, sizeof message, "Slot %i not found - deleted?", slotId);
        engine::showMessageBox(message, "Oops!");
        return;
    }
    MapSlotDefinition* slot = found->second;
    const rapidjson::Value& history = oSlot["BuildingHistory"];
    TradePort* port = mpVillageDefinition->GetTradePort();
    // Anything ever built on the trade port spot means the port is in use, so an inactive port is
    // activated before the history is read.
    if (slot->miSpotType == kTradePortSpotType && port != nullptr && !port->IsActive() && !history.Empty())
        port->Activate();

    const Profile* profile = Profile::GetInstance();
    const bool lastActive = profile != nullptr && profile->LastActiveVillageID == villageId;
    Config* config = Config::GetInstance();
    // The stored history replaces the present one; without this a second load would append to it.
    slot->mvBuildingHistory.clear();
    for (const rapidjson::Value& item : history.GetArray())
    {
        if (!item.IsInt())
        {
            engine::log("VillageScene: spot %d of %s holds a history entry that is no id; skipped", slotId,
                        SaveEntryName(villageId).c_str());
            continue;
        }
        int entityId = item.GetInt();
        // The portal stays whole only in the last active village. Elsewhere a history of 5, 17 is
        // loaded as 5, 182, and the next save writes it that way. Without a profile no village
        // counts as the last active one.
        if (entityId == kPortalEntity && !lastActive)
            entityId = kPortalRuinEntity;
        slot->mvBuildingHistory.push_back(entityId);
    }
    if (slot->HasBuilding())
    {
        // The newest entry is the building that stands there; the earlier ones are what it went
        // through.
        const int lastId = slot->mvBuildingHistory.back();
        EntityDefinition* building =
            config != nullptr ? config->GetEntityDefinitionOfType(static_cast<int>(EntityType::ENTITY_BUILDING), lastId)
                              : nullptr;
        EntityGraphicalRepresentation* graphic =
            building != nullptr ? config->CreateEntityGraphicalRepresentation(building, true) : nullptr;
        // The id is kept even though nothing can be drawn, so a later save writes it back instead
        // of losing it.
        if (graphic == nullptr)
        {
            engine::log("VillageScene: spot %d of %s holds %d, which is no building; its history stays without a "
                        "picture",
                        slotId, SaveEntryName(villageId).c_str(), lastId);
        }
        else
        {
            graphic->setPosition(slot->mPosition + graphic->GetGroundOffset());
            graphic->setRotation(slot->mfRotation);
            // The order falls as y rises, so buildings lower on the map cover those behind them:
            // with a depth offset of 30, y 200 gives -170 and y 100 gives -70.
            mpMapNode->addChild(graphic, static_cast<int>(static_cast<float>(graphic->GetDepthOffset()) - slot->mPosition.y));
            slot->mpBuildingGraphic = graphic;
        }
        ShowUnlockedGroupItems(slot, false);
    }

    const rapidjson::Value& colors = oSlot["Colors"];
    if (hasSixColorInts(colors))
    {
        slot->mFirstColor = colorFrom(colors, 0);
        slot->mSecondColor = colorFrom(colors, 3);
    }
    else
    {
        engine::log("VillageScene: spot %d of %s has no six colour numbers; its colours stay the defaults", slotId,
                    SaveEntryName(villageId).c_str());
    }
    // Tinting comes last because it needs both the picture and the colours read just above.
    if (slot->HasBuilding())
        ApplySlotColors(slot);
}
