/*
 * Supplies the texts and the renaming rule for the kingdom to the shared name popup. The factory
 * builds it through the function handed over in Register; a typed name goes through ApplyName,
 * which writes it to the profile and then posts the change event.
 */
#include "Popups/EnterKingdomNamePopup.h"

#include "Config/Config.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Text.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"

#include <any>
#include <cstdint>

namespace {

std::string text(const char* key)
{
    // Without a manager the key itself comes back.
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : std::string(key);
}

} // namespace

void EnterKingdomNamePopup::Register()
{
    KVPopupFactory::SetCreateFunction("EnterKingdomNamePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // any_cast needs the exact type: the argument must be stored as KVScene*, or it throws.
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

EnterKingdomNamePopup* EnterKingdomNamePopup::create(KVScene* scene)
{
    auto* popup = new EnterKingdomNamePopup(scene);
    return Created(popup, popup->init());
}

std::string EnterKingdomNamePopup::GetTitle() const
{
    return text("enter_kingdom_name_h");
}

std::string EnterKingdomNamePopup::GetDefaultName() const
{
    return text("DEFAULT_KINGDOM_NAME");
}

std::string EnterKingdomNamePopup::GetCurrentName() const
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetKingdomName() : std::string();
}

void EnterKingdomNamePopup::ApplyName(const std::string& name)
{
    // "  Avalon " is stored as "Avalon"; a name of blanks alone changes nothing.
    std::string trimmed = name;
    TrimWhiteSpace(trimmed);
    if (trimmed.empty())
        return;
    const Config* config = Config::GetInstance();
    if (config != nullptr && config->ContainsBlacklistedWord(trimmed))
    {
        if (DialogDefinition* dialog = config->GetDialogDefinition(kBlacklistDialog))
            postEvent("MRWEventDisplayDialog", kMRWEventDisplayingDialogNotification,
                      new DisplayDialogData(dialog, -1, nullptr, nullptr));
        // A refused name leaves the profile alone, and the field shows the stored name again, even
        // when no dialog is configured.
        SetFieldText(GetCurrentName());
        return;
    }
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    profile->KingdomName = trimmed;
    postEvent("MRWEventKingdomNameChanged", kMRWEventKingdomNameChanged);
}
