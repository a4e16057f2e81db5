/*
 * Creates an autoreleased node tied to one entity and counts the requests to start its animations.
 * A missing entity or a failed base init yields null, while a missing building description is only
 * reported.
 */
#include "Village/EntityGraphicalRepresentation.h"

#include "Config/BaseEntity.h"
#include "Config/Config.h"

#include "core/Log.h"
#include "platform/MessageBox.h"

#include <new>

EntityGraphicalRepresentation* EntityGraphicalRepresentation::create(const BaseEntity* entity)
{
    auto* node = new (std::nothrow) EntityGraphicalRepresentation();
    if (node != nullptr && node->initWithEntity(entity))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool EntityGraphicalRepresentation::initWithEntity(const BaseEntity* entity)
{
    if (entity == nullptr || !init())
        return false;
    // Kept as a plain pointer, so the entity must outlive the node.
    mpEntity = entity;
    const Config* config = Config::GetInstance();
    // Only graphic kind 2 is looked up; having no Config counts as not found too.
    if (entity->miGraphicKind == 2
        && (config == nullptr || config->GetBuildingObjectDescription(entity->msGraphicName) == nullptr))
    {
        const std::string message =
            engine::formatToString("XML for building '%s' not found or not parsed.", entity->msGraphicName.c_str());
        engine::showMessageBox(message.c_str(), "Building XML not found!");
    }
    return true;
}

void EntityGraphicalRepresentation::StartAnimations(EntityGraphicalRepresentation* node)
{
    if (node != nullptr)
        ++node->miStartAnimationsCount;
}
