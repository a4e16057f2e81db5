/*
 * Supplies the village-specific parts of the name entry popup: its title, the names to show, what
 * happens to an entered name and what runs after closing. Names live in the Profile under the
 * village id, while Config provides the word blacklist and the land spot's own name as a fallback.
 * ApplyName either rejects a name and resets the field or stores it and posts an event.
 */
#include "Popups/EnterVillageNamePopup.h"

#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"

#include <any>
#include <cstdint>

namespace {

// Falls back to the key itself when there is no localisation manager.
std::string text(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

std::string storedName(int villageId)
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetVillageName(villageId) : std::string();
}

} // namespace

void EnterVillageNamePopup::Register()
{
    // The callback must be stored as std::function<void()> exactly; a bare lambda in the argument
    // makes std::any_cast throw.
    KVPopupFactory::SetCreateFunction("EnterVillageNamePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<std::int32_t>(arguments.at(1)),
                      std::any_cast<std::function<void()>>(arguments.at(2)));
    });
}

EnterVillageNamePopup* EnterVillageNamePopup::create(KVScene* scene, int villageId,
                                                     const std::function<void()>& callback)
{
    auto* popup = new EnterVillageNamePopup(scene, villageId, callback);
    return Created(popup, popup->init());
}

std::string EnterVillageNamePopup::GetTitle() const
{
    return text("enter_village_name_h");
}

std::string EnterVillageNamePopup::GetDefaultName() const
{
    // While no localisation manager exists the name stays empty, and the next call tries again.
    if (mDefaultName.empty())
    {
        if (LocalisationManager* texts = LocalisationManager::GetInstance())
            mDefaultName = texts->GetRandomPlaceholderVillageName();
    }
    return mDefaultName;
}

// The player's stored name wins, then the localised name of the village's land spot; an empty
// string means neither exists.
std::string EnterVillageNamePopup::GetCurrentName() const
{
    const std::string name = storedName(miVillageId);
    if (!name.empty())
        return name;
    const Config* config = Config::GetInstance();
    const LandSpotDefinition* spot = config != nullptr ? config->GetLandSpotDefinitionOfVillage(miVillageId) : nullptr;
    return spot != nullptr && !spot->msName.empty() ? text(spot->msName) : std::string();
}

void EnterVillageNamePopup::ApplyName(const std::string& name)
{
    const std::string current = storedName(miVillageId);
    const Config* config = Config::GetInstance();
    // A rejected name is neither saved nor announced. The field goes back to the stored name, even
    // if the dialog definition is missing.
    if (config != nullptr && config->ContainsBlacklistedWord(name))
    {
        if (DialogDefinition* dialog = config->GetDialogDefinition(kBlacklistDialog))
            postEvent("MRWEventDisplayDialog", kMRWEventDisplayingDialogNotification,
                      new DisplayDialogData(dialog, -1, nullptr, nullptr));
        SetFieldText(current);
        return;
    }
    // Compared with the stored name, not with GetCurrentName: confirming the land spot's name
    // while nothing is stored counts as a change and is saved.
    const bool changed = name != current;
    Profile* profile = Profile::GetInstance();
    if (changed && profile != nullptr)
    {
        profile->SetVillageName(miVillageId, name);
        profile->Save();
    }
    // Posted for an unchanged name too, with false as the flag.
    postEvent("MRWEventVillageNameChanged", kMRWEventVillageNameChanged, new ActionIntBoolData(miVillageId, changed));
}

void EnterVillageNamePopup::OnClosed()
{
    if (mCallback)
    {
        // The callback may destroy this popup and mCallback with it, so a local copy is what runs.
        const std::function<void()> callback = mCallback;
        callback();
    }
}
