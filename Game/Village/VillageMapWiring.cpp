#include "Village/VillageMapWiring.h"

#include "UI/DialogNotification.h"
#include "Village/EntityGraphicalRepresentation.h"

#include <utility>

void VillageMapWiring::Connect()
{
    // A dialog line's picture is named as the tables name entity graphics: an id or a file.
    DialogNotificationHooks dialog = DialogNotification::GetHooks();
    dialog.createGraphic = [](const std::string& name) -> engine::Node* {
        return EntityGraphicalRepresentation::createWithName(name);
    };
    DialogNotification::SetHooks(std::move(dialog));
}
