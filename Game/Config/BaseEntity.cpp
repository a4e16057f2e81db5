/*
 * Implements the colour lookup and the id lists that all entities share. Both colour getters go
 * through one helper that picks the chosen colour, the paint table's default or a built-in one.
 * The four add methods search their list first, so ids stay unique and in the order they were
 * added.
 */
#include "Config/BaseEntity.h"

#include "Config/ColorDefinition.h"
#include "Config/Config.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

// Where the paint table has nothing for a slot.
constexpr engine::Color3B kFallbackPrimaryColor(169, 40, 8);
constexpr engine::Color3B kFallbackSecondaryColor(255, 213, 179);

// Only -1 selects the default colour. Another id that the config can't resolve skips the default
// and goes straight to the fallback, as does a missing config.
engine::Color3B paintColor(std::int32_t colorId, const ColorDefinition* defaultColor, const engine::Color3B& fallback)
{
    const Config* config = Config::GetInstance();
    const ColorDefinition* color = nullptr;
    if (colorId == -1)
        color = defaultColor;
    else if (config != nullptr)
        color = config->GetColorDefinition(colorId);
    return color != nullptr ? color->mColor : fallback;
}

bool contains(const std::vector<std::int32_t>& list, std::int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

engine::Color3B BaseEntity::GetPrimaryColor() const
{
    const Config* config = Config::GetInstance();
    // This slot's default is mpDefaultColor2; the secondary slot takes mpDefaultColor1.
    return paintColor(miFirstColorId, config != nullptr ? config->mpDefaultColor2 : nullptr, kFallbackPrimaryColor);
}

engine::Color3B BaseEntity::GetSecondaryColor() const
{
    const Config* config = Config::GetInstance();
    return paintColor(miSecondColorId, config != nullptr ? config->mpDefaultColor1 : nullptr, kFallbackSecondaryColor);
}

bool BaseEntity::CanBeBuiltOn(std::int32_t entityId) const
{
    // With a list of 12 and 15, those two ids pass and -1 is refused, so an upgrade can't go on an
    // empty spot.
    if (mvBuildOn.empty())
        return entityId == -1;
    return contains(mvBuildOn, entityId);
}

void BaseEntity::AddBuildOn(std::int32_t entityId)
{
    if (contains(mvBuildOn, entityId))
    {
        // The message names both ids, the repeated one first, so the faulty table row can be
        // found.
        const std::string message = engine::formatToString("Double build on ID - %i passed to Entity - %i!", entityId, miId);
        engine::showMessageBox(message.c_str(), "Entity ooops!");
        return;
    }
    mvBuildOn.push_back(entityId);
}

void BaseEntity::AddRequiredEntity(std::int32_t entityId)
{
    if (contains(mvRequiredEntities, entityId))
    {
        engine::showMessageBox("Duplicate required entity id", "Warning");
        return;
    }
    mvRequiredEntities.push_back(entityId);
}

void BaseEntity::AddRequiredCollection(std::int32_t collectionId)
{
    if (contains(mvRequiredCollections, collectionId))
    {
        engine::showMessageBox("Duplicate required collection id", "Warning");
        return;
    }
    mvRequiredCollections.push_back(collectionId);
}

void BaseEntity::AddUnlockedEntity(std::int32_t entityId)
{
    if (contains(mvUnlockedEntities, entityId))
    {
        // The text says that an entity to unlock was given twice; the list stays unchanged.
        engine::showMessageBox("Podwojnie podane entity do unlockowania", "Warning");
        return;
    }
    mvUnlockedEntities.push_back(entityId);
}
